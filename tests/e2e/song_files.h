// Song files for the end-to-end cases: written before a program starts and read back after it
// has ended, through the real RECMAN.DLL.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "app/core/song_record.h"

namespace e2e {

// A song with the four key fields set (the ISRC without dashes; empty means blank) and every
// other field as the empty template of `today` leaves it.
app::SongRecord Song(const std::string& artist, const std::string& title,
                     const std::string& album = "", const std::string& isrc = "");

// Creates folder + "VORLAN.DAT" holding `songs`. False on any record-manager failure.
bool WriteSongFile(const std::string& folder, const std::vector<app::SongRecord>& songs);
// The same for `count` songs, song(i) being the i-th: a large catalogue, never all in memory.
bool WriteSongFile(const std::string& folder, size_t count,
                   const std::function<app::SongRecord(size_t)>& song);

// Every song of folder + "VORLAN.DAT" in the order of key `key` (empty when it cannot be read).
std::vector<app::SongRecord> ReadSongFile(const std::string& folder, int key = 1);

// The trimmed text of a fixed-text key field, for comparisons.
std::string Trimmed(const app::SongRecord& song, app::Field f);

}  // namespace e2e

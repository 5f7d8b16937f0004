// Finding a song other than the shown one that has the same ISRC as the song file's code key
// compares codes (letters folded to one case, accents to their base letter), so that the form
// can warn before a code is stored twice.
#pragma once

#include <cstdint>

#include "app/core/isrc_key_reader.h"
#include "app/core/song_record.h"

namespace app {

// True when `song` has no code yet (its ISRC is blank).
bool HasBlankIsrc(const SongRecord& song);

// Looks for a song with the ISRC of `edited` that is not `stored` (the song file's version of
// the song being saved; skipped once), walking the run of equal codes on key 4 through `op`, a
// handle of the caller's own. `weight` folds one byte as the key does (rm::FoldByte).
// Returns 0 with `other` filled, kKeyNotFound when no other song has the code, or the status
// of a read that failed.
int32_t FindOtherSongWithCode(const RecordOp& op, uint8_t (*weight)(uint8_t),
                              const SongRecord& edited, const SongRecord& stored,
                              SongRecord& other);

}  // namespace app

// The CSV export's loop without any window or file handle: the header, then one line per song
// as the reader hands them over in ISRC order, written in large blocks, with a progress call
// after every song. The program's export and the export benchmark both run it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "app/core/song_record.h"

namespace app {

struct CsvExportIo {
  // Reads the first song (first == true) or the next one into `song`; returns the record
  // manager's status (0 ok, 9 end of file, anything else a failure).
  std::function<int32_t(bool first, SongRecord& song)> read;
  // Writes `size` bytes at the end of the file; false when the system refused the write.
  std::function<bool(const char* data, size_t size)> write;
  // Called after every song with the count so far and the whole percent of `total` it makes.
  std::function<void(int64_t count, int percent)> progress;
  // True once the user asked to stop; asked after every song.
  std::function<bool()> aborted;
};

struct CsvExportOutcome {
  int64_t count = 0;         // lines of songs written (all of them whole)
  int32_t readStatus = 0;    // the status that ended the walk early, else 0
  bool aborted = false;      // stopped by the user
  bool writeFailed = false;  // a write failed; the file is not whole
};

// Bytes collected before one write; the export never writes a field or a line on its own.
inline constexpr size_t kCsvExportBlock = 256 * 1024;

// Writes the header and the lines of up to `total` songs (the song file's count): the walk ends
// after `total` songs, at the first non-zero read status, after a failed write, or when
// `aborted` answers true after a song. Every line taken is written before it returns, unless a
// write failed. Whole percent = floor(100 * count / total).
CsvExportOutcome RunCsvExport(const CsvExportIo& io, int64_t total);

}  // namespace app

// Reading a CSV file one record at a time while it is streamed in chunks, so that a file of any
// size is read in about two chunks of memory, with the file line each record starts on and a
// hash of every byte taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace csv {

// Reads up to `capacity` bytes of the file into `buffer`, from its start when `fromStart`;
// sets `got` (0 at the end of the file). False when the system refused the read.
using CsvReadFn = std::function<bool(bool fromStart, char* buffer, size_t capacity, size_t& got)>;

// Bytes asked of the file at a time.
inline constexpr size_t kCsvChunk = 1 << 20;
// A record that has not ended within this many bytes (an unclosed quote, a file that is not
// text) stops the import instead of growing the buffer without end.
inline constexpr size_t kCsvLongestRecord = 4 << 20;

// One record at a time, the file streamed in chunks: memory stays at about two chunks however
// large the file. A UTF-8 byte-order mark at the start is skipped and remembered.
class CsvRecordStream {
 public:
  enum class Next { kRecord, kEnd, kReadFailed, kTooLong };

  // Fields are separated by `separator`.
  explicit CsvRecordStream(CsvReadFn read, size_t chunk = kCsvChunk, char separator = ',');

  // The next record: its fields (the vector's size is the number kept), how many it had, and
  // the file line it starts on (1-based; CR, LF and CR LF each end a line). `zeroByte` is set
  // for a record that holds a zero byte (left out of its fields); the record still ends where
  // its quotes allow, so the next record is read as it stands.
  Next Read(std::vector<std::string>& fields, size_t& fieldsRead, int64_t& line, bool& zeroByte);

  // True when the text is read as UTF-8: after a UTF-8 byte-order mark, or once the caller
  // said so (a UTF-8 file without a mark, UTF-16 handed over as UTF-8). Field limits then
  // count whole characters.
  bool Utf8() const { return utf8_; }
  void ReadAsUtf8() { utf8_ = true; }
  // Bytes of the file taken so far, and a hash of them.
  int64_t Consumed() const { return consumed_; }
  uint64_t Hash() const { return hash_; }

 private:
  bool Fill();
  void Take(size_t end);

  CsvReadFn read_;
  size_t chunk_;
  char separator_;
  std::string buffer_;
  size_t pos_ = 0;
  bool started_ = false, eof_ = false, utf8_ = false;
  int64_t consumed_ = 0, line_ = 1;
  uint64_t hash_ = 14695981039346656037ull;
};

}  // namespace csv

// The chunked record reader of CSV files (see csv_stream.h).
#include "csv/csv_stream.h"

#include <algorithm>
#include <string_view>

#include "csv/csv_record.h"

namespace csv {

namespace {

// FNV-1a over the bytes of the file.
constexpr uint64_t kHashStep = 1099511628211ull;

}  // namespace

CsvRecordStream::CsvRecordStream(CsvReadFn read, size_t chunk, char separator)
    : read_(std::move(read)), chunk_(chunk), separator_(separator) {}

// Keeps only the bytes from pos_ on, so the unconsumed tail moves to the front and one chunk is
// appended behind it; `read_` is asked to start over only on the very first call. The buffer is
// cut back to the bytes actually read (none when the read failed), and a successful read of 0
// bytes marks the end of the file.
bool CsvRecordStream::Fill() {
  buffer_.erase(0, pos_);
  pos_ = 0;
  const size_t had = buffer_.size();
  buffer_.resize(had + chunk_);
  size_t got = 0;
  const bool ok = read_(!started_, buffer_.data() + had, chunk_, got);
  started_ = true;
  buffer_.resize(had + (ok ? std::min(got, chunk_) : 0));
  if (ok && got == 0) eof_ = true;
  return ok;
}

// Hashes each byte from pos_ up to end and counts line ends: an LF, or a CR not followed by LF. So
// "a\r\nb" counts one line end, at the LF.
void CsvRecordStream::Take(size_t end) {
  for (size_t i = pos_; i < end; ++i) {
    const char c = buffer_[i];
    hash_ = (hash_ ^ static_cast<uint8_t>(c)) * kHashStep;
    if (c == '\n' || (c == '\r' && (i + 1 >= buffer_.size() || buffer_[i + 1] != '\n'))) ++line_;
  }
  consumed_ += static_cast<int64_t>(end - pos_);
  pos_ = end;
}

CsvRecordStream::Next CsvRecordStream::Read(std::vector<std::string>& fields, size_t& fieldsRead,
                                            int64_t& line, bool& zeroByte) {
  // Before the first record, gathers at least 3 bytes (or the whole file if shorter) to look for
  // the byte-order mark; Take(3) hashes the mark and counts it as consumed.
  if (!started_) {
    while (!eof_ && buffer_.size() < 3) {
      if (!Fill()) return Next::kReadFailed;
    }
    if (buffer_.compare(0, 3, "\xEF\xBB\xBF") == 0) {
      utf8_ = true;
      Take(3);
    }
  }
  for (;;) {
    if (pos_ >= buffer_.size()) {
      if (eof_) return Next::kEnd;
      if (!Fill()) return Next::kReadFailed;
      continue;
    }
    const std::string_view text(buffer_);
    const size_t end =
        ParseCsvRecord(text, pos_, fields, &fieldsRead, &zeroByte, utf8_, nullptr, separator_);
    // A record that reaches the end of the buffer may go on in the next chunk.
    const bool whole = end < text.size() || eof_;
    if (!whole) {
      // An unfinished record that already spans kCsvLongestRecord bytes from pos_ stops the
      // stream; otherwise the next chunk is appended and the record is parsed again from its
      // start.
      if (text.size() - pos_ >= kCsvLongestRecord) return Next::kTooLong;
      if (!Fill()) return Next::kReadFailed;
      continue;
    }
    // Read before Take moves past the record, so this is the line the record starts on.
    line = line_;
    Take(end);
    return Next::kRecord;
  }
}

}  // namespace csv

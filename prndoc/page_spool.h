// Pages kept in a temporary file with an index of where each starts, so a document of any length
// holds only a write buffer and the index in memory and reads pages back one at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "prndoc/spool_file.h"

namespace prndoc {

class PageSpool {
 public:
  // Takes the file; nullptr gives a spool that refuses every page.
  explicit PageSpool(std::unique_ptr<SpoolFile> file) : file_(std::move(file)) {}

  // Adds the bytes of the next page. False when the file is missing or a write failed (the
  // spool then stays failed and adds nothing more).
  bool Add(std::string_view page);
  int Count() const { return int(ends_.size()); }
  // Reads page `index` (0-based) into `page`. False for an index out of range or a failed
  // read or write.
  bool Read(int index, std::string& page);
  bool Failed() const { return failed_; }
  // Bytes held in memory besides the last page read: the write buffer and the index.
  size_t MemoryBytes() const { return buffer_.capacity() + ends_.capacity() * sizeof(uint64_t); }
  const SpoolFile* File() const { return file_.get(); }

 private:
  bool FlushBuffer();

  static constexpr size_t kBufferBytes = 256 * 1024;
  std::unique_ptr<SpoolFile> file_;
  std::vector<uint64_t> ends_;  // end offset of each page; page i starts where i-1 ends
  std::string buffer_;          // pages not yet written, starting at `written_`
  uint64_t written_ = 0;
  bool failed_ = false;
};

}  // namespace prndoc

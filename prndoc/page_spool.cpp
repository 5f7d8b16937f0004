// Buffered appends and indexed reads of spooled pages.
#include "prndoc/page_spool.h"

namespace prndoc {

// A page that would overflow the buffer first flushes what is buffered, so bytes reach the file in
// page order. A page larger than the whole buffer is then appended straight to the file. For
// example, with 200 KiB buffered, a 100 KiB page flushes the 200 KiB and is then buffered on its
// own.
bool PageSpool::Add(std::string_view page) {
  if (!file_ || failed_) return false;
  if (buffer_.size() + page.size() > kBufferBytes && !FlushBuffer()) return false;
  if (page.size() > kBufferBytes) {
    if (!file_->Append(page.data(), page.size())) return !(failed_ = true);
    written_ += page.size();
  } else {
    if (buffer_.capacity() < kBufferBytes) buffer_.reserve(kBufferBytes);
    buffer_.append(page);
  }
  // Offsets are cumulative, so page i spans ends_[i-1] to ends_[i]. A zero-length page repeats the
  // previous end.
  ends_.push_back((ends_.empty() ? 0 : ends_.back()) + page.size());
  return true;
}

bool PageSpool::FlushBuffer() {
  if (buffer_.empty()) return true;
  if (!file_->Append(buffer_.data(), buffer_.size())) return !(failed_ = true);
  written_ += buffer_.size();
  buffer_.clear();
  return true;
}

bool PageSpool::Read(int index, std::string& page) {
  if (!file_ || failed_ || index < 0 || index >= Count()) return false;
  uint64_t begin = index == 0 ? 0 : ends_[size_t(index) - 1], end = ends_[size_t(index)];
  page.resize(size_t(end - begin));
  // A page is either wholly buffered or wholly written, so a start at or past `written_` means
  // every byte of it is still in the buffer.
  if (begin >= written_) {  // still in the write buffer
    page.assign(buffer_, size_t(begin - written_), size_t(end - begin));
    return true;
  }
  if (!FlushBuffer()) return false;
  return page.empty() || file_->ReadAt(begin, page.data(), page.size());
}

}  // namespace prndoc

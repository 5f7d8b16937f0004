// Output files on POSIX: write to "<name>.part", sync, rename over the final name.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "prndoc/output_file.h"

namespace prndoc {
namespace {

class PosixOutputFile : public OutputFile {
 public:
  PosixOutputFile(int fd, std::string temp, std::string path)
      : fd_(fd), temp_(std::move(temp)), path_(std::move(path)) {}
  // A file destroyed before a successful Commit leaves no temporary file behind.
  ~PosixOutputFile() override {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) ::unlink(temp_.c_str());
  }
  // Writes until every byte is out, retrying an interrupted call and carrying on after short
  // writes; a write of 0 bytes counts as ENOSPC. The first error is kept, and every later Write
  // fails at once.
  bool Write(const void* bytes, size_t n) override {
    const char* p = static_cast<const char*>(bytes);
    while (n > 0 && error_ == 0) {
      ssize_t w = ::write(fd_, p, n);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) error_ = w < 0 ? errno : ENOSPC;
      if (w > 0) p += w, n -= size_t(w);
    }
    return error_ == 0;
  }
  bool Commit() override {
    // Syncing before the rename puts the data on disk before it takes the final name. The
    // descriptor is closed even after an error, and the first error is the one kept.
    if (error_ == 0 && ::fsync(fd_) != 0) error_ = errno;
    if (::close(fd_) != 0 && error_ == 0) error_ = errno;
    fd_ = -1;
    if (error_ == 0 && std::rename(temp_.c_str(), path_.c_str()) != 0) error_ = errno;
    committed_ = error_ == 0;
    return committed_;
  }
  int Error() const override { return error_; }

 private:
  int fd_;
  std::string temp_, path_;
  int error_ = 0;
  bool committed_ = false;
};

}  // namespace

std::unique_ptr<OutputFile> CreateOutputFile(const std::string& path, int& error) {
  std::string temp = path + ".part";
  // O_TRUNC empties a temporary file left by an earlier attempt.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = errno;
    return nullptr;
  }
  error = 0;
  return std::make_unique<PosixOutputFile>(fd, std::move(temp), path);
}

}  // namespace prndoc

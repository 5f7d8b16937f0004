// Spool files on POSIX: a file made with mkstemp in the temporary folder, read with pread. The
// name carries the writing process's id, so a later process can tell a stale file by it.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "prndoc/spool_file.h"

namespace prndoc {
namespace {

class PosixSpoolFile : public SpoolFile {
 public:
  PosixSpoolFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~PosixSpoolFile() override {
    ::close(fd_);
    ::unlink(path_.c_str());
  }
  // The loop writes again after a short write, retries on EINTR, and treats a return of 0 as
  // failure so it cannot spin.
  bool Append(const void* bytes, size_t n) override {
    const char* p = static_cast<const char*>(bytes);
    while (n > 0) {
      ssize_t w = ::write(fd_, p, n);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      p += w;
      n -= size_t(w);
    }
    return true;
  }
  bool ReadAt(uint64_t offset, void* bytes, size_t n) override {
    char* p = static_cast<char*>(bytes);
    while (n > 0) {
      // pread leaves the file offset alone, so later Append writes still continue at the end.
      ssize_t r = ::pread(fd_, p, n, off_t(offset));
      if (r < 0 && errno == EINTR) continue;
      // A return of 0 means the file ended before `n` bytes were read, which is a failure.
      if (r <= 0) return false;
      p += r;
      n -= size_t(r);
      offset += uint64_t(r);
    }
    return true;
  }
  const std::string& Path() const override { return path_; }

 private:
  int fd_;
  std::string path_;
};

std::filesystem::path TempFolder() {
  std::error_code ec;
  auto dir = std::filesystem::temp_directory_path(ec);
  return ec ? std::filesystem::path("/tmp") : dir;
}

}  // namespace

std::unique_ptr<SpoolFile> CreateSpoolFile() {
  // The name looks like /tmp/PRD4321-XXXXXX.spl; mkstemps replaces the six X's in place, and the
  // suffix length keeps ".spl" intact.
  std::string path = (TempFolder() / (std::string(kSpoolPrefix) + std::to_string(::getpid()) +
                                      "-XXXXXX" + kSpoolExtension))
                         .string();
  int fd = ::mkstemps(path.data(), int(std::char_traits<char>::length(kSpoolExtension)));
  if (fd < 0) return nullptr;
  return std::make_unique<PosixSpoolFile>(fd, std::move(path));
}

int RemoveStaleSpoolFiles() {
  int removed = 0;
  std::error_code ec;
  // With an error code, a folder that cannot be listed gives an empty iteration and 0 is returned.
  for (const auto& entry : std::filesystem::directory_iterator(TempFolder(), ec)) {
    std::string name = entry.path().filename().string();
    if (name.rfind(kSpoolPrefix, 0) != 0 || entry.path().extension() != kSpoolExtension) continue;
    // strtol stops at the '-', so "PRD4321-ab12cd.spl" gives 4321; a name with no digits gives 0
    // and is removed.
    long pid =
        std::strtol(name.c_str() + std::char_traits<char>::length(kSpoolPrefix), nullptr, 10);
    // Signal 0 only probes: ESRCH means no such process, while EPERM (a live process of another
    // user) keeps the file.
    if (pid <= 0 || (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)) {
      if (std::filesystem::remove(entry.path(), ec)) ++removed;
    }
  }
  return removed;
}

}  // namespace prndoc

// The backup volume over POSIX files, for the benchmark.
#include "bench/posix_volume.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

namespace bench {

namespace {

// Maps errno to IoError: ENOENT and ENOTDIR become kNotFound, ENOSPC and EDQUOT kDiskFull, EIO
// kMedia, 0 kNone and every other value kOther.
safe::IoError FromErrno(int error) {
  switch (error) {
    case 0: return safe::IoError::kNone;
    case ENOENT:
    case ENOTDIR: return safe::IoError::kNotFound;
    case ENOSPC:
    case EDQUOT: return safe::IoError::kDiskFull;
    case EIO: return safe::IoError::kMedia;
    default: return safe::IoError::kOther;
  }
}

// Owns the descriptor it is given and closes it when destroyed, so the unique_ptr returned by Open
// holds the open file.
class PosixFile : public safe::VolumeFile {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override { close(fd_); }

  // At end of file this returns kNone with *got 0; a failed read also sets *got to 0 but returns
  // the mapped error.
  safe::IoError Read(void* buffer, size_t n, size_t* got) override {
    ssize_t r = ::read(fd_, buffer, n);
    *got = r > 0 ? static_cast<size_t>(r) : 0;
    return r < 0 ? FromErrno(errno) : safe::IoError::kNone;
  }
  safe::IoError Write(const void* buffer, size_t n) override {
    const char* at = static_cast<const char*>(buffer);
    // Loops over short writes until all n bytes are out; a write that returns 0 is reported as
    // kDiskFull.
    while (n > 0) {
      ssize_t w = ::write(fd_, at, n);
      if (w < 0) return FromErrno(errno);
      if (w == 0) return safe::IoError::kDiskFull;
      at += w;
      n -= static_cast<size_t>(w);
    }
    return safe::IoError::kNone;
  }
  safe::IoError Seek(uint64_t position) override {
    return lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0 ? FromErrno(errno)
                                                                  : safe::IoError::kNone;
  }
  uint64_t Position() override { return static_cast<uint64_t>(lseek(fd_, 0, SEEK_CUR)); }
  // Returns 0 when fstat fails, the same as for an empty file.
  uint64_t Length() override {
    struct stat st;
    return fstat(fd_, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
  }
  safe::IoError Truncate(uint64_t length) override {
    if (ftruncate(fd_, static_cast<off_t>(length)) != 0) return FromErrno(errno);
    // Leaves the file position at the new length.
    return Seek(length);
  }

 private:
  int fd_;
};

}  // namespace

// Drops every colon and turns backslashes into slashes under root_; root "/r" and
// "C:\VORLAN\X.DAT" give "/r/C/VORLAN/X.DAT".
std::string PosixVolume::Native(const std::string& path) const {
  std::string out = root_ + "/";
  for (char c : path) {
    if (c == ':') continue;
    out += c == '\\' ? '/' : c;
  }
  return out;
}

std::unique_ptr<safe::VolumeFile> PosixVolume::Open(const std::string& path, safe::OpenMode mode,
                                                    safe::IoError* error) {
  int flags = O_RDONLY;
  // kCreate empties an existing file, kUpdate keeps its contents, and any other mode opens
  // read-only.
  if (mode == safe::OpenMode::kCreate) flags = O_RDWR | O_CREAT | O_TRUNC;
  if (mode == safe::OpenMode::kUpdate) flags = O_RDWR | O_CREAT;
  int fd = ::open(Native(path).c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0) {
    *error = FromErrno(errno);
    return nullptr;
  }
  *error = safe::IoError::kNone;
  return std::make_unique<PosixFile>(fd);
}

bool PosixVolume::Exists(const std::string& path) {
  struct stat st;
  return stat(Native(path).c_str(), &st) == 0;
}

// A file that is already absent counts as deleted.
bool PosixVolume::Delete(const std::string& path) {
  return unlink(Native(path).c_str()) == 0 || errno == ENOENT;
}

safe::IoError PosixVolume::Replace(const std::string& from, const std::string& to) {
  return rename(Native(from).c_str(), Native(to).c_str()) == 0 ? safe::IoError::kNone
                                                               : FromErrno(errno);
}

uint64_t PosixVolume::FreeSpace(const std::string& drive) {
  struct statvfs vfs;
  if (statvfs(Native(drive).c_str(), &vfs) != 0) return 0;
  // Space free to unprivileged users, in fragment-size units; 0 when statvfs fails.
  return static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
}

std::vector<std::string> PosixVolume::List(const std::string& drive, const std::string& pattern) {
  std::vector<std::string> names;
  // A folder that cannot be opened yields an empty list.
  if (DIR* dir = opendir(Native(drive).c_str())) {
    while (dirent* entry = readdir(dir)) {
      if (safe::MatchesPattern(entry->d_name, pattern)) names.push_back(entry->d_name);
    }
    closedir(dir);
  }
  return names;
}

}  // namespace bench

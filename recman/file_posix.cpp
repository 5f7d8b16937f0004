// POSIX files for the native build: pread/pwrite, fdatasync, and an open-file-description lock
// (fcntl) held for the life of the open file, so that a second opener, even in this process
// through another FileSystem, is refused. errno is mapped to our statuses in MapErrno alone.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "recman/file_io.h"

namespace rm {
namespace {

// Turns errno into the engine's statuses. Any error not listed here becomes kIOError.
Status MapErrno(int e) {
  switch (e) {
    case ENOENT:
    case ENOTDIR: return kFileNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return kAccessDenied;
    // A non-blocking lock that meets another holder fails with EAGAIN, so EAGAIN means the file is
    // in use.
    case EAGAIN: return kFileInUse;
#if defined(EWOULDBLOCK) && EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK: return kFileInUse;
#endif
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kDiskFull;
    case ENOMEM: return kOutOfMemory;
    default: return kIOError;
  }
}

class PosixFile : public File {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override { ::close(fd_); }

  // Loops because pread may return fewer bytes than asked, and retries after EINTR. A return of 0
  // means end of file and stops with a short count: asking for 100 bytes 40 bytes before the end
  // gives *got = 40 and kOk.
  Status ReadAt(uint64_t offset, void* buf, size_t n, size_t* got) override {
    size_t done = 0;
    while (done < n) {
      ssize_t r = ::pread(fd_, static_cast<char*>(buf) + done, n - done, off_t(offset + done));
      if (r < 0) {
        if (errno == EINTR) continue;
        return MapErrno(errno);
      }
      if (r == 0) break;
      done += size_t(r);
    }
    *got = done;
    return kOk;
  }

  // Loops until all n bytes are written, since pwrite may write fewer. It retries after EINTR.
  Status WriteAt(uint64_t offset, const void* buf, size_t n) override {
    size_t done = 0;
    while (done < n) {
      ssize_t r =
          ::pwrite(fd_, static_cast<const char*>(buf) + done, n - done, off_t(offset + done));
      if (r < 0) {
        if (errno == EINTR) continue;
        return MapErrno(errno);
      }
      done += size_t(r);
    }
    return kOk;
  }

  Status Sync() override {
#if defined(__APPLE__)
    int r = ::fsync(fd_);
#else
    int r = ::fdatasync(fd_);
#endif
    return r == 0 ? kOk : MapErrno(errno);
  }

  Status Size(uint64_t* size) override {
    struct stat st;
    if (::fstat(fd_, &st) != 0) return MapErrno(errno);
    *size = uint64_t(st.st_size);
    return kOk;
  }

  Status Truncate(uint64_t size) override {
    return ::ftruncate(fd_, off_t(size)) == 0 ? kOk : MapErrno(errno);
  }

 private:
  int fd_;
};

// Locks the whole file without waiting, because l_len 0 covers everything to the end, including
// later growth. An open-file-description lock conflicts even with another descriptor in this
// process. Where that lock is not available, a classic record lock owned by the process is used
// instead.
bool LockFile(int fd, bool exclusive) {
  struct flock fl {};
  fl.l_type = exclusive ? F_WRLCK : F_RDLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 0;
#if defined(F_OFD_SETLK)
  return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
#else
  return ::fcntl(fd, F_SETLK, &fl) == 0;
#endif
}

class PosixFileSystem : public FileSystem {
 public:
  Status Open(const std::string& path, OpenHow how, std::unique_ptr<File>* out) override {
    int flags = O_CLOEXEC;
    if (how == OpenHow::kExistingReadOnly)
      flags |= O_RDONLY;
    else
      flags |= O_RDWR;
    if (how == OpenHow::kCreate) flags |= O_CREAT;
    // The mode 0644 applies only when O_CREAT makes a new file.
    int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) return MapErrno(errno);
    struct stat st;
    // Directories, devices and other non-regular files are refused as kNotRecordFile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return kNotRecordFile;
    }
    // A read-only descriptor can only take a shared lock; it still conflicts with a writer.
    if (!LockFile(fd, how != OpenHow::kExistingReadOnly)) {
      // errno is saved first because close may overwrite it.
      int e = errno;
      ::close(fd);
      // POSIX lets a conflicting lock fail with either EAGAIN or EACCES, so both mean the file is
      // in use.
      return (e == EAGAIN || e == EACCES) ? kFileInUse : MapErrno(e);
    }
    out->reset(new PosixFile(fd));
    return kOk;
  }

  // realpath resolves relative parts and symbolic links, so two spellings of one file meet under a
  // single name. If it fails, for example on a path that does not exist yet, the path is used as
  // given.
  std::string CanonicalName(const std::string& path) override {
    char buf[PATH_MAX];
    if (::realpath(path.c_str(), buf)) return buf;
    return path;
  }
};

}  // namespace

// One shared instance, built on the first call and kept until the program exits.
FileSystem* DefaultFileSystem() {
  static PosixFileSystem fs;
  return &fs;
}

}  // namespace rm

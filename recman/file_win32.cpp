// Win32 files for the Windows build: the only place the record manager calls CreateFileA and
// its kin. Positioned reads and writes go through OVERLAPPED offsets on a synchronous handle;
// the exclusive lock is one byte far beyond any data (LockFileEx), so it excludes a second
// opener without blocking reads of the file by others. Win32 errors become our statuses in
// MapWin32Error alone.
#include <windows.h>

#include <cctype>

#include "recman/file_io.h"

namespace rm {
namespace {

constexpr DWORD kLockOffsetHigh = 0x40000000;  // the lock byte sits at 2^62

Status MapWin32Error(DWORD e) {
  switch (e) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE: return kFileNotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT: return kAccessDenied;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return kFileInUse;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return kDiskFull;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return kOutOfMemory;
    default: return kIOError;
  }
}

OVERLAPPED At(uint64_t offset) {
  OVERLAPPED ov{};
  ov.Offset = DWORD(offset & 0xFFFFFFFFu);
  ov.OffsetHigh = DWORD(offset >> 32);
  return ov;
}

class Win32File : public File {
 public:
  explicit Win32File(HANDLE h) : h_(h) {}
  ~Win32File() override {
    OVERLAPPED ov = At(uint64_t(kLockOffsetHigh) << 32);
    UnlockFileEx(h_, 0, 1, 0, &ov);
    CloseHandle(h_);
  }

  // Reads and writes go to an offset by moving the file pointer first rather than through an
  // OVERLAPPED offset: Wine asks its server about a completion port on every call given an
  // OVERLAPPED, 10-25 us a call on an idle machine and far more on a loaded one, against 2 us
  // for the pointer and the call. The engine's lock keeps every call on the file one at a time.
  Status ReadAt(uint64_t offset, void* buf, size_t n, size_t* got) override {
    size_t done = 0;
    while (done < n) {
      if (!MoveTo(offset + done)) return MapWin32Error(GetLastError());
      DWORD chunk = DWORD(n - done > 0x40000000 ? 0x40000000 : n - done), read = 0;
      if (!ReadFile(h_, static_cast<char*>(buf) + done, chunk, &read, nullptr)) {
        DWORD e = GetLastError();
        if (e == ERROR_HANDLE_EOF) break;
        return MapWin32Error(e);
      }
      if (read == 0) break;
      done += read;
    }
    *got = done;
    return kOk;
  }

  Status WriteAt(uint64_t offset, const void* buf, size_t n) override {
    size_t done = 0;
    while (done < n) {
      if (!MoveTo(offset + done)) return MapWin32Error(GetLastError());
      DWORD chunk = DWORD(n - done > 0x40000000 ? 0x40000000 : n - done), written = 0;
      if (!WriteFile(h_, static_cast<const char*>(buf) + done, chunk, &written, nullptr))
        return MapWin32Error(GetLastError());
      if (written == 0) return kIOError;
      done += written;
    }
    return kOk;
  }

  Status Sync() override { return FlushFileBuffers(h_) ? kOk : MapWin32Error(GetLastError()); }

  Status Size(uint64_t* size) override {
    LARGE_INTEGER li;
    if (!GetFileSizeEx(h_, &li)) return MapWin32Error(GetLastError());
    *size = uint64_t(li.QuadPart);
    return kOk;
  }

  Status Truncate(uint64_t size) override {
    LARGE_INTEGER li;
    li.QuadPart = LONGLONG(size);
    if (!SetFilePointerEx(h_, li, nullptr, FILE_BEGIN) || !SetEndOfFile(h_))
      return MapWin32Error(GetLastError());
    return kOk;
  }

 private:
  bool MoveTo(uint64_t offset) {
    LARGE_INTEGER li;
    li.QuadPart = LONGLONG(offset);
    return SetFilePointerEx(h_, li, nullptr, FILE_BEGIN) != FALSE;
  }

  HANDLE h_;
};

class Win32FileSystem : public FileSystem {
 public:
  Status Open(const std::string& path, OpenHow how, std::unique_ptr<File>* out) override {
    DWORD access = GENERIC_READ | (how == OpenHow::kExistingReadOnly ? 0 : GENERIC_WRITE);
    DWORD disposition = how == OpenHow::kCreate ? OPEN_ALWAYS : OPEN_EXISTING;
    HANDLE h = CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return MapWin32Error(GetLastError());
    if (GetFileType(h) != FILE_TYPE_DISK) {
      CloseHandle(h);
      return kNotRecordFile;
    }
    OVERLAPPED ov = At(uint64_t(kLockOffsetHigh) << 32);
    if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &ov)) {
      DWORD e = GetLastError();
      CloseHandle(h);
      return e == ERROR_IO_PENDING ? kFileInUse : MapWin32Error(e);
    }
    out->reset(new Win32File(h));
    return kOk;
  }

  std::string CanonicalName(const std::string& path) override {
    char buf[MAX_PATH * 2];
    DWORD n = GetFullPathNameA(path.c_str(), sizeof buf, buf, nullptr);
    std::string full = n > 0 && n < sizeof buf ? std::string(buf, n) : path;
    for (char& c : full)
      c = char(std::toupper(static_cast<unsigned char>(c)));  // names ignore case
    return full;
  }
};

}  // namespace

FileSystem* DefaultFileSystem() {
  static Win32FileSystem fs;
  return &fs;
}

}  // namespace rm

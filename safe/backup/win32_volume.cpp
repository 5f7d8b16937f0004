// Windows files for the backup volume: CreateFileA and friends, errors mapped by their numbers.
#include "safe/backup/win32_volume.h"

#include "utils/utils_client.h"

namespace safe {

namespace {

// Turns the thread's last system error into a kind; each failure path below calls it straight
// after the failing call, before another call can change that number.
IoError LastError() {
  DWORD code = GetLastError();
  // A failed call that left no error number still failed.
  return code == 0 ? IoError::kOther : ClassifySystemError(code);
}

class Win32File : public VolumeFile {
 public:
  explicit Win32File(HANDLE file) : file_(file) {}
  // The handle is owned by this object and closes when it is destroyed.
  ~Win32File() override { CloseHandle(file_); }

  IoError Read(void* buffer, size_t n, size_t* got) override {
    DWORD read = 0;
    // The count is passed back even when the call fails, so a caller sees how many bytes came
    // before the error.
    BOOL ok = ReadFile(file_, buffer, static_cast<DWORD>(n), &read, nullptr);
    *got = read;
    return ok ? IoError::kNone : LastError();
  }
  IoError Write(const void* buffer, size_t n) override {
    DWORD written = 0;
    SetLastError(0);
    BOOL ok = WriteFile(file_, buffer, static_cast<DWORD>(n), &written, nullptr);
    if (!ok) return LastError();
    // A write the disk could take only part of is a full disk, whatever the call said.
    return written == n ? IoError::kNone : IoError::kDiskFull;
  }
  IoError Seek(uint64_t position) override {
    LARGE_INTEGER to;
    to.QuadPart = static_cast<LONGLONG>(position);
    return SetFilePointerEx(file_, to, nullptr, FILE_BEGIN) ? IoError::kNone : LastError();
  }
  uint64_t Position() override {
    LARGE_INTEGER zero{}, at{};
    // On failure Position reports 0, as Length does, rather than an error.
    return SetFilePointerEx(file_, zero, &at, FILE_CURRENT) ? static_cast<uint64_t>(at.QuadPart)
                                                            : 0;
  }
  uint64_t Length() override {
    LARGE_INTEGER size{};
    return GetFileSizeEx(file_, &size) ? static_cast<uint64_t>(size.QuadPart) : 0;
  }
  IoError Truncate(uint64_t length) override {
    // Moving the pointer to length first makes SetEndOfFile cut there, and it leaves the position
    // at the new end.
    if (IoError error = Seek(length); error != IoError::kNone) return error;
    return SetEndOfFile(file_) ? IoError::kNone : LastError();
  }

 private:
  HANDLE file_;
};

}  // namespace

// SetErrorMode returns the mode it replaces, kept here so the destructor can put it back.
Win32Volume::Win32Volume()
    : oldErrorMode_(SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX)) {}

Win32Volume::~Win32Volume() { SetErrorMode(oldErrorMode_); }

std::unique_ptr<VolumeFile> Win32Volume::Open(const std::string& path, OpenMode mode,
                                              IoError* error) {
  // The defaults fit kRead: read access, no sharing, and only a file that already exists.
  DWORD access = GENERIC_READ, share = 0, disposition = OPEN_EXISTING;
  switch (mode) {
    case OpenMode::kRead: break;
    case OpenMode::kReadShared: share = FILE_SHARE_READ | FILE_SHARE_WRITE; break;
    case OpenMode::kCreate:
      access |= GENERIC_WRITE;
      disposition = CREATE_ALWAYS;
      break;
    case OpenMode::kUpdate:
      access |= GENERIC_WRITE;
      disposition = OPEN_ALWAYS;
      break;
  }
  // The sequential-scan flag tells the system the file is read or written front to back.
  HANDLE file = CreateFileA(path.c_str(), access, share, nullptr, disposition,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *error = LastError();
    return nullptr;
  }
  *error = IoError::kNone;
  return std::make_unique<Win32File>(file);
}

bool Win32Volume::Exists(const std::string& path) { return ut::Exist(path); }

bool Win32Volume::Delete(const std::string& path) {
  if (DeleteFileA(path.c_str())) return true;
  DWORD code = GetLastError();
  // A file or folder that is already missing counts as deleted; any other failure does not.
  return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

IoError Win32Volume::Replace(const std::string& from, const std::string& to) {
  if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return IoError::kNone;
  }
  // Only a system that lacks MoveFileEx takes the fallback; any other failure is reported as it
  // stands.
  if (GetLastError() != ERROR_CALL_NOT_IMPLEMENTED) return LastError();
  // Systems without MoveFileEx: the old file goes first, then the new one takes its name.
  if (!Delete(to) || !MoveFileA(from.c_str(), to.c_str())) return LastError();
  return IoError::kNone;
}

uint64_t Win32Volume::FreeSpace(const std::string& drive) {
  DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
  // Only the letter and colon are used, so both "A:" and "A:\" become the root "A:\".
  std::string root = drive.substr(0, 2) + "\\";
  if (!GetDiskFreeSpaceA(root.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters,
                         &clusters)) {
    return 0;
  }
  // Widened to 64 bits before multiplying, so e.g. 2847 free clusters of 1 sector of 512 bytes
  // give 1457664, and large drives cannot wrap a 32-bit product.
  return uint64_t{freeClusters} * sectorsPerCluster * bytesPerSector;
}

std::vector<std::string> Win32Volume::List(const std::string& drive, const std::string& pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  std::string search = drive.substr(0, 2) + "\\" + pattern;
  HANDLE find = FindFirstFileA(search.c_str(), &found);
  // No match or a bad drive both give an empty list.
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    // Folders that match the pattern are left out; only files are listed.
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) names.push_back(found.cFileName);
  } while (FindNextFileA(find, &found));
  FindClose(find);
  return names;
}

}  // namespace safe

// Spool files on Windows: a temporary file opened without delete sharing and with
// FILE_FLAG_DELETE_ON_CLOSE, so the system removes it when the handle closes, also when the
// process dies; a file that still exists and can be deleted was left by an ended process.
#include <windows.h>

#include "prndoc/spool_file.h"

namespace prndoc {
namespace {

std::string TempFolder() {
  char buffer[MAX_PATH + 1];
  DWORD n = GetTempPathA(sizeof buffer, buffer);
  if (n == 0 || n > MAX_PATH) return ".\\";
  return std::string(buffer, n);
}

class Win32SpoolFile : public SpoolFile {
 public:
  Win32SpoolFile(HANDLE file, std::string path) : file_(file), path_(std::move(path)) {}
  ~Win32SpoolFile() override { CloseHandle(file_); }
  bool Append(const void* bytes, size_t n) override {
    LARGE_INTEGER end{};
    if (!SetFilePointerEx(file_, end, nullptr, FILE_END)) return false;
    return Transfer(const_cast<void*>(bytes), n, true);
  }
  bool ReadAt(uint64_t offset, void* bytes, size_t n) override {
    LARGE_INTEGER at;
    at.QuadPart = LONGLONG(offset);
    if (!SetFilePointerEx(file_, at, nullptr, FILE_BEGIN)) return false;
    return Transfer(bytes, n, false);
  }
  const std::string& Path() const override { return path_; }

 private:
  bool Transfer(void* bytes, size_t n, bool write) {
    char* p = static_cast<char*>(bytes);
    while (n > 0) {
      DWORD chunk = n > (1u << 30) ? (1u << 30) : DWORD(n), done = 0;
      BOOL ok = write ? WriteFile(file_, p, chunk, &done, nullptr)
                      : ReadFile(file_, p, chunk, &done, nullptr);
      if (!ok || done == 0) return false;
      p += done;
      n -= done;
    }
    return true;
  }

  HANDLE file_;
  std::string path_;
};

}  // namespace

std::unique_ptr<SpoolFile> CreateSpoolFile() {
  std::string folder = TempFolder();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string path = folder + kSpoolPrefix + std::to_string(GetCurrentProcessId()) + "-" +
                       std::to_string(GetTickCount() + DWORD(attempt)) + kSpoolExtension;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file != INVALID_HANDLE_VALUE) return std::make_unique<Win32SpoolFile>(file, path);
    if (GetLastError() != ERROR_FILE_EXISTS) return nullptr;
  }
  return nullptr;
}

int RemoveStaleSpoolFiles() {
  std::string folder = TempFolder();
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + kSpoolPrefix + "*" + kSpoolExtension).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  int removed = 0;
  do {
    // A spool file of a running process is open without delete sharing: DeleteFile fails.
    if (DeleteFileA((folder + found.cFileName).c_str())) ++removed;
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return removed;
}

}  // namespace prndoc

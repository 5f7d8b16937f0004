// Output files on Windows: write to "<name>.part", flush, then MoveFileEx over the final name.
#include <windows.h>

#include "prndoc/output_file.h"

namespace prndoc {
namespace {

class Win32OutputFile : public OutputFile {
 public:
  Win32OutputFile(HANDLE file, std::string temp, std::string path)
      : file_(file), temp_(std::move(temp)), path_(std::move(path)) {}
  // A file destroyed before a successful Commit leaves no temporary file behind.
  ~Win32OutputFile() override {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    if (!committed_) DeleteFileA(temp_.c_str());
  }
  bool Write(const void* bytes, size_t n) override {
    const char* p = static_cast<const char*>(bytes);
    while (n > 0 && error_ == 0) {
      // Each WriteFile is capped at 1 GiB because its count is a DWORD, so 3 GiB go out in three
      // calls. A call that writes nothing without failing counts as ERROR_DISK_FULL. The first
      // error ends the loop and is kept.
      DWORD chunk = n > (1u << 30) ? (1u << 30) : DWORD(n), done = 0;
      if (!WriteFile(file_, p, chunk, &done, nullptr))
        error_ = int(GetLastError());
      else if (done == 0)
        error_ = ERROR_DISK_FULL;
      p += done;
      n -= done;
    }
    return error_ == 0;
  }
  bool Commit() override {
    // Errors here are Windows error codes from GetLastError, not errno values. Flushing comes
    // before the move so the data is on disk before it takes the final name. The handle is closed
    // even after an error.
    if (error_ == 0 && !FlushFileBuffers(file_)) error_ = int(GetLastError());
    CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
    // Replaces an existing file, and write-through makes the call return only once the move is on
    // disk.
    if (error_ == 0 && !MoveFileExA(temp_.c_str(), path_.c_str(),
                                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      error_ = int(GetLastError());
    committed_ = error_ == 0;
    return committed_;
  }
  int Error() const override { return error_; }

 private:
  HANDLE file_;
  std::string temp_, path_;
  int error_ = 0;
  bool committed_ = false;
};

}  // namespace

std::unique_ptr<OutputFile> CreateOutputFile(const std::string& path, int& error) {
  std::string temp = path + ".part";
  // Share mode 0 keeps others from opening the file while it is written; CREATE_ALWAYS empties a
  // leftover temporary file.
  HANDLE file = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = int(GetLastError());
    return nullptr;
  }
  error = 0;
  return std::make_unique<Win32OutputFile>(file, std::move(temp), path);
}

}  // namespace prndoc

// File helpers of the end-to-end cases, with the C library's files.
#include "tests/e2e/files.h"

#include <windows.h>

#include <cstdio>

namespace e2e {

std::string ReadFile(const std::string& path) {
  std::string bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[65536];
    // Reads in 64 KB chunks until fread returns 0, so a read error partway keeps the bytes already
    // read.
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
    std::fclose(f);
  }
  return bytes;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Buffered bytes reach the file only at fclose, so its failure also counts as not written.
  return std::fclose(f) == 0 && written;
}

bool Exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void DeleteMatching(const std::string& folder, const std::string& pattern) {
  WIN32_FIND_DATAA found;
  // The folder is joined to the pattern and names as they stand, which is why it must end in a
  // backslash.
  HANDLE h = FindFirstFileA((folder + pattern).c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    const std::string path = folder + found.cFileName;
    // Clearing the attributes first lets DeleteFileA remove read-only files as well.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(path.c_str());
  } while (FindNextFileA(h, &found));
  FindClose(h);
}

bool FloppyReady() { return GetDriveTypeA("A:\\") == DRIVE_REMOVABLE; }

}  // namespace e2e

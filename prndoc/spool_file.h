// The temporary file a document's pages are spooled to: append, read back at an offset, and
// removed when closed. One implementation per platform (spool_file_posix.cpp,
// spool_file_win32.cpp); the page spool above it is portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace prndoc {

class SpoolFile {
 public:
  virtual ~SpoolFile() = default;  // closes and removes the file
  // Each returns false when the system refuses the write or read.
  virtual bool Append(const void* bytes, size_t n) = 0;
  virtual bool ReadAt(uint64_t offset, void* bytes, size_t n) = 0;
  // The file's name, for tests that check it is gone after closing.
  virtual const std::string& Path() const = 0;
};

// Creates a new empty spool file in the system's temporary folder, or nullptr when none can be
// made. On Windows the file is also removed by the system when the process ends without
// closing it.
std::unique_ptr<SpoolFile> CreateSpoolFile();

// Removes spool files left behind by processes that ended without closing them; files still
// open in a running process are left alone. Returns how many were removed.
int RemoveStaleSpoolFiles();

// Name prefix and extension of spool files in the temporary folder.
inline constexpr const char* kSpoolPrefix = "PRD";
inline constexpr const char* kSpoolExtension = ".spl";

}  // namespace prndoc

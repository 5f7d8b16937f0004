// The one seam between the record manager and the operating system's files. The engine does
// all file work through File and FileSystem; file_posix.cpp and file_win32.cpp implement them
// for the two systems, and tests substitute fault-injecting doubles.
#ifndef RECMAN_FILE_IO_H
#define RECMAN_FILE_IO_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "recman/recman_status.h"

namespace rm {

// An open file that holds the exclusive lock taken by FileSystem::Open. Closing (destroying)
// it releases the lock.
class File {
 public:
  virtual ~File() = default;
  // Reads up to n bytes at offset into buf; *got receives the bytes read (short at end of file).
  virtual Status ReadAt(uint64_t offset, void* buf, size_t n, size_t* got) = 0;
  // Writes n bytes at offset, growing the file when needed. kDiskFull when space runs out.
  virtual Status WriteAt(uint64_t offset, const void* buf, size_t n) = 0;
  // Returns when every write so far is on stable storage.
  virtual Status Sync() = 0;
  virtual Status Size(uint64_t* size) = 0;
  virtual Status Truncate(uint64_t size) = 0;
};

enum class OpenHow {
  kExisting,          // open an existing file for reading and writing
  kExistingReadOnly,  // open an existing file for reading only
  kCreate,            // open or create for reading and writing (contents kept; caller truncates)
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Opens path and takes an exclusive lock that other processes' Open calls see.
  // Returns kFileNotFound, kAccessDenied, kFileInUse (locked elsewhere) or kIOError on failure.
  virtual Status Open(const std::string& path, OpenHow how, std::unique_ptr<File>* out) = 0;
  // Returns the name under which two opens of one file meet in this process.
  virtual std::string CanonicalName(const std::string& path) = 0;
};

// The file system of the platform this library was built for.
FileSystem* DefaultFileSystem();

}  // namespace rm

#endif

// The one seam between backing up or restoring and the files they touch: the backup drive,
// the program folder and the data folder, all named by full paths ("A:\VORLAN.BKP",
// "C:\Vorlan\RAWDATA.BKP"). The Win32 volume implements it for the product and the memory
// volume for tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace safe {

enum class IoError {
  kNone,
  kNotFound,
  kDiskFull,
  kMedia,  // the disk itself failed (bad sector, not a DOS disk, wrong disk, ...)
  kOther
};

// Maps a system error number to its kind: 112 and 39 are a full disk; 23, 25 to 31, 34 and 35
// a media fault; 2, 3 and 15 a missing file, folder or drive.
IoError ClassifySystemError(uint32_t code);

// An open file with a current position, starting at 0.
class VolumeFile {
 public:
  virtual ~VolumeFile() = default;
  // Reads up to n bytes at the position; *got receives how many came (0 at the end).
  virtual IoError Read(void* buffer, size_t n, size_t* got) = 0;
  // Writes all n bytes at the position. A short write is a failure; the bytes that did reach
  // the file stay there until Truncate removes them.
  virtual IoError Write(const void* buffer, size_t n) = 0;
  virtual IoError Seek(uint64_t position) = 0;
  virtual uint64_t Position() = 0;
  virtual uint64_t Length() = 0;
  // Makes `length` the end of the file and the position.
  virtual IoError Truncate(uint64_t length) = 0;
};

enum class OpenMode {
  kRead,        // an existing file, read only, exclusively
  kReadShared,  // an existing file, read only, others may go on reading and writing it
  kCreate,      // read and write, exclusively, emptied or created
  kUpdate       // read and write, exclusively, created when missing, contents kept
};

class Volume {
 public:
  virtual ~Volume() = default;
  // Null on failure, with the reason in *error.
  virtual std::unique_ptr<VolumeFile> Open(const std::string& path, OpenMode mode,
                                           IoError* error) = 0;
  virtual bool Exists(const std::string& path) = 0;
  // True when the file is gone (also when it was never there).
  virtual bool Delete(const std::string& path) = 0;
  // Puts the file `from` in the place of `to`, replacing it in one step.
  virtual IoError Replace(const std::string& from, const std::string& to) = 0;
  // Free bytes on the drive ("A:").
  virtual uint64_t FreeSpace(const std::string& drive) = 0;
  // Names (without folder) of the files in the drive's root folder that match `pattern`
  // ("VORLAN*.BKP"), in the order the system lists them.
  virtual std::vector<std::string> List(const std::string& drive, const std::string& pattern) = 0;
};

// True when `name` matches `pattern` with '*' for any run and '?' for any one character,
// letters compared without case.
bool MatchesPattern(std::string_view name, std::string_view pattern);

}  // namespace safe

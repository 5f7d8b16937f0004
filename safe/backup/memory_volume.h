// A volume held in memory, for tests: one disk per drive letter, each with its own capacity,
// which can fill up, fail reads of a file with a given error, and be swapped for another disk
// the way a floppy is.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "safe/backup/backup_format.h"
#include "safe/backup/volume.h"

namespace safe {

class MemoryVolume : public Volume {
 public:
  // The files of one disk, keyed by their path without the drive ("\VORLAN.BKP"), upper case.
  struct Disk {
    std::map<std::string, Bytes> files;
    uint64_t capacity = UINT64_MAX;  // bytes of file contents the disk holds
    uint64_t Used() const;
  };

  std::unique_ptr<VolumeFile> Open(const std::string& path, OpenMode mode, IoError* error) override;
  bool Exists(const std::string& path) override;
  bool Delete(const std::string& path) override;
  IoError Replace(const std::string& from, const std::string& to) override;
  uint64_t FreeSpace(const std::string& drive) override;
  std::vector<std::string> List(const std::string& drive, const std::string& pattern) override;

  // Test verbs.
  void SetCapacity(const std::string& drive, uint64_t capacity);
  // Takes the disk out of the drive and puts `next` in; returns the disk taken out.
  Disk SwapDisk(const std::string& drive, Disk next);
  void Put(const std::string& path, Bytes contents);
  // Null when the file does not exist.
  const Bytes* Get(const std::string& path) const;
  // Every read of `path` at or after byte `from` fails with `error`.
  void FailReads(const std::string& path, IoError error, uint64_t from = 0);
  // Every write to `path` fails with `error`, nothing written.
  void FailWrites(const std::string& path, IoError error);
  // Opens of `path` fail with `error`.
  void FailOpens(const std::string& path, IoError error);
  // Every path that holds a file, with its drive, upper case.
  std::vector<std::string> Paths() const;

 private:
  struct Fault {
    IoError error = IoError::kNone;
    uint64_t from = 0;
  };
  class File;

  std::shared_ptr<Disk> DiskOf(const std::string& path);
  static std::string Key(const std::string& path);  // without drive, upper case

  std::map<char, std::shared_ptr<Disk>> disks_;
  std::map<std::string, Fault> readFaults_, writeFaults_, openFaults_;  // full upper-case paths
};

}  // namespace safe

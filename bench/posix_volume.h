// The backup volume on a Linux folder: "C:\VORLAN\VORLAN.DAT" is ROOT/C/VORLAN/VORLAN.DAT.
// Lets the backup benchmark run the real passes on real files natively.
#pragma once

#include <string>

#include "safe/backup/volume.h"

namespace bench {

class PosixVolume : public safe::Volume {
 public:
  explicit PosixVolume(std::string root) : root_(std::move(root)) {}

  std::unique_ptr<safe::VolumeFile> Open(const std::string& path, safe::OpenMode mode,
                                         safe::IoError* error) override;
  bool Exists(const std::string& path) override;
  bool Delete(const std::string& path) override;
  safe::IoError Replace(const std::string& from, const std::string& to) override;
  uint64_t FreeSpace(const std::string& drive) override;
  std::vector<std::string> List(const std::string& drive, const std::string& pattern) override;

  // The Linux path of a drive path.
  std::string Native(const std::string& path) const;

 private:
  std::string root_;
};

}  // namespace bench

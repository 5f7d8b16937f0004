// The backup volume on Windows files and drives. While one exists, the system's critical-error
// and open-file boxes are off, so a missing or unreadable disk comes back as a failed call.
#pragma once

#include <windows.h>

#include "safe/backup/volume.h"

namespace safe {

class Win32Volume : public Volume {
 public:
  Win32Volume();
  ~Win32Volume() override;
  Win32Volume(const Win32Volume&) = delete;
  Win32Volume& operator=(const Win32Volume&) = delete;

  std::unique_ptr<VolumeFile> Open(const std::string& path, OpenMode mode, IoError* error) override;
  bool Exists(const std::string& path) override;
  bool Delete(const std::string& path) override;
  IoError Replace(const std::string& from, const std::string& to) override;
  uint64_t FreeSpace(const std::string& drive) override;
  std::vector<std::string> List(const std::string& drive, const std::string& pattern) override;

 private:
  UINT oldErrorMode_;
};

}  // namespace safe

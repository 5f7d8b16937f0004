// ExeFolder and IsFileInUse.
#include "safe/backup_window/exe_folder.h"

#include <vector>

namespace safe {

std::string ExeFolder() {
  std::vector<char> name(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameA(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (n == 0) return std::string();
    if (n < name.size() - 1) {
      std::string path(name.data(), n);
      return path.substr(0, path.find_last_of("\\/:") + 1);
    }
    // Filled to the brim: the name may have been cut, so ask again with more room.
    name.resize(name.size() * 2);
    if (name.size() > 65536) return std::string();
  }
}

bool IsFileInUse(const std::string& path) {
  if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
  return !DeleteFileA(path.c_str());
}

}  // namespace safe

// The calls VORSAFE makes into UTILS.DLL, in one place so that they can move to a shared typed
// wrapper without touching their callers.
#pragma once

#include <string>

namespace safe {

// True when a file or folder matching `path` exists and is neither hidden nor system.
bool UtilsExist(const std::string& path);

// The drive and folder of `path` joined ("C:\VORLAN\"), as UTILS splits it.
std::string UtilsFolderOf(const std::string& path);

}  // namespace safe

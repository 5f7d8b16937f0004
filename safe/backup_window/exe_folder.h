// The running program's folder and the lock file test of the backup window.
#pragma once
#include <windows.h>

#include <string>

namespace safe {

// The folder of the process's executable, ending in a backslash. The module name is asked for
// in a buffer that grows until the whole path fits, so a long folder is never cut.
std::string ExeFolder();

// True when the file exists and cannot be deleted (another program holds it open). A file
// that exists and can be deleted is deleted; false then, and false when it does not exist.
bool IsFileInUse(const std::string& path);

}  // namespace safe

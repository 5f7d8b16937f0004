// The lock file: held from start-up to exit, released and taken again around backup/restore.
#include "app/lock_file.h"

#include <windows.h>

#include <string>

#include "app/program_folder.h"

namespace {

HANDLE lockHandle = INVALID_HANDLE_VALUE;
std::string lockPath;

}  // namespace

bool TakeLock() {
  lockPath = ProgramFile("NODE.LCK");
  lockHandle = CreateFileA(lockPath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  return lockHandle != INVALID_HANDLE_VALUE;
}

void ReleaseLock() {
  if (lockHandle != INVALID_HANDLE_VALUE) {
    CloseHandle(lockHandle);
    lockHandle = INVALID_HANDLE_VALUE;
  }
  if (!lockPath.empty()) DeleteFileA(lockPath.c_str());
}

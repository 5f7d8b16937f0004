// ProgramFolder: the folder part of the module's own file name.
#include "app/program_folder.h"

#include <windows.h>

std::string ProgramFolder() {
  char path[MAX_PATH + 1] = "";
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string full(path, n);
  if (full.size() <= 3) return "";
  return full.substr(0, full.find_last_of('\\') + 1);
}

std::string ProgramFile(const char* name) { return ProgramFolder() + name; }

// UTILS.DLL calls with their byte-string conventions: a text passed by value is handed over
// (UTILS frees it); texts written through pointers are freed here.
#include "safe/utils_calls.h"

#include <windows.h>

#include "utils/utils_api.h"

namespace safe {

namespace {

BSTR ByteString(const std::string& text) {
  return SysAllocStringByteLen(text.data(), static_cast<UINT>(text.size()));
}

// Takes a text UTILS returned or wrote and frees it.
std::string Take(BSTR text) {
  std::string bytes = text
                          ? std::string(reinterpret_cast<const char*>(text), SysStringByteLen(text))
                          : std::string();
  SysFreeString(text);
  return bytes;
}

}  // namespace

bool UtilsExist(const std::string& path) { return Exist(ByteString(path)) != 0; }

std::string UtilsFolderOf(const std::string& path) {
  BSTR whole = ByteString(path), drive = nullptr, folder = nullptr, file = nullptr;
  SplitPath(&whole, &drive, &folder, &file);
  Take(whole);
  Take(file);
  std::string driveText = Take(drive);
  return driveText + Take(folder);
}

}  // namespace safe

// The word, file and path exports of UTILS.DLL: IsYes, Exist and SplitPath.
#include "common/byte_string.h"
#include "utils/path_split.h"
#include "utils/utils_api.h"
#include "utils/yes_word.h"

namespace {

// Hidden and system entries are invisible to Exist; anything else (normal, read-only,
// archive, folder) counts.
bool IsVisibleEntry(DWORD attributes) {
  return (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) == 0;
}

// Replaces a caller's text variable, freeing its old value.
void Replace(BSTR* variable, const std::string& text) {
  if (variable == nullptr) return;
  SysFreeString(*variable);
  *variable = vorlan::NewByteString(text);
}

}  // namespace

extern "C" {

int WINAPI IsYes(const char* text) { return utils::IsYesWord(text != nullptr ? text : "") ? 1 : 0; }

short WINAPI Exist(BSTR path) {
  std::string pattern = vorlan::TakeBytes(path);
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  bool any = false;
  do {
    any = IsVisibleEntry(found.dwFileAttributes);
  } while (!any && FindNextFileA(search, &found));
  FindClose(search);
  return any ? -1 : 0;
}

void WINAPI SplitPath(BSTR* path, BSTR* drive, BSTR* folder, BSTR* file) {
  utils::PathParts parts = utils::SplitPath(vorlan::BytesOf(path != nullptr ? *path : nullptr));
  if (parts.drive) Replace(drive, *parts.drive);
  if (parts.folder) Replace(folder, *parts.folder);
  Replace(file, parts.file);
}

}  // extern "C"

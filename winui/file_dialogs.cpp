// Save As and Open dialogs: filter conversion, initial folder and buffers shared by both.
#include "winui/file_dialogs.h"

#include <commdlg.h>

#include <algorithm>
#include <vector>

namespace winui {
namespace {

// Buffer sizes in characters for the chosen name, the Open dialog's being larger; the file-title
// buffer has a fixed size.
constexpr size_t kSaveNameChars = 260;
constexpr size_t kOpenNameChars = 8192;
constexpr size_t kTitleChars = 260;

// "A|*.a|B|*.b" becomes "A\0*.a\0B\0*.b\0\0": the dialog's list of pairs.
std::string DialogFilter(const std::string& filter) {
  std::string list = filter;
  // "A|*.a" becomes "A\0*.a\0\0": the first added zero ends the last string and the second ends
  // the list. An empty filter gives a list with no pairs.
  std::replace(list.begin(), list.end(), '|', '\0');
  list.push_back('\0');
  list.push_back('\0');
  return list;
}

std::string CurrentFolder() {
  char folder[MAX_PATH] = {};
  // When the folder does not fit, the call returns the size it needs, which is MAX_PATH or more,
  // so the result is empty and no initial folder is passed.
  DWORD n = GetCurrentDirectoryA(MAX_PATH, folder);
  return (n > 0 && n < MAX_PATH) ? std::string(folder, n) : std::string();
}

using DialogCall = BOOL(WINAPI*)(LPOPENFILENAMEA);

bool RunFileDialog(DialogCall call, size_t nameChars, HWND owner, const std::string& title,
                   std::string& fileName, const std::string& initialFolder,
                   const std::string& filter, const std::string& defaultExtension, DWORD& flags) {
  const std::string list = DialogFilter(filter);
  const std::string folder = initialFolder.empty() ? CurrentFolder() : initialFolder;
  // The proposed name, cut to the buffer and filled with zero bytes behind it.
  std::vector<char> name(nameChars + 1, '\0');
  // Longer names are cut. The extra element past nameChars keeps a terminating zero even then,
  // because nMaxFile below excludes it.
  std::copy_n(fileName.begin(), std::min(fileName.size(), nameChars), name.begin());
  std::vector<char> fileTitle(kTitleChars, '\0');

  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = list.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = name.data();
  ofn.nMaxFile = static_cast<DWORD>(nameChars);
  ofn.lpstrFileTitle = fileTitle.data();
  ofn.nMaxFileTitle = static_cast<DWORD>(fileTitle.size());
  // Empty title, folder and extension are passed as null, so the dialog uses its own defaults.
  ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
  ofn.Flags = flags;
  ofn.lpstrDefExt = defaultExtension.empty() ? nullptr : defaultExtension.c_str();

  const BOOL chosen = call(&ofn);
  // The name is read back up to the first zero byte whether or not the user chose a file; flags
  // are copied back for the caller too.
  fileName.assign(name.data(), strnlen(name.data(), name.size()));
  flags = ofn.Flags;
  return chosen != FALSE;
}

}  // namespace

bool SaveFileDialog(HWND owner, const std::string& title, std::string& fileName,
                    const std::string& initialFolder, const std::string& filter,
                    const std::string& defaultExtension, DWORD& flags) {
  return RunFileDialog(GetSaveFileNameA, kSaveNameChars, owner, title, fileName, initialFolder,
                       filter, defaultExtension, flags);
}

bool OpenFileDialog(HWND owner, const std::string& title, std::string& fileName,
                    const std::string& initialFolder, const std::string& filter,
                    const std::string& defaultExtension, DWORD& flags) {
  return RunFileDialog(GetOpenFileNameA, kOpenNameChars, owner, title, fileName, initialFolder,
                       filter, defaultExtension, flags);
}

}  // namespace winui

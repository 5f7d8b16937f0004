// The system's Save As and Open dialogs behind one small call each, shared by the program's
// export and reports and by the companion library's editor.
#pragma once
#include <windows.h>

#include <string>

namespace winui {

// Both dialogs take a filter written "Description|*.ext|Description|*.ext", start in
// `initialFolder` (the current directory when empty), show `title` and `defaultExtension` when
// not empty, and pass `flags` (OFN_* values) in and hand the dialog's flags back out.
// `fileName` carries the proposed name in and the chosen full path out (empty when none).
// Each returns true when the user chose a file.

// File-name buffer of 260 characters (longer proposals are cut).
bool SaveFileDialog(HWND owner, const std::string& title, std::string& fileName,
                    const std::string& initialFolder, const std::string& filter,
                    const std::string& defaultExtension, DWORD& flags);

// File-name buffer of 8192 characters.
bool OpenFileDialog(HWND owner, const std::string& title, std::string& fileName,
                    const std::string& initialFolder, const std::string& filter,
                    const std::string& defaultExtension, DWORD& flags);

}  // namespace winui

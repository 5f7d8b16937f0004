// The "Choose Backup File" dialog: a file list of the backup files in a drive's root.
#pragma once
#include <windows.h>

#include <string>

namespace safe {

// Shows the dialog owned by `owner` over the backup files of `drive` ("A:"). Returns the name
// chosen (without folder), or empty text when the user cancelled.
std::string ShowBackupChooser(HWND owner, const std::string& drive);

inline constexpr int kChooserListId = 100;

}  // namespace safe

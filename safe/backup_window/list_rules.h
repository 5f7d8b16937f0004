// The window-free rules of the drive and file lists: a drive item's text, which files the file
// list shows, and the drive root a selected item names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace safe {

// "C:" followed, when the shell's display name has a "(" with something before it, by two
// spaces and that part in brackets: "Local Disk (C:)" gives "C:  (Local Disk)".
std::string DriveItemText(char letter, std::string_view displayName);

// True when a directory entry with these attributes belongs in a file list of `selection`
// (0 means 33: archive or read-only). Folders never do. Among archive, hidden, read-only, system
// and normal the entry needs one that the selection names and none that it does not; an entry
// with no attributes at all is always taken.
bool FileListTakes(uint32_t attributes, uint32_t selection);

// The index of the first item beginning with the upper-case first letter of `text`; -1 when
// the text is empty or no item does.
int FindDriveItem(const std::vector<std::string>& items, std::string_view text);

// The drive root an item names: its first character and ":\" ("A:\"), ":\" for empty text.
std::string DriveRoot(std::string_view itemText);

}  // namespace safe

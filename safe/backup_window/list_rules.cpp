// Drive item texts, the file list's attribute rule and drive roots.
#include "safe/backup_window/list_rules.h"

#include <cctype>

namespace safe {

namespace {

// Folder entries are always refused by FileListTakes.
constexpr uint32_t kFolder = 0x10;
// Archive, hidden, read-only, system, normal: the attributes a selection speaks about.
constexpr uint32_t kSelectable = 0x20 | 0x02 | 0x01 | 0x04 | 0x80;

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// Letter 'c' with "Local Disk (C:)" gives "C:  (Local Disk)". " (D:)" leaves an empty label and so
// gives just "D:", as does a name with no "(".
std::string DriveItemText(char letter, std::string_view displayName) {
  std::string text{Upper(letter), ':'};
  const size_t open = displayName.find('(');
  if (open == std::string_view::npos) return text;
  std::string_view label = displayName.substr(0, open);
  while (!label.empty() && IsBlank(label.front())) label.remove_prefix(1);
  while (!label.empty() && IsBlank(label.back())) label.remove_suffix(1);
  if (label.empty()) return text;
  return text + "  (" + std::string(label) + ")";
}

bool FileListTakes(uint32_t attributes, uint32_t selection) {
  if (attributes & kFolder) return false;
  if (attributes == 0) return true;
  if (selection == 0) selection = 33;
  const uint32_t named = attributes & kSelectable;
  // With selection 33 (archive and read-only), 0x20 is taken. 0x22 is refused because hidden is
  // not named. 0x2000 is refused because none of the selectable bits is set.
  return (named & selection) != 0 && (named & ~selection) == 0;
}

int FindDriveItem(const std::vector<std::string>& items, std::string_view text) {
  if (text.empty()) return -1;
  const char letter = Upper(text.front());
  for (size_t i = 0; i < items.size(); ++i) {
    // Items start with the upper-case letter DriveItemText put there, so only their first
    // character is compared.
    if (!items[i].empty() && items[i].front() == letter) return static_cast<int>(i);
  }
  return -1;
}

std::string DriveRoot(std::string_view itemText) {
  // The first character is kept as it is, with no change of case.
  std::string root = itemText.empty() ? std::string() : std::string(1, itemText.front());
  return root + ":\\";
}

}  // namespace safe

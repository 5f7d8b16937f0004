// The drive list's item texts and selection, and the file list's attribute rule.
#include "safe/backup_window/list_rules.h"

#include <gtest/gtest.h>

namespace safe {
namespace {

TEST(DriveItemText, KeepsTheLabelBeforeTheBracketOnly) {
  struct Case {
    char letter;
    const char* displayName;
    const char* text;
  } cases[] = {
      {'C', "Local Disk (C:)", "C:  (Local Disk)"},
      {'a', "3\xBD Floppy (A:)", "A:  (3\xBD Floppy)"},  // lower-case letter, 8-bit label
      {'D', "  Data  (D:)", "D:  (Data)"},               // blanks around the label go
      {'E', "(E:)", "E:"},                               // nothing before the bracket
      {'F', "   (F:)", "F:"},                            // only blanks before it
      {'G', "Removable Disk", "G:"},                     // no bracket at all
      {'H', "", "H:"},
      {'Z', "Net (share) (Z:)", "Z:  (Net)"},  // cut at the first bracket
  };
  for (const Case& c : cases)
    EXPECT_EQ(DriveItemText(c.letter, c.displayName), c.text) << c.displayName;
}

TEST(FileListTakes, ListsArchiveAndReadOnlyFilesThatAreNeitherHiddenNorSystem) {
  constexpr uint32_t kReadOnly = 1, kHidden = 2, kSystem = 4, kFolder = 16, kArchive = 32,
                     kNormal = 128;
  struct Case {
    uint32_t attributes, selection;
    bool taken;
  } cases[] = {
      {kArchive, 0, true},
      {kReadOnly, 0, true},
      {kArchive | kReadOnly, 33, true},
      {0, 0, true},  // no attributes at all
      {kArchive | kHidden, 0, false},
      {kHidden, 0, false},
      {kArchive | kSystem, 0, false},
      {kNormal, 0, false},
      {kFolder, 0, false},
      {kFolder | kArchive, 0, false},
      {0x2000 | kArchive, 0, true},  // attributes outside the five do not count
      {0x2000, 0, false},            // ... nor do they make a file selectable
      {kHidden, kHidden, true},      // a selection naming hidden lists hidden files
      {kArchive | kHidden, kHidden, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileListTakes(c.attributes, c.selection), c.taken)
        << "attributes " << c.attributes << " selection " << c.selection;
  }
}

TEST(SelectedDrive, FindsTheItemByItsFirstLetterAndNamesItsRoot) {
  const std::vector<std::string> items = {"A:  (3\xBD Floppy)", "C:  (Local Disk)", "Z:"};
  EXPECT_EQ(FindDriveItem(items, "a"), 0);
  EXPECT_EQ(FindDriveItem(items, "C:\\Vorlan"), 1);
  EXPECT_EQ(FindDriveItem(items, "z"), 2);
  EXPECT_EQ(FindDriveItem(items, "D"), -1);
  EXPECT_EQ(FindDriveItem(items, ""), -1);
  EXPECT_EQ(FindDriveItem({}, "A"), -1);

  EXPECT_EQ(DriveRoot(items[0]), "A:\\");
  EXPECT_EQ(DriveRoot("C:  (Local Disk)"), "C:\\");
  EXPECT_EQ(DriveRoot(""), ":\\");
}

}  // namespace
}  // namespace safe

// Splitting paths into drive, folder and file, with absent parts reported as absent.
#include "utils/path_split.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct Case {
  const char* path;
  std::optional<std::string> drive, folder;
  std::string file;
};

TEST(SplitPath, DriveFolderFile) {
  const std::optional<std::string> none;
  // Only a backslash ends a folder, so "C:/DATA/SONGS.DAT" keeps everything after the drive as the
  // file. Any single character before a colon is a drive ("1:"), while a lone ":" is a file name.
  // A UNC prefix stays in the folder. Absent parts are nullopt, but the file is an empty string
  // when absent.
  const Case cases[] = {
      {"C:\\DATA\\SONGS.DAT", "C:", "\\DATA\\", "SONGS.DAT"},
      {"SONGS.DAT", none, none, "SONGS.DAT"},
      {"\\\\SERVER\\SHARE\\A.TXT", none, "\\\\SERVER\\SHARE\\", "A.TXT"},
      {"C:SONGS.DAT", "C:", none, "SONGS.DAT"},
      {"C:\\", "C:", "\\", ""},
      {"A:", "A:", none, ""},
      {"DATA\\", none, "DATA\\", ""},
      {"C:/DATA/SONGS.DAT", "C:", none, "/DATA/SONGS.DAT"},
      {"1:\\X", "1:", "\\", "X"},
      {":", none, none, ":"},
      {"", none, none, ""},
  };
  for (const Case& c : cases) {
    utils::PathParts parts = utils::SplitPath(c.path);
    EXPECT_EQ(parts.drive, c.drive) << c.path;
    EXPECT_EQ(parts.folder, c.folder) << c.path;
    EXPECT_EQ(parts.file, c.file) << c.path;
  }
}

}  // namespace

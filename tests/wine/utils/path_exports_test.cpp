// IsYes, Exist and SplitPath through the DLL: Exist against real files with hidden, system and
// read-only attributes, and SplitPath leaving the variables of absent parts untouched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/byte_string.h"
#include "utils/utils_api.h"

namespace {

TEST(IsYes, PlainTextNotFreed) {
  const std::pair<const char*, int> cases[] = {
      {nullptr, 0}, {"yes", 1}, {"On", 1},   {"1", 1},   {"enabled", 1},
      {"Y", 0},     {"", 0},    {" yes", 0}, {"off", 0},
  };
  for (auto [text, result] : cases) EXPECT_EQ(IsYes(text), result) << (text ? text : "(null)");
}

// A fresh folder of files with each attribute that matters to Exist.
class ExistFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH];
    ASSERT_NE(GetTempPathA(sizeof temp, temp), 0u);
    folder_ = std::string(temp) + "vorlan_exist_" + std::to_string(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA(Path("sub").c_str(), nullptr));
    MakeFile("visible.txt", FILE_ATTRIBUTE_NORMAL);
    MakeFile("readonly.txt", FILE_ATTRIBUTE_READONLY);
    // The leading dot also hides the file from Wine where the file system keeps no attributes.
    MakeFile(".hidden.dat", FILE_ATTRIBUTE_HIDDEN);
    MakeFile("system.sys", FILE_ATTRIBUTE_SYSTEM);
  }

  void TearDown() override {
    for (const std::string& file : files_) {
      SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileA(file.c_str());
    }
    RemoveDirectoryA(Path("sub").c_str());
    RemoveDirectoryA(folder_.c_str());
  }

  std::string Path(const std::string& name) const { return folder_ + "\\" + name; }

  void MakeFile(const std::string& name, DWORD attributes) {
    std::string path = Path(name);
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    CloseHandle(file);
    files_.push_back(path);
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), attributes));
    if (attributes != FILE_ATTRIBUTE_NORMAL) {
      ASSERT_TRUE(GetFileAttributesA(path.c_str()) & attributes)
          << path << " did not keep its attribute";
    }
  }

  short ExistOf(const std::string& path) { return Exist(vorlan::NewByteString(path)); }

  std::string folder_;
  std::vector<std::string> files_;
};

TEST_F(ExistFolder, CountsVisibleEntriesOnly) {
  const std::pair<const char*, short> cases[] = {
      {"visible.txt", -1}, {"readonly.txt", -1}, {"sub", -1},   {".hidden.dat", 0},
      {"system.sys", 0},   {"missing.txt", 0},   {"*.txt", -1}, {"*.TXT", -1},
      {"v?sible.*", -1},   {"*.dat", 0},         {"*.sys", 0},  {"*.none", 0},
  };
  for (auto [name, result] : cases) EXPECT_EQ(ExistOf(Path(name)), result) << name;
  EXPECT_EQ(ExistOf(folder_), -1) << "the folder itself";
}

TEST(SplitPath, WritesPresentPartsAndLeavesTheRest) {
  struct Case {
    const char* path;
    const char* drive;  // the text after the call; "keep" when untouched
    const char* folder;
    const char* file;
  };
  const Case cases[] = {
      {"C:\\DATA\\SONGS.DAT", "C:", "\\DATA\\", "SONGS.DAT"},
      {"SONGS.DAT", "keep", "keep", "SONGS.DAT"},
      {"\\\\SERVER\\SHARE\\A.TXT", "keep", "\\\\SERVER\\SHARE\\", "A.TXT"},
      {"A:", "A:", "keep", ""},
      {"", "keep", "keep", ""},
  };
  for (const Case& c : cases) {
    vorlan::ByteString path(c.path), drive("keep"), folder("keep"), file("keep");
    SplitPath(path.slot(), drive.slot(), folder.slot(), file.slot());
    EXPECT_EQ(drive.str(), c.drive) << c.path;
    EXPECT_EQ(folder.str(), c.folder) << c.path;
    EXPECT_EQ(file.str(), c.file) << c.path;
  }
}

TEST(SplitPath, NullVariablesStayEmptyOrUnwritten) {
  // A never-assigned variable holds null; it is read as empty and written when the part exists.
  BSTR path = nullptr, drive = nullptr, folder = nullptr, file = nullptr;
  SplitPath(&path, &drive, &folder, &file);
  EXPECT_EQ(drive, nullptr);
  EXPECT_EQ(folder, nullptr);
  EXPECT_EQ(vorlan::TakeBytes(file), "");
  vorlan::ByteString full("D:\\X\\Y.Z");
  SplitPath(full.slot(), nullptr, &folder, nullptr);
  EXPECT_EQ(vorlan::TakeBytes(folder), "\\X\\");
}

}  // namespace

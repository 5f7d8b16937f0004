// A backup that spans two real 1.44 MB floppies in drive A: and its restore, through the Win32
// volume: the disk fills with a real "disk full" error, and a disk swap moves the drive's
// backup file aside.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "safe/backup/backup_format.h"
#include "safe/backup/backup_pass.h"
#include "safe/backup/restore_pass.h"
#include "safe/backup/win32_volume.h"
#include "tests/native/safe/scripted_dialogue.h"

namespace safe {
namespace {

Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

Bytes Noise(size_t size) {
  Bytes bytes(size);
  uint32_t x = 2463534242u;
  for (auto& b : bytes) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    b = static_cast<uint8_t>(x);
  }
  return bytes;
}

class FloppyDrive : public testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    base = std::string(temp) + "vorlan_floppy_test\\";
    program = base + "prog\\";
    shelf = base + "shelf\\";
    for (const std::string& folder : {base, program, shelf})
      CreateDirectoryA(folder.c_str(), nullptr);
    DeleteFileA(kDiskFile);
  }
  void TearDown() override {
    DeleteFileA(kDiskFile);
    for (const char* name : {"VORLAN.INI", "VORLAN.DAT"}) DeleteFileA((program + name).c_str());
    for (int n = 1; n <= 3; ++n) DeleteFileA(Shelved(n).c_str());
    RemoveDirectoryA(program.c_str());
    RemoveDirectoryA(shelf.c_str());
    RemoveDirectoryA(base.c_str());
  }

  // Where disk n's backup file waits while it is out of the drive.
  std::string Shelved(int n) const { return shelf + "DISK" + std::to_string(n) + ".BKP"; }

  static constexpr const char* kDiskFile = "A:\\VORLAN.BKP";
  std::string base, program, shelf;
};

TEST_F(FloppyDrive, BackupSpansTwoDisksAndRestoresByteForByte) {
  ASSERT_EQ(GetDriveTypeA("A:\\"), static_cast<UINT>(DRIVE_REMOVABLE))
      << "drive A: must be the floppy mount (tests/wine/safe/floppy_drive.sh)";
  Win32Volume volume;
  ASSERT_EQ(volume.FreeSpace("A:"), 1474560u);

  const Bytes settings(300, 'S');
  const Bytes songs = Noise(2000000);
  WriteAll(program + "VORLAN.INI", settings);
  WriteAll(program + "VORLAN.DAT", songs);

  ScriptedDialogue ui;
  SafeSession session{volume,  ui,
                      program, program + "DATA\\",
                      "A:",    [] { return LocalTime{2006, 1, 23, 12, 34, 56, 780}; }};
  int disks = 0;
  ui.on["Insert Next Disk"] = [&](const Message&) {
    EXPECT_TRUE(MoveFileA(kDiskFile, Shelved(++disks).c_str()));
    return Answer::kOk;
  };
  RunBackup(session);
  ASSERT_TRUE(MoveFileA(kDiskFile, Shelved(++disks).c_str()));
  EXPECT_EQ(disks, 2);
  EXPECT_EQ(ui.shown.back().caption, "Success!");

  // The first disk ends on the last whole block that fit: the system's partial write of the
  // block that did not fit is cut away and that block starts disk 2.
  const Bytes first = ReadAll(Shelved(1));
  const Bytes second = ReadAll(Shelved(2));
  EXPECT_EQ(first.size(), 8u + 2879 * 512);
  EXPECT_EQ(first[2], 1) << "two entries, not the last disk";
  EXPECT_EQ(second[2], 0x81) << "two entries, the last disk";
  EXPECT_EQ(second[7], 1);
  EXPECT_EQ(Bytes(first.begin() + 3, first.begin() + 7),
            Bytes(second.begin() + 3, second.begin() + 7));
  EXPECT_FALSE(volume.Exists(program + "RAWDATA.BKP"));
  EXPECT_FALSE(volume.Exists(program + "Footer.BKP"));

  DeleteFileA((program + "VORLAN.DAT").c_str());
  WriteAll(program + "VORLAN.INI", Bytes(5, 'x'));
  ui = ScriptedDialogue();
  ASSERT_TRUE(MoveFileA(Shelved(1).c_str(), kDiskFile));
  int inserted = 1;
  ui.on["Insert Next Disk"] = [&](const Message&) {
    EXPECT_TRUE(DeleteFileA(kDiskFile));
    EXPECT_TRUE(MoveFileA(Shelved(++inserted).c_str(), kDiskFile));
    return Answer::kOk;
  };
  ui.Reply("Restore Data?", Answer::kYes);
  RunRestore(session);
  EXPECT_EQ(ui.shown.back().text, "All Files Restored!");
  EXPECT_EQ(ReadAll(program + "VORLAN.INI"), settings);
  EXPECT_TRUE(ReadAll(program + "VORLAN.DAT") == songs) << "song file differs after restore";
  EXPECT_FALSE(volume.Exists(program + "VORLAN.DAT.RST"));
  EXPECT_FALSE(volume.Exists(program + "RAWDATA.BKP"));
}

}  // namespace
}  // namespace safe

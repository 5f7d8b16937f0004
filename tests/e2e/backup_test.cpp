// End to end: File > Backup / Restore through the real backup window, on the real 1.44 MB
// floppy in drive A: and on the fixed drive C:, with an open Song List following a restore.
// Every box is answered as it comes.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window_ids.h"
#include "tests/e2e/files.h"
#include "tests/e2e/song_files.h"
#include "tests/e2e/vorlan_session.h"

namespace {

using e2e::VorlanSession;

constexpr char kWindowCaption[] = "Backup / Restore Vorlan";
constexpr int kBackupButton = 130, kRestoreButton = 140, kStatusBar = 200, kDriveList = 120;

using e2e::DeleteMatching;
using e2e::Exists;
using e2e::FloppyReady;
using e2e::ReadFile;
using e2e::WriteFile;

// Bytes zlib cannot shrink, so a file of them really spans the floppies.
std::string Noise(size_t size) {
  std::string bytes(size, '\0');
  uint32_t x = 2463534242u;
  for (char& b : bytes) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    b = static_cast<char>(x);
  }
  return bytes;
}

// Where disk n of a set waits while it is out of the drive.
std::string Shelf(const VorlanSession& s, int n) {
  return s.folder.File("DISK" + std::to_string(n) + ".BKP");
}
constexpr char kDiskFile[] = "A:\\VORLAN.BKP";

// The backup window of a running program and the verbs of its user.
struct BackupWindow {
  const VorlanSession& s;
  HWND hwnd = nullptr;

  // File > Backup / Restore; true once the window is up and drawn.
  bool Open() {
    s.Command(kCmdBackupRestore);
    hwnd = e2e::WaitWindow(kWindowCaption, s.app->Pid(), 15000);
    return hwnd && e2e::WaitRepainted(hwnd);
  }
  std::string Status() const { return e2e::ControlText(hwnd, kStatusBar); }
  bool Enabled(int id) const { return IsWindowEnabled(e2e::Control(hwnd, id)) != 0; }
  // Idle again: the status says so and Close takes clicks.
  bool Idle() const {
    return e2e::WaitFor([this] { return Status().rfind("Idle", 0) == 0 && Enabled(IDOK); }, 60000);
  }
  // Selects the drive whose item begins with `letter` in the drive list.
  void SelectDrive(char letter) const {
    HWND combo = e2e::Control(e2e::Control(hwnd, kDriveList), kDriveList);
    const char prefix[2] = {letter, 0};
    SendMessageA(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(prefix));
  }
  // Clicks `button`, then answers every box with the button `answers` gives for its caption
  // (IDOK when it has none) until a box with caption `last` has been answered. Returns the
  // captions in the order they came.
  std::vector<std::string> Run(int button, const std::string& last,
                               const std::map<std::string, std::function<int()>>& answers = {}) {
    e2e::Click(e2e::Control(hwnd, button));
    std::vector<std::string> captions;
    for (int i = 0; i < 20; ++i) {
      const e2e::MessageBoxInfo box = s.NextBox(60000);
      if (!box.hwnd) break;
      captions.push_back(box.caption);
      auto it = answers.find(box.caption);
      s.Answer(box, it == answers.end() ? IDOK : it->second());
      if (box.caption == last) break;
    }
    return captions;
  }
  // Close; true once the window has gone and the program has reopened its song file.
  bool Close() {
    e2e::Click(e2e::Control(hwnd, IDOK));
    return s.Closed(hwnd);
  }
};

void Leave(VorlanSession& s) {
  ASSERT_TRUE(e2e::SendKeys(s.main, VK_ESCAPE));
  EXPECT_EQ(s.app->WaitExit(), 0u);
}

// Backs the song file of the program running in `program` up on one floppy, changes it and
// restores it, checking the bytes, the window's states and the song shown afterwards, then
// whatever `restored` checks before the program is left.
void OneFloppyRoundTrip(VorlanSession& s, const std::string& program,
                        const std::function<void()>& restored = {}) {
  BackupWindow w{s};
  ASSERT_TRUE(w.Open());
  EXPECT_EQ(w.Status(), "Idle");
  EXPECT_TRUE(w.Enabled(kBackupButton));
  EXPECT_TRUE(w.Enabled(kRestoreButton));
  EXPECT_FALSE(IsWindowEnabled(s.main)) << "the main window waits while the backup window is up";
  e2e::Screenshot(w.hwnd, "backup_window_idle");

  // The main program has let go of its song file: these are the bytes the backup takes.
  const std::string songs = ReadFile(program + "VORLAN.DAT");
  ASSERT_FALSE(songs.empty());
  EXPECT_EQ(w.Run(kBackupButton, "Success!"),
            (std::vector<std::string>{"Disk 1 complete!", "Success!"}));
  ASSERT_TRUE(w.Idle());
  EXPECT_TRUE(Exists(kDiskFile));

  ASSERT_TRUE(e2e::WriteSongFile(program, {e2e::Song("Zulu", "Changed Since")}));
  ASSERT_NE(ReadFile(program + "VORLAN.DAT").size(), 0u);
  const std::map<std::string, std::function<int()>> yes = {{"Restore Data?", [] { return IDYES; }}};
  EXPECT_EQ(w.Run(kRestoreButton, "Success!", yes),
            (std::vector<std::string>{"Restore Data?", "Success!"}));
  ASSERT_TRUE(w.Idle());
  EXPECT_TRUE(ReadFile(program + "VORLAN.DAT") == songs) << "the song file was not restored";
  EXPECT_FALSE(Exists(program + "RAWDATA.BKP"));
  EXPECT_FALSE(Exists(program + "Footer.BKP"));

  ASSERT_TRUE(w.Close());
  EXPECT_EQ(s.Field(kIdArtist), "Alpha Band") << "the restored first song is shown";
  if (restored) restored();
  Leave(s);
}

// The program started on two songs, with an empty floppy in drive A:.
void StartOnTwoSongs(VorlanSession& s) {
  DeleteMatching("A:\\", "*");
  ASSERT_TRUE(e2e::WriteSongFile(
      s.folder.Path(), {e2e::Song("Alpha Band", "First Song"), e2e::Song("Beta", "Second")}));
  ASSERT_TRUE(s.Start());
}

TEST(Backup, OneFloppyBackedUpAndRestoredByteForByte) {
  if (!FloppyReady()) GTEST_SKIP() << "no floppy drive A: (./test sets one up)";
  VorlanSession s;
  StartOnTwoSongs(s);
  if (HasFatalFailure()) return;
  OneFloppyRoundTrip(s, s.folder.Path());
  DeleteMatching("A:\\", "*");
}

// A Song List open through the round trip: it lets go of the song file while the backup window
// is up and shows the songs restored once the window has closed.
TEST(Backup, TheOpenSongListShowsTheSongsRestored) {
  if (!FloppyReady()) GTEST_SKIP() << "no floppy drive A: (./test sets one up)";
  VorlanSession s;
  StartOnTwoSongs(s);
  if (HasFatalFailure()) return;
  const HWND list = s.OpenSongList();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2);
  OneFloppyRoundTrip(s, s.folder.Path(), [&] {
    ASSERT_TRUE(e2e::WaitRepainted(GetParent(list)));
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(e2e::ListCellText(list, 0, 0), "Alpha Band");
    EXPECT_EQ(e2e::ListCellText(list, 1, 0), "Beta");
  });
  DeleteMatching("A:\\", "*");
}

// A program folder whose path is longer than 127 characters: the backup still finds its files
// and the restore puts them back there.
TEST(Backup, LongProgramFolderBackedUpAndRestored) {
  if (!FloppyReady()) GTEST_SKIP() << "no floppy drive A: (./test sets one up)";
  DeleteMatching("A:\\", "*");
  VorlanSession s;
  std::string program = s.folder.Path();
  while (program.size() <= 140) {
    program += "a long folder name for the label's catalogue\\";
    ASSERT_TRUE(CreateDirectoryA(program.c_str(), nullptr));
  }
  ASSERT_TRUE(e2e::WriteSongFile(program, {e2e::Song("Alpha Band", "First Song")}));
  s.app = std::make_unique<e2e::App>("VORLAN.EXE", program);
  s.main = e2e::WaitWindow("Vorlan", s.app->Pid(), 30000);
  ASSERT_TRUE(s.main && s.Sync());
  OneFloppyRoundTrip(s, program);
  DeleteMatching("A:\\", "*");
}

// Two backups on the fixed drive the same day get the dated names 01 and 02; a restore finds
// both and asks which, and Enter on the first one restores the older set.
TEST(Backup, FixedDriveBackupsAreDatedAndRestoredThroughTheChooser) {
  DeleteMatching("C:\\", "VORLAN*.BKP");
  VorlanSession s;
  ASSERT_TRUE(e2e::WriteSongFile(s.folder.Path(), {e2e::Song("Older", "Set")}));
  ASSERT_TRUE(s.Start());
  BackupWindow w{s};
  ASSERT_TRUE(w.Open());
  w.SelectDrive('C');
  const std::string older = ReadFile(s.folder.File("VORLAN.DAT"));
  EXPECT_EQ(w.Run(kBackupButton, "Success!"), (std::vector<std::string>{"Success!"}));
  ASSERT_TRUE(w.Idle());
  ASSERT_TRUE(e2e::WriteSongFile(s.folder.Path(), {e2e::Song("Newer", "Set")}));
  EXPECT_EQ(w.Run(kBackupButton, "Success!"), (std::vector<std::string>{"Success!"}));
  ASSERT_TRUE(w.Idle());

  SYSTEMTIME today;
  GetLocalTime(&today);
  char stem[32];
  std::snprintf(stem, sizeof stem, "C:\\VORLAN%02d%02d%02d", today.wYear % 100, today.wMonth,
                today.wDay);
  EXPECT_TRUE(Exists(std::string(stem) + "01.BKP"));
  EXPECT_TRUE(Exists(std::string(stem) + "02.BKP"));

  ASSERT_TRUE(e2e::WriteSongFile(s.folder.Path(), {e2e::Song("Latest", "Edit")}));
  e2e::Click(e2e::Control(w.hwnd, kRestoreButton));
  e2e::MessageBoxInfo question = s.NextBox(15000);
  ASSERT_EQ(question.caption, "Restore Data?");
  e2e::Answer(question, IDYES);
  HWND chooser = e2e::WaitWindow("Choose Backup File", s.app->Pid(), 15000);
  ASSERT_TRUE(chooser && e2e::WaitRepainted(chooser));
  e2e::Screenshot(chooser, "backup_chooser");
  // Ok with no name selected keeps the chooser open.
  e2e::Click(e2e::Control(chooser, IDOK));
  EXPECT_TRUE(e2e::WaitRepainted(chooser)) << "Ok without a selection ended the chooser";
  // The older set, then Enter in the list: the list sends the chooser its double click.
  HWND list = e2e::Control(e2e::Control(chooser, 100), 100);
  SendMessageA(list, LB_SETCURSEL, 0, 0);
  PostMessageA(list, WM_KEYDOWN, VK_RETURN, 1);
  EXPECT_TRUE(e2e::WaitGone(chooser)) << "Enter on a name did not end the chooser";
  const e2e::MessageBoxInfo done = s.NextBox(30000);
  EXPECT_EQ(done.text, "All Files Restored!");
  s.Answer(done, IDOK);
  ASSERT_TRUE(w.Idle());
  EXPECT_TRUE(ReadFile(s.folder.File("VORLAN.DAT")) == older) << "the older set was not restored";

  ASSERT_TRUE(w.Close());
  EXPECT_EQ(s.Field(kIdArtist), "Older");
  Leave(s);
  DeleteMatching("C:\\", "VORLAN*.BKP");
}

// A settings file of about 3 MB spans three floppies; each disk is taken out when the next is
// asked for. The restore gets disk 3 where disk 2 belongs, refuses it, and takes disk 2 then.
TEST(Backup, ThreeFloppySetRestoredAfterAWrongDisk) {
  if (!FloppyReady()) GTEST_SKIP() << "no floppy drive A: (./test sets one up)";
  DeleteMatching("A:\\", "*");
  VorlanSession s;
  ASSERT_TRUE(e2e::WriteSongFile(s.folder.Path(), {e2e::Song("Alpha Band", "First Song")}));
  ASSERT_TRUE(s.Start());
  BackupWindow w{s};
  ASSERT_TRUE(w.Open());
  const std::string settings = ReadFile(s.folder.File("VORLAN.INI"));
  const std::string big = Noise(3000000);
  WriteFile(s.folder.File("VORLAN.INI"), big);

  int disks = 0;
  const std::map<std::string, std::function<int()>> backupAnswers = {
      {"Disk 1 complete!",
       [&] {
         e2e::Screenshot(w.hwnd, "backup_window_mid_backup");
         return IDOK;
       }},
      {"Insert Next Disk", [&] {
         EXPECT_TRUE(MoveFileA(kDiskFile, Shelf(s, ++disks).c_str()));
         return IDOK;
       }}};
  EXPECT_EQ(w.Run(kBackupButton, "Success!", backupAnswers),
            (std::vector<std::string>{"Disk 1 complete!", "Insert Next Disk", "Disk 2 complete!",
                                      "Insert Next Disk", "Disk 3 complete!", "Success!"}));
  ASSERT_TRUE(w.Idle());
  ASSERT_TRUE(MoveFileA(kDiskFile, Shelf(s, ++disks).c_str()));
  ASSERT_EQ(disks, 3);

  WriteFile(s.folder.File("VORLAN.INI"), "changed");
  ASSERT_TRUE(MoveFileA(Shelf(s, 1).c_str(), kDiskFile));
  // Disk 1 goes back to the shelf as disk 3 comes in; disk 3 is swapped for disk 2 after the
  // refusal, and disk 2 for disk 3 at the next request.
  auto insert = [&](int out, int in) {
    EXPECT_TRUE(MoveFileA(kDiskFile, Shelf(s, out).c_str()));
    EXPECT_TRUE(MoveFileA(Shelf(s, in).c_str(), kDiskFile));
  };
  int requests = 0;
  const std::map<std::string, std::function<int()>> restoreAnswers = {
      {"Restore Data?", [] { return IDYES; }},
      {"Insert Next Disk",
       [&] {
         if (++requests == 1) {
           insert(1, 3);
         } else {
           insert(2, 3);
         }
         return IDOK;
       }},
      {"Wrong Disk!", [&] {
         insert(3, 2);
         return IDOK;
       }}};
  EXPECT_EQ(w.Run(kRestoreButton, "Success!", restoreAnswers),
            (std::vector<std::string>{"Restore Data?", "Insert Next Disk", "Wrong Disk!",
                                      "Insert Next Disk", "Success!"}));
  ASSERT_TRUE(w.Idle());
  EXPECT_TRUE(ReadFile(s.folder.File("VORLAN.INI")) == big) << "the spanned file differs";
  EXPECT_FALSE(Exists(s.folder.File("RAWDATA.BKP")));

  WriteFile(s.folder.File("VORLAN.INI"), settings);
  ASSERT_TRUE(w.Close());
  Leave(s);
  DeleteMatching("A:\\", "*");
}

// Cancel when the backup asks for the second floppy: the backup stops, the window is idle and
// no work file is left in the program folder.
TEST(Backup, CancelAtTheNextDiskLeavesNoWorkFiles) {
  if (!FloppyReady()) GTEST_SKIP() << "no floppy drive A: (./test sets one up)";
  DeleteMatching("A:\\", "*");
  VorlanSession s;
  ASSERT_TRUE(e2e::WriteSongFile(s.folder.Path(), {e2e::Song("Alpha Band", "First Song")}));
  ASSERT_TRUE(s.Start());
  BackupWindow w{s};
  ASSERT_TRUE(w.Open());
  const std::string settings = ReadFile(s.folder.File("VORLAN.INI"));
  WriteFile(s.folder.File("VORLAN.INI"), Noise(2000000));
  const std::map<std::string, std::function<int()>> cancel = {
      {"Insert Next Disk", [] { return IDCANCEL; }}};
  const std::vector<std::string> captions = w.Run(kBackupButton, "Insert Next Disk", cancel);
  ASSERT_FALSE(captions.empty());
  EXPECT_EQ(captions.back(), "Insert Next Disk");
  ASSERT_TRUE(w.Idle());
  EXPECT_TRUE(s.NoBox()) << "a box followed the cancel";
  EXPECT_TRUE(w.Enabled(kBackupButton));
  EXPECT_FALSE(Exists(s.folder.File("RAWDATA.BKP")));
  EXPECT_FALSE(Exists(s.folder.File("Footer.BKP")));

  WriteFile(s.folder.File("VORLAN.INI"), settings);
  ASSERT_TRUE(w.Close());
  Leave(s);
  DeleteMatching("A:\\", "*");
}

}  // namespace

// End to end: start-up and shutdown - the lock file, the song file made or opened, the first
// song shown, the exit code.
#include <gtest/gtest.h>

#include "app/main_window_ids.h"
#include "tests/e2e/song_files.h"
#include "tests/e2e/vorlan_session.h"

namespace {

using e2e::VorlanSession;

bool FileExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

TEST(Startup, EmptyFolderGetsSongFileWithOneEmptyRecord) {
  VorlanSession s;
  ASSERT_TRUE(s.Start());
  EXPECT_EQ(s.Field(kIdArtist), "[New Empty Record]");
  EXPECT_EQ(s.Field(kIdTitle), "[New Empty Record]");
  EXPECT_EQ(IsDlgButtonChecked(s.main, kIdOrderArtist), BST_CHECKED);
  EXPECT_TRUE(FileExists(s.folder.File("NODE.LCK")));
  e2e::Screenshot(s.main, "main_window_empty_file");

  ASSERT_TRUE(e2e::SendKeys(s.main, VK_ESCAPE));
  EXPECT_EQ(s.app->WaitExit(), 0u);
  EXPECT_FALSE(FileExists(s.folder.File("NODE.LCK"))) << "the lock file is deleted on exit";
  auto songs = e2e::ReadSongFile(s.folder.Path());
  ASSERT_EQ(songs.size(), 1u);
  EXPECT_EQ(e2e::Trimmed(songs[0], app::field::artist), "[New Empty Record]");
}

TEST(Startup, ShowsFirstSongInArtistOrderDespiteStaleLockFile) {
  VorlanSession s;
  ASSERT_TRUE(e2e::WriteSongFile(
      s.folder.Path(), {e2e::Song("Zappa", "Peaches"), e2e::Song("abba", "Waterloo", "Arrival"),
                        e2e::Song("Beatles", "Help!")}));
  // A lock file left behind by a copy that was killed: it exists but nobody holds it.
  HANDLE stale = CreateFileA(s.folder.File("NODE.LCK").c_str(), GENERIC_WRITE, 0, nullptr,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(stale, INVALID_HANDLE_VALUE);
  CloseHandle(stale);

  ASSERT_TRUE(s.Start());
  EXPECT_EQ(s.Field(kIdArtist), "abba");
  EXPECT_EQ(s.Field(kIdTitle), "Waterloo");
  EXPECT_EQ(s.Field(kIdAlbum), "Arrival");
  e2e::Screenshot(s.main, "main_window");
  ASSERT_TRUE(e2e::SendKeys(s.main, VK_ESCAPE));
  EXPECT_EQ(s.app->WaitExit(), 0u);
}

TEST(Startup, SecondCopyIsRefusedAndFirstKeepsItsLock) {
  VorlanSession first;
  ASSERT_TRUE(first.Start());

  e2e::App second("VORLAN.EXE", first.folder.Path());
  e2e::MessageBoxInfo box = e2e::WaitMessageBox(second.Pid(), 20000);
  ASSERT_NE(box.hwnd, nullptr);
  EXPECT_EQ(box.caption, "Cannot Run 2nd Copy!");
  EXPECT_EQ(box.text, "Program Already Running!");
  e2e::Answer(box, IDOK);
  EXPECT_EQ(second.WaitExit(), 0u);

  // The first copy still holds the lock: the file cannot be opened exclusively.
  HANDLE h = CreateFileA(first.folder.File("NODE.LCK").c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_EQ(h, INVALID_HANDLE_VALUE);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  EXPECT_TRUE(first.app->Running());

  ASSERT_TRUE(e2e::SendKeys(first.main, VK_ESCAPE));
  EXPECT_EQ(first.app->WaitExit(), 0u);
}

}  // namespace

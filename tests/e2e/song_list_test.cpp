// End to end: Search > Song List on a small catalogue: its rows in each order (a head clicked),
// the form's order at opening, End and type-ahead, a filter folding accents, Enter showing the
// chosen song in the form with paging going on in the list's order, and the form's writes
// (an edit, New Record) showing in the open list.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/main_window_ids.h"
#include "tests/e2e/song_files.h"
#include "tests/e2e/vorlan_session.h"

namespace {

using e2e::VorlanSession;

// The list window's controls.
constexpr int kFilter = 101;
constexpr int kList = 102;
constexpr int kStatus = 103;

// Artist order: anna, Bert, Beyonc\xE9, Carla, Dora ("\xE9": e acute, code page 1252).
std::vector<app::SongRecord> Catalogue() {
  return {e2e::Song("Carla", "Zebra", "Lemonade", "GBAAA0500003"),
          e2e::Song("anna", "Yellow", "Blue", "GBAAA0500005"),
          e2e::Song("Beyonc\xE9", "Halo", "I Am", "USSM10800001"),
          e2e::Song("Dora", "Alpha", "Beyonce Covers", "GBAAA0500001"),
          e2e::Song("Bert", "Xylo", "Grey", "GBAAA0500002")};
}

struct SongListWindow {
  const VorlanSession& s;
  HWND window = nullptr;

  HWND List() const { return e2e::Control(window, kList); }
  int Rows() const { return int(SendMessageA(List(), LVM_GETITEMCOUNT, 0, 0)); }
  int Selected() const {
    return int(SendMessageA(List(), LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
  }
  std::string Status() const { return e2e::ControlText(window, kStatus); }
  std::vector<std::string> Column(int column) const {
    std::vector<std::string> out;
    for (int row = 0; row < Rows(); ++row) out.push_back(e2e::ListCellText(List(), row, column));
    return out;
  }
  bool Sync() const { return e2e::WaitRepainted(window); }
  void ClickHead(int column) const {
    e2e::ClickColumnHead(List(), column);
    Sync();
  }
  [[nodiscard]] bool Key(WORD vk, std::vector<WORD> modifiers = {}) const {
    return e2e::SendKeys(window, vk, std::move(modifiers)) && Sync();
  }
  // Types a filter and waits for its walk to end.
  bool Filter(const std::string& text) const {
    e2e::SetText(e2e::Control(window, kFilter), text);
    return e2e::WaitFor([&] { return Status().find("Searching") == std::string::npos; }, 10000) &&
           Sync();
  }
};

SongListWindow OpenList(const VorlanSession& s, bool byKeys) {
  if (byKeys) {
    EXPECT_TRUE(e2e::SendKeys(s.main, 'L', {VK_CONTROL, VK_SHIFT}));
  } else {
    e2e::PostCommand(s.main, kCmdSongList);
  }
  SongListWindow list{s, e2e::WaitWindow("Song List", s.app->Pid(), 10000)};
  if (list.window) list.Sync();
  return list;
}

TEST(SongList, EveryOrderEndAndTypeAhead) {
  VorlanSession s;
  ASSERT_TRUE(e2e::WriteSongFile(s.folder.Path(), Catalogue()));
  ASSERT_TRUE(s.Start());
  // The form browses by song title: the list opens in that order.
  e2e::Click(e2e::Control(s.main, kIdOrderSong));
  s.Sync();
  SongListWindow list = OpenList(s, true);
  ASSERT_NE(list.window, nullptr) << "Ctrl+Shift+L opens the list";
  EXPECT_EQ(GetWindow(list.window, GW_OWNER), s.main);
  EXPECT_TRUE(IsWindowEnabled(s.main)) << "the main window stays usable";
  EXPECT_EQ(list.Rows(), 5);
  EXPECT_EQ(list.Column(1), (std::vector<std::string>{"Alpha", "Halo", "Xylo", "Yellow", "Zebra"}));
  EXPECT_EQ(list.Status(), "1 of 5");

  const struct {
    int column;
    std::vector<std::string> ascending;
  } kHeads[] = {
      {0, {"anna", "Bert", "Beyonc\xE9", "Carla", "Dora"}},
      {2, {"Beyonce Covers", "Blue", "Grey", "I Am", "Lemonade"}},
      {3,
       {"GB-AAA-05-00001", "GB-AAA-05-00002", "GB-AAA-05-00003", "GB-AAA-05-00005",
        "US-SM1-08-00001"}},
      {1, {"Alpha", "Halo", "Xylo", "Yellow", "Zebra"}},
  };
  for (const auto& h : kHeads) {
    list.ClickHead(h.column);
    EXPECT_EQ(list.Column(h.column), h.ascending) << "head " << h.column;
  }
  list.ClickHead(5);  // Length: not an order
  EXPECT_EQ(list.Column(1)[0], "Alpha");
  EXPECT_EQ(list.Column(4)[0], "Unreleased");

  ASSERT_TRUE(list.Key(VK_TAB));  // from the filter box into the list
  ASSERT_TRUE(list.Key(VK_END));
  EXPECT_EQ(list.Selected(), 4);
  EXPECT_EQ(list.Status(), "5 of 5");
  list.ClickHead(0);
  ASSERT_TRUE(list.Key('C'));
  EXPECT_EQ(list.Selected(), 3) << "type-ahead finds Carla";
  EXPECT_EQ(list.Status(), "4 of 5");
  e2e::Screenshot(list.window, "song_list_artist_order");

  ASSERT_TRUE(e2e::SendKeys(list.window, VK_ESCAPE));  // no filter: Esc closes
  EXPECT_TRUE(e2e::WaitGone(list.window, 5000));
  EXPECT_TRUE(s.NoBox());

  // Its size and column widths are kept in VORLAN.INI and used by the next list.
  const std::string ini = s.folder.File("VORLAN.INI");
  EXPECT_GT(GetPrivateProfileIntA("SongList", "Width", 0, ini.c_str()), 0u);
  EXPECT_EQ(GetPrivateProfileIntA("SongList", "Column1", 0, ini.c_str()), 130u);
  WritePrivateProfileStringA("SongList", "Width", "700", ini.c_str());
  WritePrivateProfileStringA("SongList", "Column2", "90", ini.c_str());
  const SongListWindow again = OpenList(s, true);
  ASSERT_NE(again.window, nullptr);
  RECT r;
  GetWindowRect(again.window, &r);
  EXPECT_EQ(r.right - r.left, 700);
  EXPECT_EQ(SendMessageA(again.List(), LVM_GETCOLUMNWIDTH, 1, 0), 90);
}

TEST(SongList, FilterFoldsAccentsAndEnterShowsTheSongInTheListsOrder) {
  VorlanSession s;
  ASSERT_TRUE(e2e::WriteSongFile(s.folder.Path(), Catalogue()));
  ASSERT_TRUE(s.Start());
  SongListWindow list = OpenList(s, false);
  ASSERT_NE(list.window, nullptr);

  ASSERT_TRUE(list.Filter("beyonce"));
  EXPECT_EQ(list.Status(), "2 songs match");
  EXPECT_EQ(list.Column(0), (std::vector<std::string>{"Beyonc\xE9", "Dora"}));
  e2e::Screenshot(list.window, "song_list_filter");

  ASSERT_TRUE(list.Key(VK_TAB));
  ASSERT_TRUE(list.Key(VK_HOME));
  ASSERT_TRUE(list.Key(VK_RETURN));
  s.Sync();
  EXPECT_EQ(s.Field(kIdArtist), "Beyonc\xE9");
  s.Command(kIdNext);  // paging goes on in artist order from there
  EXPECT_EQ(s.Field(kIdArtist), "Carla");

  // Title order, still filtered: Dora's "Alpha" comes first; the form follows that order.
  list.ClickHead(1);
  e2e::WaitFor([&] { return list.Status() == "2 songs match"; }, 10000);
  EXPECT_EQ(list.Column(1), (std::vector<std::string>{"Alpha", "Halo"}));
  ASSERT_TRUE(list.Key(VK_HOME));
  ASSERT_TRUE(list.Key(VK_RETURN));
  s.Sync();
  EXPECT_EQ(s.Field(kIdTitle), "Alpha");
  EXPECT_EQ(IsDlgButtonChecked(s.main, kIdOrderSong), BST_CHECKED);
  s.Command(kIdNext);
  EXPECT_EQ(s.Field(kIdTitle), "Halo");

  ASSERT_TRUE(list.Key(VK_ESCAPE));  // Esc clears the filter first
  EXPECT_EQ(e2e::ControlText(list.window, kFilter), "");
  EXPECT_EQ(list.Rows(), 5);
  EXPECT_TRUE(IsWindow(list.window));
  EXPECT_TRUE(s.NoBox());
}

// Memory running out while the filter walks a large catalogue: the program built with every
// allocation above 256 KiB failing (VORLAN_SCARCE.EXE) cannot keep the positions of 70,000
// matches. The list says so, keeps the rows it found, and goes on answering, as does the
// program.
TEST(SongList, RunningOutOfMemoryIsShownAndTheProgramGoesOn) {
  constexpr size_t kSongs = 70000;  // more matches than 256 KiB of positions holds
  VorlanSession s;
  ASSERT_TRUE(e2e::WriteSongFile(s.folder.Path(), kSongs, [](size_t i) {
    char artist[16];
    snprintf(artist, sizeof artist, "Artist %05zu", i);
    return e2e::Song(artist, "Song", "Album");
  }));
  ASSERT_TRUE(s.Start("VORLAN_SCARCE.EXE"));
  SongListWindow list = OpenList(s, false);
  ASSERT_NE(list.window, nullptr);
  EXPECT_EQ(list.Status(), "1 of 70,000");

  e2e::SetText(e2e::Control(list.window, kFilter), "a");  // every song matches
  const e2e::MessageBoxInfo box = s.NextBox(60000);
  EXPECT_EQ(box.caption + "|" + box.text, "Song List|Not enough memory to filter the song list.");
  ASSERT_TRUE(s.app->Running());
  s.Answer(box, IDOK);
  EXPECT_TRUE(s.NoBox()) << "told once";
  EXPECT_TRUE(e2e::WaitFor([&] { return list.Status().find(" match") != std::string::npos; }, 5000))
      << "the walk ended: " << list.Status();
  const int found = list.Rows();
  EXPECT_GT(found, 0);
  EXPECT_LT(found, int(kSongs));
  char shown[32];
  snprintf(shown, sizeof shown, "%d,%03d songs match", found / 1000, found % 1000);
  EXPECT_EQ(list.Status(), shown);

  // Still working: a narrower filter walks the whole file, and the form follows the list.
  ASSERT_TRUE(list.Filter("artist 0000"));
  EXPECT_EQ(list.Status(), "10 songs match");
  ASSERT_TRUE(list.Key(VK_TAB));
  ASSERT_TRUE(list.Key(VK_END));
  ASSERT_TRUE(list.Key(VK_RETURN));
  s.Sync();
  EXPECT_EQ(s.Field(kIdArtist), "Artist 00009");
  EXPECT_TRUE(s.NoBox());
  ASSERT_TRUE(e2e::SendKeys(s.main, VK_ESCAPE));
  EXPECT_EQ(s.app->WaitExit(), 0u);
}

TEST(SongList, TheFormsWritesShowInTheOpenList) {
  VorlanSession s;
  ASSERT_TRUE(e2e::WriteSongFile(s.folder.Path(), Catalogue()));
  ASSERT_TRUE(s.Start());
  SongListWindow list = OpenList(s, true);
  ASSERT_NE(list.window, nullptr);
  ASSERT_EQ(list.Column(1)[0], "Yellow");  // anna's song, shown in the form too

  // An edit saved by paging: the open list shows it in its row.
  ASSERT_EQ(s.Field(kIdArtist), "anna");
  e2e::SetText(e2e::Control(s.main, kIdTitle), "Yesterday");
  e2e::PostCommand(s.main, kIdNext);
  e2e::MessageBoxInfo box = s.NextBox();
  ASSERT_EQ(box.caption, "Save Changes");
  s.Answer(box, IDYES);
  list.Sync();
  EXPECT_EQ(e2e::ListCellText(list.List(), 0, 1), "Yesterday");

  // New Record: a row more, at its place in the order.
  e2e::PostCommand(s.main, kCmdNewRecord);
  box = s.NextBox();
  ASSERT_EQ(box.caption, "Confirm CREATE NEW");
  s.Answer(box, IDYES);
  list.Sync();
  EXPECT_EQ(list.Rows(), 6);
  EXPECT_EQ(list.Status(), "1 of 6");
  EXPECT_EQ(list.Column(0).back(), "[New Empty Record]");

  // Enter with edits pending in the form: the form's question first, then the chosen song.
  e2e::SetText(e2e::Control(s.main, kIdTitle), "Changed");
  ASSERT_TRUE(list.Key(VK_TAB));
  ASSERT_TRUE(list.Key(VK_HOME));
  ASSERT_TRUE(list.Key(VK_DOWN));                  // Bert
  PostMessageA(list.window, WM_COMMAND, IDOK, 0);  // Enter, without waiting for the question
  box = s.NextBox();
  ASSERT_EQ(box.caption, "Save Changes");
  s.Answer(box, IDYES);
  list.Sync();
  EXPECT_EQ(s.Field(kIdArtist), "Bert");
  EXPECT_EQ(list.Column(1).back(), "Changed");

  // Filtered: a song the form stores joins the matches at once, and one it changes away
  // leaves them.
  ASSERT_TRUE(list.Filter("yes"));
  EXPECT_EQ(list.Column(1), std::vector<std::string>{"Yesterday"});
  e2e::SetText(e2e::Control(s.main, kIdTitle), "Yes Sir");
  e2e::PostCommand(s.main, kIdNext);
  box = s.NextBox();
  ASSERT_EQ(box.caption, "Save Changes");
  s.Answer(box, IDYES);
  list.Sync();
  std::vector<std::string> titles = list.Column(1);
  std::sort(titles.begin(), titles.end());
  EXPECT_EQ(titles, (std::vector<std::string>{"Yes Sir", "Yesterday"}));
  EXPECT_EQ(list.Status(), "2 songs match");
  ASSERT_TRUE(list.Filter(""));
  // Under Wine the main window, activated again by its question, may stay above the list it
  // owns; the list is raised for its picture.
  SetWindowPos(list.window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  list.Sync();
  e2e::Screenshot(list.window, "song_list_after_edits");

  ASSERT_TRUE(e2e::SendKeys(s.main, VK_ESCAPE));
  EXPECT_EQ(s.app->WaitExit(), 0u);
}

}  // namespace

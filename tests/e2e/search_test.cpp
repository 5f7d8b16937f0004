// End to end: Search > Find on each of the four keys by closest and exact match, the ISRC in
// its displayed form, the not-found path, and the empty Find that only changes the order.
#include <gtest/gtest.h>

#include "app/main_window_ids.h"
#include "app/record_search.h"
#include "tests/e2e/song_files.h"
#include "tests/e2e/vorlan_session.h"

namespace {

using e2e::VorlanSession;

// Artists, titles, albums and codes each sort the three songs differently.
std::vector<app::SongRecord> Catalogue() {
  return {e2e::Song("Adams", "Moonlight", "Skyline", "USABC0500001"),
          e2e::Song("Carter", "Sunset", "Harbor", "GBXYZ0600003"),
          e2e::Song("Evans", "Daybreak", "Meadow", "USAAA0500001")};
}

HWND OpenSearch(VorlanSession& s, int command) {
  s.Command(command);
  return e2e::WaitWindow("Record Search", s.app->Pid(), 5000);
}

bool Checked(HWND window, int id) {
  return SendMessageA(e2e::Control(window, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Types the text, picks the kind of match and presses Find (the clicks are handled in the
// order they were posted).
void Find(HWND dialog, const std::string& text, bool exact) {
  e2e::SetText(e2e::Control(dialog, kIdSearchText), text);
  if (exact) e2e::Click(e2e::Control(dialog, kIdExact));
  e2e::Click(e2e::Control(dialog, IDOK));
}

TEST(Search, ClosestAndExactOnEveryKey) {
  VorlanSession s;
  ASSERT_TRUE(e2e::WriteSongFile(s.folder.Path(), Catalogue()));
  ASSERT_TRUE(s.Start());

  const struct {
    int command;
    int order;
    const char* frame;
    const char* text;
    bool exact;
    const char* artist;  // the song found
  } kSearches[] = {
      {kCmdFindArtist, kIdOrderArtist, "Find Artist", "B", false, "Carter"},     // between two
      {kCmdFindArtist, kIdOrderArtist, "Find Artist", "Zorro", false, "Evans"},  // above all
      {kCmdFindArtist, kIdOrderArtist, "Find Artist", "Adams", true, "Adams"},
      {kCmdFindSong, kIdOrderSong, "Find Song", "N", false, "Carter"},
      {kCmdFindSong, kIdOrderSong, "Find Song", "Moonlight", true, "Adams"},
      {kCmdFindAlbum, kIdOrderAlbum, "Find Album", "I", false, "Evans"},
      {kCmdFindAlbum, kIdOrderAlbum, "Find Album", "Harbor", true, "Carter"},
      {kCmdFindIsrc, kIdOrderIsrc, "Find ISRC", "US", false, "Evans"},
      {kCmdFindIsrc, kIdOrderIsrc, "Find ISRC", "us-abc-05-00001", true, "Adams"},  // as shown
  };
  bool pictured = false;
  for (const auto& f : kSearches) {
    SCOPED_TRACE(std::string(f.frame) + " " + f.text);
    HWND dialog = OpenSearch(s, f.command);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(e2e::ControlText(dialog, kIdSearchFrame), f.frame);
    EXPECT_TRUE(Checked(dialog, kIdClosest));
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), s.main);
    EXPECT_FALSE(IsWindowEnabled(s.main)) << "modal";
    if (!pictured) {
      e2e::SetText(e2e::Control(dialog, kIdSearchText), f.text);
      pictured = e2e::WaitRepainted(dialog) && e2e::Screenshot(dialog, "search_dialog");
    }
    Find(dialog, f.text, f.exact);
    ASSERT_TRUE(s.Closed(dialog));
    EXPECT_EQ(s.Field(kIdArtist), f.artist);
    EXPECT_TRUE(Checked(s.main, f.order)) << "the kind is now the browse order";
  }
  EXPECT_TRUE(pictured);

  // Next goes on from the song found, in the order of its key (ISRC: Carter, Evans, Adams).
  s.Command(kIdNext);
  EXPECT_EQ(s.Field(kIdArtist), "Carter") << "wrapped from the highest code";
  s.Command(kIdNext);
  EXPECT_EQ(s.Field(kIdArtist), "Evans");

  ASSERT_TRUE(e2e::SendKeys(s.main, VK_ESCAPE));
  EXPECT_EQ(s.app->WaitExit(), 0u);
}

TEST(Search, NotFoundEmptyFindAndPendingEdits) {
  VorlanSession s;
  ASSERT_TRUE(e2e::WriteSongFile(s.folder.Path(), Catalogue()));
  ASSERT_TRUE(s.Start());
  ASSERT_EQ(s.Field(kIdArtist), "Adams");
  e2e::SetText(e2e::Control(s.main, kIdProducer), "Pending Edit");

  // An empty Find leaves at once: no save question, the form as it was, only the order new.
  HWND dialog = OpenSearch(s, kCmdFindSong);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(e2e::SendKeys(dialog, VK_ESCAPE));
  EXPECT_TRUE(IsWindow(dialog)) << "Esc does not close the search";
  e2e::Click(e2e::Control(dialog, IDOK));
  ASSERT_TRUE(s.Closed(dialog));
  EXPECT_TRUE(s.NoBox());
  EXPECT_EQ(s.Field(kIdArtist), "Adams");
  EXPECT_EQ(s.Field(kIdProducer), "Pending Edit");
  EXPECT_TRUE(Checked(s.main, kIdOrderSong));
  EXPECT_FALSE(Checked(s.main, kIdOrderArtist));

  // A real search first offers the pending edit (declined here). An exact match needs the
  // whole key: a leading space finds nothing, and the first album in order is shown.
  dialog = OpenSearch(s, kCmdFindAlbum);
  ASSERT_NE(dialog, nullptr);
  Find(dialog, " Meadow", true);
  e2e::MessageBoxInfo save = s.NextBox();
  EXPECT_EQ(save.caption, "Save Changes");
  s.Answer(save, IDNO);
  e2e::MessageBoxInfo none = s.NextBox();
  EXPECT_EQ(none.caption, "No Matchs");
  EXPECT_EQ(none.text, "Match Not Found!");
  EXPECT_FALSE(none.hasIcon);
  s.Answer(none, IDOK);
  EXPECT_TRUE(IsWindow(dialog)) << "the search stays open for another try";
  EXPECT_EQ(e2e::ControlText(dialog, kIdSearchText), "");
  EXPECT_EQ(s.Field(kIdAlbum), "Harbor") << "the first album";
  EXPECT_EQ(s.Field(kIdProducer), "");

  Find(dialog, "Meadow", false);  // still exact from the last try
  ASSERT_TRUE(s.Closed(dialog));
  EXPECT_EQ(s.Field(kIdArtist), "Evans");
  EXPECT_TRUE(s.NoBox());

  ASSERT_TRUE(e2e::SendKeys(s.main, VK_ESCAPE));
  EXPECT_EQ(s.app->WaitExit(), 0u);
  EXPECT_EQ(app::ReadText(e2e::ReadSongFile(s.folder.Path()).at(0), app::field::producer), "");
}

}  // namespace

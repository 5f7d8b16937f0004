// End to end: paging in the four orders, saving or discarding edits, New Record, Del Record,
// leaving with and without the "Save Changes?" question, and About Database.
#include <gtest/gtest.h>

#include "app/main_window_ids.h"
#include "tests/e2e/song_files.h"
#include "tests/e2e/vorlan_session.h"
#include "tests/wine/controls/picture.h"

namespace {

using e2e::VorlanSession;

// Answers "Save Changes?" and checks it is that question.
void AnswerSaveChanges(const VorlanSession& s, int button) {
  e2e::MessageBoxInfo box = s.NextBox();
  ASSERT_NE(box.hwnd, nullptr) << "expected the Save Changes question";
  EXPECT_EQ(box.caption, "Save Changes");
  EXPECT_EQ(box.text, "Changes To Record Made\r\rSave Changes?");
  s.Answer(box, button);
}

TEST(Navigation, NextAndPrevWrapInEveryOrder) {
  VorlanSession s;
  // Each key orders the three songs differently; ISRC codes are ascending in the third order.
  ASSERT_TRUE(
      e2e::WriteSongFile(s.folder.Path(), {e2e::Song("Carla", "Alpha", "Middle", "USAAA0500002"),
                                           e2e::Song("Anna", "Charlie", "Zulu", "USAAA0500003"),
                                           e2e::Song("Bert", "Bravo", "Atlas", "USAAA0500001")}));
  ASSERT_TRUE(s.Start());

  struct Order {
    int option;
    int field;  // the control whose text follows the order
    const char* ascending[3];
  } const kOrders[] = {
      {kIdOrderArtist, kIdArtist, {"Anna", "Bert", "Carla"}},
      {kIdOrderSong, kIdTitle, {"Alpha", "Bravo", "Charlie"}},
      {kIdOrderAlbum, kIdAlbum, {"Atlas", "Middle", "Zulu"}},
      {kIdOrderIsrc, kIdIsrc, {"US-AAA-05-00001", "US-AAA-05-00002", "US-AAA-05-00003"}},
  };
  for (const Order& o : kOrders) {
    SCOPED_TRACE(o.ascending[0]);
    e2e::Click(e2e::Control(s.main, o.option));
    s.Command(kCmdFirst);
    EXPECT_EQ(s.Field(o.field), o.ascending[0]);
    s.Command(kIdNext);
    EXPECT_EQ(s.Field(o.field), o.ascending[1]);
    s.Command(kIdNext);
    EXPECT_EQ(s.Field(o.field), o.ascending[2]);
    s.Command(kIdNext);  // past the last: wraps to the first
    EXPECT_EQ(s.Field(o.field), o.ascending[0]);
    s.Command(kIdPrev);  // before the first: wraps to the last
    EXPECT_EQ(s.Field(o.field), o.ascending[2]);
    s.Command(kCmdBackOne);
    EXPECT_EQ(s.Field(o.field), o.ascending[1]);
  }
  EXPECT_TRUE(s.NoBox()) << "paging unchanged songs asks nothing";
  ASSERT_TRUE(e2e::SendKeys(s.main, VK_ESCAPE));
  EXPECT_EQ(s.app->WaitExit(), 0u);
}

TEST(Navigation, TwoSongsAlternateWithPrevAndNext) {
  VorlanSession s;
  ASSERT_TRUE(
      e2e::WriteSongFile(s.folder.Path(), {e2e::Song("One", "First"), e2e::Song("Two", "Second")}));
  ASSERT_TRUE(s.Start());
  EXPECT_EQ(s.Field(kIdArtist), "One");
  s.Command(kIdPrev);
  EXPECT_EQ(s.Field(kIdArtist), "Two");
  s.Command(kIdPrev);
  EXPECT_EQ(s.Field(kIdArtist), "One");
  s.Command(kIdNext);
  EXPECT_EQ(s.Field(kIdArtist), "Two");
  ASSERT_TRUE(e2e::SendKeys(s.main, VK_ESCAPE));
  EXPECT_EQ(s.app->WaitExit(), 0u);
}

// The notes box as the main window shows it, frame and scroll bar included, once every part
// the program has marked for drawing is drawn.
Picture NotesBoxOnScreen(HWND main) {
  EXPECT_TRUE(e2e::WaitPainted(main));
  RECT window, box;
  GetWindowRect(main, &window);
  GetWindowRect(e2e::Control(main, kIdNotes), &box);
  return CaptureWindow(main).Part(box.left - window.left, box.top - window.top,
                                  box.right - window.left, box.bottom - window.top);
}

// A page step fills the notes box with its drawing suspended and marks it for the next paint:
// drawn then, it must look as it does when its song is the first one shown, with the scroll bar
// enabled for a long note and disabled for a short one.
TEST(Navigation, NotesBoxIsDrawnAfterAStepAsWhenFirstShown) {
  app::SongRecord longNotes = e2e::Song("Anna", "Alpha");
  app::StoreText(longNotes, app::field::notes, "One\r\nTwo\r\nThree\r\nFour\r\nFive\r\nSix");
  app::SongRecord shortNotes = e2e::Song("Bert", "Bravo");
  app::StoreText(shortNotes, app::field::notes, "Only one line");
  // Each song as the first one shown, drawn from scratch.
  Picture shownFirst[2];
  for (int i = 0; i < 2; ++i) {
    VorlanSession s;
    ASSERT_TRUE(e2e::WriteSongFile(s.folder.Path(), {i == 0 ? longNotes : shortNotes}));
    ASSERT_TRUE(s.Start());
    shownFirst[i] = NotesBoxOnScreen(s.main);
    ASSERT_TRUE(e2e::SendKeys(s.main, VK_ESCAPE));
    EXPECT_EQ(s.app->WaitExit(), 0u);
  }
  EXPECT_NE(shownFirst[0].pixels, shownFirst[1].pixels);

  VorlanSession s;
  ASSERT_TRUE(e2e::WriteSongFile(s.folder.Path(), {longNotes, shortNotes}));
  ASSERT_TRUE(s.Start());
  for (int step = 1; step <= 3; ++step) {
    SCOPED_TRACE(step);
    s.Command(kIdNext);
    ASSERT_EQ(s.Field(kIdArtist), step % 2 ? "Bert" : "Anna");
    EXPECT_EQ(NotesBoxOnScreen(s.main).pixels, shownFirst[step % 2].pixels);
  }
  ASSERT_TRUE(e2e::SendKeys(s.main, VK_ESCAPE));
  EXPECT_EQ(s.app->WaitExit(), 0u);
}

TEST(Navigation, EditsAreSavedOnYesAndDiscardedOnNo) {
  VorlanSession s;
  // The label field once held a longer text: old bytes follow its terminator.
  app::SongRecord first = e2e::Song("Anna", "Alpha");
  app::StoreText(first, app::field::label, "Longer Label Name");
  app::StoreText(first, app::field::label, "Short");
  ASSERT_TRUE(e2e::WriteSongFile(s.folder.Path(), {first, e2e::Song("Bert", "Bravo")}));
  ASSERT_TRUE(s.Start());

  s.Command(kIdNext);
  s.Command(kIdNext);
  EXPECT_TRUE(s.NoBox()) << "an unchanged song with old bytes asks nothing";
  ASSERT_EQ(s.Field(kIdArtist), "Anna");

  e2e::SetText(e2e::Control(s.main, kIdProducer), "Kept Producer");
  e2e::SetText(e2e::Control(s.main, kIdCopyright), "(c) 2005 Anna");
  s.Command(kIdNext);
  AnswerSaveChanges(s, IDYES);
  EXPECT_EQ(s.Field(kIdArtist), "Bert");

  e2e::SetText(e2e::Control(s.main, kIdProducer), "Dropped Producer");
  s.Command(kIdNext);
  AnswerSaveChanges(s, IDNO);
  EXPECT_EQ(s.Field(kIdArtist), "Anna");
  EXPECT_EQ(s.Field(kIdCopyright), "\xA9 2005 Anna");
  EXPECT_TRUE(s.NoBox());

  ASSERT_TRUE(e2e::SendKeys(s.main, VK_ESCAPE));
  ASSERT_EQ(s.app->WaitExit(), 0u);
  auto songs = e2e::ReadSongFile(s.folder.Path());
  ASSERT_EQ(songs.size(), 2u);
  EXPECT_EQ(app::ReadText(songs[0], app::field::producer), "Kept Producer");
  EXPECT_EQ(app::ReadText(songs[0], app::field::copyright), "\xA9 2005 Anna");
  EXPECT_EQ(app::ReadText(songs[1], app::field::producer), "");
}

// A code another song already has (as the song file compares codes: here typed in lower case)
// is asked about before it is stored: No keeps the form as it is with the ISRC box focused and
// stays on the song; Yes stores it and moves on.
TEST(Navigation, ACodeUsedTwiceIsAskedAboutFirst) {
  VorlanSession s;
  ASSERT_TRUE(
      e2e::WriteSongFile(s.folder.Path(), {e2e::Song("Anna", "Alpha", "Atlas", "USAAA0500001"),
                                           e2e::Song("Bert", "Bravo", "Bolt", "USAAA0500002")}));
  ASSERT_TRUE(s.Start());
  ASSERT_EQ(s.Field(kIdArtist), "Anna");
  e2e::SetText(e2e::Control(s.main, kIdIsrc), "us-aaa-05-00002");
  for (int answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer == IDNO ? "No" : "Yes");
    s.Command(kIdNext);
    AnswerSaveChanges(s, IDYES);
    e2e::MessageBoxInfo box = s.NextBox();
    ASSERT_NE(box.hwnd, nullptr) << "expected the duplicate question";
    EXPECT_EQ(box.caption, "Duplicate ISRC!");
    EXPECT_EQ(box.text, "ISRC usaaa0500002 is already used by Bert - Bravo.\rSave anyway?");
    if (answer == IDNO) e2e::Screenshot(box.hwnd, "duplicate_isrc");
    s.Answer(box, answer);
    if (answer == IDNO) {
      EXPECT_EQ(s.Field(kIdArtist), "Anna");
      EXPECT_EQ(s.Field(kIdIsrc), "us-aaa-05-00002");
      GUITHREADINFO gui{};
      gui.cbSize = sizeof gui;
      ASSERT_TRUE(GetGUIThreadInfo(GetWindowThreadProcessId(s.main, nullptr), &gui));
      EXPECT_EQ(gui.hwndFocus, e2e::Control(s.main, kIdIsrc));
    }
  }
  EXPECT_EQ(s.Field(kIdArtist), "Bert");
  ASSERT_TRUE(e2e::SendKeys(s.main, VK_ESCAPE));
  ASSERT_EQ(s.app->WaitExit(), 0u);
  const auto songs = e2e::ReadSongFile(s.folder.Path());
  ASSERT_EQ(songs.size(), 2u);
  EXPECT_EQ(e2e::Trimmed(songs[0], app::field::artist), "Anna");
  EXPECT_EQ(e2e::Trimmed(songs[0], app::field::isrc), "usaaa0500002");
}

TEST(Navigation, EscLeavesWithoutAskingButExitAndCloseBoxAsk) {
  {
    VorlanSession s;
    ASSERT_TRUE(s.Start());
    e2e::SetText(e2e::Control(s.main, kIdArtist), "Edited");
    ASSERT_TRUE(e2e::SendKeys(s.main, VK_ESCAPE));
    EXPECT_EQ(s.app->WaitExit(5000), 0u) << "Esc leaves at once";
    EXPECT_EQ(e2e::Trimmed(e2e::ReadSongFile(s.folder.Path()).at(0), app::field::artist),
              "[New Empty Record]");
  }
  {
    VorlanSession s;
    ASSERT_TRUE(s.Start());
    e2e::SetText(e2e::Control(s.main, kIdArtist), "By Exit");
    s.Command(kCmdExit);
    AnswerSaveChanges(s, IDYES);
    EXPECT_EQ(s.app->WaitExit(), 0u);
    EXPECT_EQ(e2e::Trimmed(e2e::ReadSongFile(s.folder.Path()).at(0), app::field::artist),
              "By Exit");
  }
  {
    VorlanSession s;
    ASSERT_TRUE(s.Start());
    e2e::SetText(e2e::Control(s.main, kIdArtist), "By Close Box");
    PostMessageA(s.main, WM_SYSCOMMAND, SC_CLOSE, 0);
    AnswerSaveChanges(s, IDYES);
    EXPECT_EQ(s.app->WaitExit(), 0u);
    EXPECT_EQ(e2e::Trimmed(e2e::ReadSongFile(s.folder.Path()).at(0), app::field::artist),
              "By Close Box");
  }
}

TEST(Records, NewRecordReusesEmptyOneAndDeletingTheLastLeavesTemplate) {
  VorlanSession s;
  ASSERT_TRUE(e2e::WriteSongFile(
      s.folder.Path(), {e2e::Song("Anna", "Alpha"), e2e::Song("Bert", "[New Empty Record]")}));
  ASSERT_TRUE(s.Start());

  s.Command(kCmdNewRecord);
  e2e::MessageBoxInfo ask = s.NextBox();
  EXPECT_EQ(ask.caption, "Confirm CREATE NEW");
  EXPECT_EQ(ask.text, "Create a new record?");
  s.Answer(ask, IDYES);
  EXPECT_EQ(s.Field(kIdArtist), "Bert") << "the existing empty record (by title) is shown";

  // Delete both songs: the second delete turns the last one into the empty template.
  for (int i = 0; i < 2; ++i) {
    s.Command(kCmdDelRecord);
    e2e::MessageBoxInfo del = s.NextBox();
    EXPECT_EQ(del.caption, "Confirm DELETE");
    EXPECT_EQ(del.text,
              "Deleting Records is usually not recommended.  Especially if\ryou have already "
              "assigned an ISRC to the entry.\r\rReally Delete Current Record?");
    s.Answer(del, IDYES);
  }
  EXPECT_EQ(s.Field(kIdArtist), "[New Empty Record]");

  s.Command(kCmdAboutDatabase);
  e2e::MessageBoxInfo info = s.NextBox();
  EXPECT_EQ(info.caption, "DB File Info");
  EXPECT_NE(info.text.find("\rRecord Count = 1\r"), std::string::npos) << info.text;
  EXPECT_EQ(info.text.rfind("DB File Size = ", 0), 0u) << info.text;
  EXPECT_EQ(info.text.find("*error*"), std::string::npos) << info.text;
  EXPECT_FALSE(info.hasIcon);
  s.Answer(info, IDOK);

  ASSERT_TRUE(e2e::SendKeys(s.main, VK_ESCAPE));
  ASSERT_EQ(s.app->WaitExit(), 0u);
  auto songs = e2e::ReadSongFile(s.folder.Path());
  ASSERT_EQ(songs.size(), 1u);
  EXPECT_EQ(e2e::Trimmed(songs[0], app::field::title), "[New Empty Record]");
}

}  // namespace

// End to end with two copies of the program, each in a program folder of its own, on one
// catalogue of the test server: a save over the other user's save asks "Song Changed!" and
// Cancel, Yes and No each leave the server and the form as they say; a save of a song the
// other deleted asks "Song Deleted!" with Yes and No; both press Assign and get two different
// codes, each stored with its song at once.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/core/song_record.h"
#include "app/main_window_ids.h"
#include "tests/e2e/server/server_session.h"
#include "tests/e2e/settings_file.h"
#include "tests/e2e/song_files.h"
#include "tests/e2e/vorlan_session.h"

namespace {

using e2e::VorlanSession;

constexpr char kDatabase[] = "vorlan_e2e_users";

// The songs of the server whose artist is `artist`.
std::vector<app::SongRecord> Stored(const std::string& artist) {
  std::vector<app::SongRecord> found;
  for (const app::SongRecord& song : e2e::PgSongs(kDatabase)) {
    if (e2e::Trimmed(song, app::field::artist) == artist) found.push_back(song);
  }
  return found;
}

std::string StoredStudio(const std::string& artist) {
  const std::vector<app::SongRecord> songs = Stored(artist);
  EXPECT_EQ(songs.size(), 1u) << artist;
  return songs.empty() ? "" : app::ReadText(songs[0], app::field::studio);
}

// The box that follows the form's save: its caption and text are checked, the box answered.
e2e::MessageBoxInfo ExpectBox(const VorlanSession& s, const std::string& caption,
                              const std::string& text) {
  const e2e::MessageBoxInfo box = s.NextBox(15000);
  EXPECT_EQ(box.caption, caption) << box.text;
  EXPECT_EQ(box.text, text);
  EXPECT_TRUE(box.hasIcon);
  return box;
}

const char kChangedText[] =
    "Another user saved this song after you opened it.\r"
    "Yes: show their version. No: save yours over it. Cancel: keep editing.";
const char kDeletedText[] = "Another user deleted this song.\rSave it again as a new song?";

class TwoUsers : public ::testing::Test {
 protected:
  void SetUp() override {
    if (e2e::PgEnv("VORLAN_PG_PORT").empty()) GTEST_SKIP() << "no PostgreSQL server given";
    ASSERT_NO_FATAL_FAILURE(e2e::PgFreshDatabase(kDatabase));
    ASSERT_NO_FATAL_FAILURE(e2e::PgStore(kDatabase, {e2e::Song("Abba", "Waterloo", "", ""),
                                                     e2e::Song("Beatles", "Help", "", ""),
                                                     e2e::Song("Cher", "Believe", "", "")}));
    for (VorlanSession* s : {&anna_, &ben_}) {
      ASSERT_TRUE(e2e::WriteServerSetup(s->folder.Path(), kDatabase, true));
      ASSERT_TRUE(e2e::WriteSettings(s->folder.Path(), "us   United States", "XYZ", "Night Owl"));
      ASSERT_TRUE(e2e::StartOnServer(*s));
      EXPECT_EQ(s->Field(kIdArtist), "Abba");
    }
  }
  void TearDown() override {
    for (VorlanSession* s : {&anna_, &ben_}) {
      if (!s->main) continue;
      ASSERT_TRUE(s->NoBox());
      ASSERT_TRUE(e2e::SendKeys(s->main, VK_ESCAPE));
      EXPECT_EQ(s->app->WaitExit(), 0u);
    }
  }
  // Edits the studio and pages on, answering "Save Changes" with Yes.
  void EditStudioAndMove(const VorlanSession& s, const std::string& studio, int move) {
    e2e::SetText(e2e::Control(s.main, kIdStudio), studio);
    s.Command(move);
    ASSERT_NO_FATAL_FAILURE(e2e::AnswerSaveChanges(s));
  }
  VorlanSession anna_, ben_;
};

TEST_F(TwoUsers, ASaveOverTheOtherUsersSaveOrDeletionAsksAndDoesWhatTheAnswerSays) {
  ASSERT_NO_FATAL_FAILURE(EditStudioAndMove(anna_, "Anna 1", kIdNext));
  EXPECT_EQ(StoredStudio("Abba"), "Anna 1");

  // Cancel: nothing written, Ben keeps his edit on Abba.
  ASSERT_NO_FATAL_FAILURE(EditStudioAndMove(ben_, "Ben 1", kIdNext));
  e2e::MessageBoxInfo box = ExpectBox(ben_, "Song Changed!", kChangedText);
  EXPECT_TRUE(e2e::Screenshot(box.hwnd, "song_changed"));
  ben_.Answer(box, IDCANCEL);
  EXPECT_EQ(ben_.Field(kIdArtist), "Abba");
  EXPECT_EQ(ben_.Field(kIdStudio), "Ben 1");
  EXPECT_EQ(StoredStudio("Abba"), "Anna 1");

  // Yes, at the next save, which asks again: Anna's version shown, Ben's edit gone.
  ben_.Command(kIdNext);
  ASSERT_NO_FATAL_FAILURE(e2e::AnswerSaveChanges(ben_));
  ben_.Answer(ExpectBox(ben_, "Song Changed!", kChangedText), IDYES);
  EXPECT_EQ(ben_.Field(kIdArtist), "Abba");
  EXPECT_EQ(ben_.Field(kIdStudio), "Anna 1");
  EXPECT_EQ(StoredStudio("Abba"), "Anna 1");

  // No: Anna saves again, Ben's save goes over it and he pages on.
  anna_.Command(kIdPrev);
  EXPECT_EQ(anna_.Field(kIdArtist), "Abba");
  ASSERT_NO_FATAL_FAILURE(EditStudioAndMove(anna_, "Anna 2", kIdNext));
  ASSERT_NO_FATAL_FAILURE(EditStudioAndMove(ben_, "Ben 2", kIdNext));
  ben_.Answer(ExpectBox(ben_, "Song Changed!", kChangedText), IDNO);
  EXPECT_EQ(ben_.Field(kIdArtist), "Beatles");
  EXPECT_EQ(StoredStudio("Abba"), "Ben 2");

  // Anna deletes Cher while Ben edits it: Yes stores Ben's song again, and he pages on.
  anna_.Command(kIdNext);
  ben_.Command(kIdNext);
  ASSERT_EQ(anna_.Field(kIdArtist), "Cher");
  ASSERT_EQ(ben_.Field(kIdArtist), "Cher");
  anna_.Command(kCmdDelRecord);
  e2e::MessageBoxInfo confirm = anna_.NextBox();
  ASSERT_EQ(confirm.caption, "Confirm DELETE");
  anna_.Answer(confirm, IDYES);
  EXPECT_TRUE(Stored("Cher").empty());
  ASSERT_NO_FATAL_FAILURE(EditStudioAndMove(ben_, "Ben 3", kIdPrev));
  ben_.Answer(ExpectBox(ben_, "Song Deleted!", kDeletedText), IDYES);
  EXPECT_EQ(ben_.Field(kIdArtist), "Beatles");
  EXPECT_EQ(StoredStudio("Cher"), "Ben 3");

  // Deleted again: No drops Ben's edit and shows the first song of the order.
  ben_.Command(kIdNext);
  ASSERT_EQ(ben_.Field(kIdArtist), "Cher");
  anna_.Command(kCmdLast);
  ASSERT_EQ(anna_.Field(kIdArtist), "Cher");
  anna_.Command(kCmdDelRecord);
  anna_.Answer(anna_.NextBox(), IDYES);
  ASSERT_NO_FATAL_FAILURE(EditStudioAndMove(ben_, "Ben 4", kIdNext));
  ben_.Answer(ExpectBox(ben_, "Song Deleted!", kDeletedText), IDNO);
  EXPECT_EQ(ben_.Field(kIdArtist), "Abba");
  EXPECT_EQ(ben_.Field(kIdStudio), "Ben 2");
  EXPECT_TRUE(Stored("Cher").empty());
  EXPECT_EQ(e2e::PgSongs(kDatabase).size(), 2u);
}

TEST_F(TwoUsers, BothAssignAndGetTwoDifferentCodesEachStoredAtOnce) {
  anna_.Command(kIdNext);
  ben_.Command(kIdNext);
  ben_.Command(kIdNext);
  ASSERT_EQ(anna_.Field(kIdArtist), "Beatles");
  ASSERT_EQ(ben_.Field(kIdArtist), "Cher");
  anna_.Command(kIdAssign);
  ben_.Command(kIdAssign);
  const std::string annas = anna_.Field(kIdIsrc), bens = ben_.Field(kIdIsrc);
  EXPECT_EQ(annas.rfind("US-XYZ-", 0), 0u) << annas;
  EXPECT_EQ(annas.substr(annas.size() < 5 ? 0 : annas.size() - 5), "00001") << annas;
  EXPECT_EQ(bens.substr(0, 10), annas.substr(0, 10)) << bens;
  EXPECT_EQ(bens.substr(bens.size() < 5 ? 0 : bens.size() - 5), "00002")
      << "Ben's code follows the one Anna stored a moment ago: " << bens;
  // Stored with their songs at once: paging on asks nothing.
  const struct {
    const VorlanSession& s;
    const char* artist;
    std::string code;
  } kGiven[] = {{anna_, "Beatles", annas}, {ben_, "Cher", bens}};
  for (const auto& g : kGiven) {
    const std::vector<app::SongRecord> song = Stored(g.artist);
    ASSERT_EQ(song.size(), 1u);
    std::string code = g.code;
    code.erase(std::remove(code.begin(), code.end(), '-'), code.end());
    EXPECT_EQ(app::ReadFixed(song[0], app::field::isrc), code);
    EXPECT_EQ(app::ReadText(song[0], app::field::label), "Night Owl");
    EXPECT_TRUE(app::IsIsrcAutoGenerated(song[0]));
    g.s.Command(kIdNext);
    EXPECT_TRUE(g.s.NoBox()) << g.artist;
  }
}

}  // namespace

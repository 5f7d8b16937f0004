// End to end: the Assign button with bad settings, with the designations of a year used up,
// and giving two songs their codes: the form's ISRC, Previous ISRC, notes and label, a second
// press that changes nothing, and what the song file holds once the song is saved.
#include <gtest/gtest.h>

#include "app/main_window_ids.h"
#include "tests/e2e/settings_file.h"
#include "tests/e2e/song_files.h"
#include "tests/e2e/vorlan_session.h"

namespace {

using e2e::VorlanSession;

// The four controls Assign may change, as the form shows them.
struct AssignFields {
  std::string isrc, prevIsrc, notes, label;
  bool operator==(const AssignFields&) const = default;
};

AssignFields Read(const VorlanSession& s) {
  return {s.Field(kIdIsrc), s.Field(kIdPrevIsrc), s.Field(kIdNotes), s.Field(kIdLabel)};
}

void PrintTo(const AssignFields& f, std::ostream* os) {
  *os << "{" << f.isrc << " | " << f.prevIsrc << " | " << f.notes << " | " << f.label << "}";
}

TEST(Assign, RefusalsChangeNothingAndCodesFollowTheRegistrantsLatest) {
  const std::string yy = e2e::TwoDigitYear();
  VorlanSession s;
  const std::string folder = s.folder.Path();
  app::SongRecord alpha = e2e::Song("Alpha", "Own Song", "First Album", "USABC0400007");
  app::StoreFixed(alpha, app::field::prevIsrc, "USABC0300002");
  app::StoreText(alpha, app::field::notes, "Old notes");
  ASSERT_TRUE(e2e::WriteSongFile(
      folder, {alpha, e2e::Song("Beta", "Latest Of ABC", "", "USABC" + yy + "00041"),
               // Registrant XYZ has issued its last designation this year (under GB).
               e2e::Song("Gamma", "Last Of XYZ", "", "GBXYZ" + yy + "99999")}));
  ASSERT_TRUE(s.Start());
  ASSERT_EQ(s.Field(kIdArtist), "Alpha");
  e2e::SetText(e2e::Control(s.main, kIdProducer), "Typed Producer");  // an edit Assign keeps
  const AssignFields shown{"US-ABC-04-00007", "US-ABC-03-00002", "Old notes", ""};
  ASSERT_EQ(Read(s), shown);

  const struct {
    bool writeSettings;
    const char* code;
    const char* label;
    const char* caption;
    const char* text;
  } kRefusals[] = {
      {false, "", "", "Bad Setup Info", "Invalid Setup Information, Cannot Generate Code!"},
      {true, "AB", "Night Owl Records", "Bad Setup Info",
       "Invalid Setup Information, Cannot Generate Code!"},
      {true, "ABC", "", "Bad Setup Info", "Invalid Setup Information, Cannot Generate Code!"},
      {true, "xyz", "Night Owl Records", "No Codes Left",
       "Designation 99999 Of This Registrant And Year Is Already Issued, Cannot Generate Code!"},
  };
  for (const auto& r : kRefusals) {
    SCOPED_TRACE(std::string(r.code) + "/" + r.label);
    if (r.writeSettings) {
      ASSERT_TRUE(e2e::WriteSettings(folder, "us United States", r.code, r.label));
    }
    s.Command(kIdAssign, 0);
    e2e::MessageBoxInfo box = s.NextBox();
    EXPECT_EQ(box.caption, r.caption);
    EXPECT_EQ(box.text, r.text);
    EXPECT_TRUE(box.hasIcon);
    e2e::Answer(box, IDOK);
    ASSERT_TRUE(e2e::WaitGone(box.hwnd, 5000));
    e2e::Settle(300);
    EXPECT_EQ(Read(s), shown);
  }

  // The latest ABC code is Beta's 00041 of this year; Alpha's full previous code goes to the
  // notes, its current code to Previous ISRC. The registrant setting may be lower case.
  ASSERT_TRUE(e2e::WriteSettings(folder, "us United States", "abc", "Night Owl Records"));
  const AssignFields assigned{"US-ABC-" + yy + "-00042", "US-ABC-04-00007",
                              "Prev ISRC: US-ABC-03-00002\r\nOld notes", "Night Owl Records"};
  s.Command(kIdAssign);
  EXPECT_EQ(Read(s), assigned);
  EXPECT_EQ(s.Field(kIdProducer), "Typed Producer");
  s.Command(kIdAssign);
  EXPECT_EQ(Read(s), assigned) << "the same code again changes nothing";
  EXPECT_TRUE(s.NoBoxWithin(300));

  s.Command(kIdNext, 0);
  e2e::MessageBoxInfo save = s.NextBox();
  ASSERT_EQ(save.caption, "Save Changes");
  e2e::Answer(save, IDYES);
  ASSERT_TRUE(e2e::WaitGone(save.hwnd, 5000));
  e2e::Settle(300);
  ASSERT_EQ(s.Field(kIdArtist), "Beta");

  // Alpha's stored 00042 is now the latest; Beta has no previous code, so no notes line. The
  // country comes from the setting, upper-cased.
  ASSERT_TRUE(e2e::WriteSettings(folder, "gb  United Kingdom", "ABC", "Night Owl Records"));
  s.Command(kIdAssign);
  EXPECT_EQ(Read(s), (AssignFields{"GB-ABC-" + yy + "-00043", "US-ABC-" + yy + "-00041", "",
                                   "Night Owl Records"}));

  e2e::SendKeys(s.main, VK_ESCAPE);  // leaves without saving Beta
  ASSERT_EQ(s.app->WaitExit(), 0u);
  auto songs = e2e::ReadSongFile(folder);
  ASSERT_EQ(songs.size(), 3u);
  const app::SongRecord& stored = songs[0];
  EXPECT_EQ(app::ReadFixed(stored, app::field::isrc), "USABC" + yy + "00042");
  EXPECT_EQ(app::ReadFixed(stored, app::field::prevIsrc), "USABC0400007");
  EXPECT_EQ(app::ReadText(stored, app::field::notes), "Prev ISRC: US-ABC-03-00002\r\nOld notes");
  EXPECT_EQ(app::ReadText(stored, app::field::label), "Night Owl Records");
  EXPECT_EQ(app::ReadText(stored, app::field::producer), "Typed Producer");
  EXPECT_TRUE(app::IsIsrcAutoGenerated(stored));
  EXPECT_EQ(app::ReadFixed(songs[1], app::field::isrc), "USABC" + yy + "00041");
  EXPECT_FALSE(app::IsIsrcAutoGenerated(songs[1]));
}

}  // namespace

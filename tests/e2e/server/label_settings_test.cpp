// End to end on a real PostgreSQL server, two program folders with their own VORLAN.INI on one
// catalogue: the registrant saved in Setup on one computer is what Setup shows and Assign uses
// on the other (whose own INI names another); the catalogue took the first computer's INI
// values when it had none. Help > About Database shows songs another person adds while it is
// open.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/core/song_record.h"
#include "app/core/song_server_layout.h"
#include "app/main_window_ids.h"
#include "app/setup_dialog.h"
#include "recman/recman_ops.h"
#include "server/server_store.h"
#include "tests/e2e/server/server_session.h"
#include "tests/e2e/settings_file.h"
#include "tests/e2e/song_files.h"

namespace {

using e2e::VorlanSession;

constexpr char kDatabase[] = "vorlan_e2e_label";

class SharedCatalogue : public ::testing::Test {
 protected:
  void SetUp() override {
    if (e2e::PgEnv("VORLAN_PG_PORT").empty()) GTEST_SKIP() << "no PostgreSQL server given";
    ASSERT_NO_FATAL_FAILURE(e2e::PgFreshDatabase(kDatabase));
    ASSERT_EQ(other_.Connect(), 0) << other_.LastReason();
    handle_ = other_.Open(rm::kModeReadWrite);
    ASSERT_GT(handle_, 0);
  }
  // A song stored by somebody else's program.
  void AddSong(const char* artist, const char* isrc) {
    app::SongRecord song = e2e::Song(artist, "Title", "Album", isrc);
    ASSERT_EQ(other_.Op(rm::kInsert, handle_, song.bytes, app::kSongRecordSize, nullptr, 0, 0),
              rm::kOk)
        << other_.LastReason();
  }
  srv::ServerStore other_{e2e::PgServer(kDatabase), app::SongServerLayout()};
  int handle_ = 0;
};

HWND OpenSetup(const VorlanSession& s) {
  s.Command(kCmdSetup);
  return e2e::WaitWindow("Vorlan Setup", s.app->Pid(), 10000);
}

void Quit(VorlanSession& s) {
  ASSERT_TRUE(e2e::SendKeys(s.main, VK_ESCAPE));
  EXPECT_EQ(s.app->WaitExit(), 0u);
}

TEST_F(SharedCatalogue, RegistrantSavedInSetupIsEverybodys) {
  ASSERT_NO_FATAL_FAILURE(AddSong("Nocode", ""));
  // Anna's computer connects first: the catalogue takes her INI's values.
  VorlanSession anna;
  ASSERT_TRUE(e2e::WriteServerSetup(anna.folder.Path(), kDatabase, true));
  ASSERT_TRUE(e2e::WriteSettings(anna.folder.Path(), "us   United States", "AAA", "Anna Label"));
  ASSERT_TRUE(e2e::StartOnServer(anna));
  HWND setup = OpenSetup(anna);
  ASSERT_NE(setup, nullptr);
  EXPECT_EQ(e2e::ControlText(setup, kIdCode), "AAA");
  e2e::SetText(e2e::Control(setup, kIdCode), "QRS");
  e2e::SetText(e2e::Control(setup, kIdName), "Shared Label");
  EXPECT_TRUE(e2e::WaitRepainted(setup) && e2e::Screenshot(setup, "setup_shared_registrant"));
  e2e::PostCommand(setup, IDOK);
  ASSERT_TRUE(anna.Closed(setup));
  EXPECT_TRUE(anna.NoBox());
  ASSERT_NO_FATAL_FAILURE(Quit(anna));

  // Ben's computer names another registrant in its own INI; the catalogue's is the one shown
  // and used.
  VorlanSession ben;
  ASSERT_TRUE(e2e::WriteServerSetup(ben.folder.Path(), kDatabase, true));
  ASSERT_TRUE(e2e::WriteSettings(ben.folder.Path(), "gb   United Kingdom", "ZZZ", "Ben Label"));
  ASSERT_TRUE(e2e::StartOnServer(ben));
  setup = OpenSetup(ben);
  ASSERT_NE(setup, nullptr);
  EXPECT_EQ(e2e::ControlText(setup, kIdCode), "QRS");
  EXPECT_EQ(e2e::ControlText(setup, kIdName), "Shared Label");
  e2e::PostCommand(setup, IDCANCEL);
  ASSERT_TRUE(ben.Closed(setup));
  EXPECT_EQ(ben.Field(kIdArtist), "Nocode");
  ben.Command(kIdAssign);
  const std::string assigned = ben.Field(kIdIsrc);
  EXPECT_EQ(assigned.rfind("US-QRS-" + e2e::TwoDigitYear(), 0), 0u) << assigned;
  ASSERT_NO_FATAL_FAILURE(Quit(ben));
  EXPECT_EQ(e2e::IniValue(ben.folder.Path(), "ISRC_Code"), "ZZZ")
      << "the person's own INI is not where a server catalogue's settings go";
}

TEST_F(SharedCatalogue, DatabaseInformationShowsOtherPeoplesSongsWhileOpen) {
  ASSERT_NO_FATAL_FAILURE(AddSong("First", ""));
  VorlanSession s;
  ASSERT_TRUE(e2e::WriteServerSetup(s.folder.Path(), kDatabase, true));
  ASSERT_TRUE(e2e::StartOnServer(s));
  s.Command(kCmdAboutDatabase);
  const e2e::MessageBoxInfo info = s.NextBox();
  EXPECT_NE(info.text.find("Record Count = 1"), std::string::npos) << info.text;
  ASSERT_NO_FATAL_FAILURE(AddSong("Second", ""));
  ASSERT_NO_FATAL_FAILURE(AddSong("Third", ""));
  auto shown = [&] { return e2e::ControlText(info.hwnd, 0xFFFF); };
  EXPECT_TRUE(e2e::WaitFor([&] { return shown().find("Record Count = 3") != std::string::npos; },
                           10000))
      << shown();
  // A deletion shows too.
  app::SongRecord first{};
  ASSERT_EQ(other_.Op(rm::kGetFirst, handle_, first.bytes, app::kSongRecordSize, nullptr, 0, 1),
            rm::kOk);
  ASSERT_EQ(other_.Op(rm::kDelete, handle_, first.bytes, app::kSongRecordSize, nullptr, 0, 0),
            rm::kOk)
      << other_.LastReason();
  EXPECT_TRUE(e2e::WaitFor([&] { return shown().find("Record Count = 2") != std::string::npos; },
                           10000))
      << shown();
  s.Answer(info, IDOK);
  ASSERT_NO_FATAL_FAILURE(Quit(s));
}

}  // namespace

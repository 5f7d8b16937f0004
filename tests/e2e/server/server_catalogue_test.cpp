// End to end on a real PostgreSQL server (the one ./test starts, named by VORLAN_PG_*): Setup
// choosing the server with Test Connection, a song file copied to the server, start-up against
// it with the Connect box, paging, an edit saved, Assign, an export, the server refusing
// connections in the middle of work (a clear message, the edits kept, work going on once it
// takes them again), the songs copied back to a song file with every byte equal, and an open
// Song List showing what another user adds, changes and deletes.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/song_record.h"
#include "app/main_window_ids.h"
#include "app/server_dialogs.h"
#include "app/core/song_server_layout.h"
#include "app/setup_dialog.h"
#include "recman/recman_ops.h"
#include "server/odbc_connection.h"
#include "server/server_store.h"
#include "tests/e2e/server/server_session.h"
#include "tests/e2e/settings_file.h"
#include "tests/e2e/server/server_session.h"
#include "tests/e2e/song_files.h"
#include "tests/e2e/vorlan_session.h"
#include "tests/native/server/pg_environment.h"

namespace {

using e2e::VorlanSession;

constexpr char kDatabase[] = "vorlan_e2e";
constexpr int kSongListFilter = 101;  // the Song List's filter box
constexpr int kSongListView = 102;    // the Song List's list view

std::string Env(const char* name) { return e2e::PgEnv(name); }
srv::ConnectionSettings Server(const std::string& database) { return e2e::PgServer(database); }
void Admin(const std::vector<std::string>& statements) {
  std::string why;
  ASSERT_TRUE(e2e::PgAdmin(statements, &why)) << why;
}

std::vector<app::SongRecord> ServerSongs() { return e2e::PgSongs(kDatabase); }

void WriteServerSetup(const std::string& folder, bool useServer) {
  ASSERT_TRUE(e2e::WriteServerSetup(folder, kDatabase, useServer));
}

void AnswerConnectBox(VorlanSession& s, bool screenshot = false) {
  ASSERT_TRUE(e2e::AnswerConnectBox(s.app->Pid(), screenshot));
}

// True when `text` drawn as a left-aligned static draws it (word-wrapped, in the dialogs' font,
// 8-point MS Sans Serif) fits inside `control`.
bool WholeInItsBox(HWND control, const std::string& text) {
  RECT box;
  GetClientRect(control, &box);
  HDC dc = GetDC(control);
  HFONT font = CreateFontA(-MulDiv(8, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL,
                           FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "MS Sans Serif");
  HGDIOBJ old = SelectObject(dc, font);
  RECT need = {0, 0, box.right, 0};
  DrawTextA(dc, text.c_str(), -1, &need, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(control, dc);
  return need.bottom <= box.bottom && need.right <= box.right;
}

using e2e::AnswerSaveChanges;

class ServerCatalogue : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Env("VORLAN_PG_PORT").empty()) GTEST_SKIP() << "no PostgreSQL server given";
    ASSERT_NO_FATAL_FAILURE(e2e::PgFreshDatabase(kDatabase));
  }
  void TearDown() override {
    if (!Env("VORLAN_PG_PORT").empty()) {
      Admin({std::string("ALTER DATABASE ") + kDatabase + " ALLOW_CONNECTIONS true"});
    }
  }
};

TEST_F(ServerCatalogue, SetupChoosesTheServerAndTestConnectionSaysWhatItAnswered) {
  VorlanSession s;
  ASSERT_TRUE(s.Start());
  s.Command(kCmdSetup);
  HWND dialog = e2e::WaitWindow("Vorlan Setup", s.app->Pid(), 5000);
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(IsWindowEnabled(e2e::Control(dialog, kIdServer))) << "the song file is the default";
  EXPECT_EQ(e2e::ControlText(dialog, kIdDriver), "PostgreSQL Unicode");
  e2e::Click(e2e::Control(dialog, kIdServerHome));
  ASSERT_TRUE(s.Sync());
  EXPECT_TRUE(IsWindowEnabled(e2e::Control(dialog, kIdServer)));

  const srv::ConnectionSettings c = Server(kDatabase);
  // Encryption is on for a server elsewhere and off for this computer, until the user sets it.
  e2e::SetText(e2e::Control(dialog, kIdServer), "db.label.example");
  EXPECT_EQ(IsDlgButtonChecked(dialog, kIdEncrypt), BST_CHECKED);
  e2e::SetText(e2e::Control(dialog, kIdServer), c.server);
  EXPECT_EQ(IsDlgButtonChecked(dialog, kIdEncrypt), BST_UNCHECKED);
  e2e::SetText(e2e::Control(dialog, kIdPort), std::to_string(c.port));
  e2e::SetText(e2e::Control(dialog, kIdDatabase), c.database);
  e2e::SetText(e2e::Control(dialog, kIdUser), c.user);

  // Every answer of Test Connection, each whole in its box and never with the password, in the
  // order a user may meet them; a picture of each.
  const std::optional<srv::ConnectionSettings> tls = srvtest::TlsPgSettings();
  ASSERT_TRUE(tls) << "no server demanding TLS: run through scripts/with_pg.sh --tls or ./test";
  const std::string noRightsPassword = "No-Rights-e2e-7";
  {
    srv::OdbcConnection db;
    ASSERT_EQ(db.Connect(Server(Env("VORLAN_PG_DATABASE"))), 0) << db.reason();
    ASSERT_EQ(db.RunText("DROP ROLE IF EXISTS e2e_no_rights; CREATE ROLE e2e_no_rights LOGIN "
                         "PASSWORD '" + noRightsPassword + "'"),
              0)
        << srv::WithoutSecret(db.reason(), noRightsPassword);
  }
  const struct {
    const char* shot;
    int control;
    std::string value;
    std::string answer;
  } kTries[] = {
      // Each row types one value; a row with a picture's name then presses Test Connection.
      {"setup_test_refused", kIdPassword, "not the password",
       "The server refused the login of \"" + c.user + "\""},
      {nullptr, kIdPassword, c.password, ""},
      {"setup_test_no_driver", kIdDriver, "PostgreSQL Missing",
       "\"PostgreSQL Missing\" is not installed for 64-bit programs"},
      {nullptr, kIdDriver, "PostgreSQL Unicode", ""},
      {nullptr, kIdPort, std::to_string(tls->port), ""},
      {"setup_test_tls_demanded", kIdDatabase, tls->database,
       "The server accepts only encrypted connections"},
      {nullptr, kIdPort, std::to_string(c.port), ""},
      {nullptr, kIdDatabase, c.database, ""},
      {nullptr, kIdPassword, noRightsPassword, ""},
      {"setup_test_no_rights", kIdUser, "e2e_no_rights",
       "The user \"e2e_no_rights\" has no right to use the song catalogue"},
      {nullptr, kIdPassword, c.password, ""},
      {"setup_server", kIdUser, c.user, "Connected: the catalogue holds 0 songs."},
  };
  for (const auto& t : kTries) {
    e2e::SetText(e2e::Control(dialog, t.control), t.value);
    if (!t.shot) continue;
    e2e::SetText(e2e::Control(dialog, kIdTestResult), "");  // the last answer is not this one
    e2e::PostCommand(dialog, kIdTestConnection);
    ASSERT_TRUE(e2e::WaitFor(
        [&] {
          const std::string r = e2e::ControlText(dialog, kIdTestResult);
          return !r.empty() && r != "Connecting...";
        },
        30000));
    const std::string answer = e2e::ControlText(dialog, kIdTestResult);
    EXPECT_NE(answer.find(t.answer), std::string::npos) << answer;
    for (const std::string& password : {c.password, noRightsPassword})
      EXPECT_EQ(answer.find(password), std::string::npos) << "no password in a message";
    EXPECT_TRUE(WholeInItsBox(e2e::Control(dialog, kIdTestResult), answer)) << t.shot;
    EXPECT_TRUE(e2e::WaitRepainted(dialog) && e2e::Screenshot(dialog, t.shot));
  }
  Admin({"DROP ROLE e2e_no_rights"});
  e2e::Click(e2e::Control(dialog, kIdRemember));
  e2e::PostCommand(dialog, IDOK);
  ASSERT_TRUE(s.Closed(dialog));
  const e2e::MessageBoxInfo note = s.NextBox();
  EXPECT_NE(note.text.find("when the program starts again"), std::string::npos) << note.text;
  s.Answer(note, IDOK);
  ASSERT_TRUE(e2e::SendKeys(s.main, VK_ESCAPE));
  EXPECT_EQ(s.app->WaitExit(), 0u);

  const std::string ini = s.folder.File("VORLAN.INI");
  auto value = [&](const char* key) {
    char v[2048] = "";
    GetPrivateProfileStringA("Songs", key, "", v, sizeof v, ini.c_str());
    return std::string(v);
  };
  EXPECT_EQ(value("Home"), "Server");
  EXPECT_EQ(value("Database"), c.database);
  EXPECT_EQ(value("RememberPassword"), "1");
  std::ifstream file(ini, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(file), {}};
  EXPECT_EQ(bytes.find(c.password), std::string::npos) << "the password is never kept in clear";
  EXPECT_GT(value("Password").size(), 2 * c.password.size()) << "kept protected";

  // The remembered password reaches the server at the next start: no Connect box.
  VorlanSession again;
  ASSERT_TRUE(CopyFileA(ini.c_str(), again.folder.File("VORLAN.INI").c_str(), FALSE));
  ASSERT_TRUE(again.Start());
  EXPECT_EQ(GetFileAttributesA(again.folder.File("VORLAN.DAT").c_str()), INVALID_FILE_ATTRIBUTES)
      << "no song file is made when the songs are on the server";
  EXPECT_EQ(GetFileAttributesA(again.folder.File("NODE.LCK").c_str()), INVALID_FILE_ATTRIBUTES);
  ASSERT_TRUE(e2e::SendKeys(again.main, VK_ESCAPE));
  EXPECT_EQ(again.app->WaitExit(), 0u);
}

TEST_F(ServerCatalogue, ASongFileGoesToTheServerIsWorkedOnThereAndComesBackWhole) {
  // A song file of this computer, copied to the server.
  std::vector<app::SongRecord> songs = {
      e2e::Song("Abba", "Waterloo", "Waterloo", "SEAAA7400001"),
      e2e::Song("Beatles", "Help", "Help!", "GBAYE6500001"),
      e2e::Song("\xC9mile", "Caf\xE9 \"noir\"; --", "O'Brien\\", ""),
      e2e::Song("Zappa", "Peaches", "Hot Rats", "USRE16900001")};
  VorlanSession file;
  ASSERT_TRUE(e2e::WriteSongFile(file.folder.Path(), songs));
  ASSERT_NO_FATAL_FAILURE(WriteServerSetup(file.folder.Path(), false));
  ASSERT_TRUE(file.Start());
  file.Command(kCmdCopyToServer);
  ASSERT_NO_FATAL_FAILURE(AnswerConnectBox(file));
  e2e::MessageBoxInfo done = file.NextBox(60000);
  EXPECT_EQ(done.caption, "Finished!") << done.text;
  EXPECT_NE(done.text.find("4 songs copied"), std::string::npos) << done.text;
  file.Answer(done, IDOK);
  // A second copy into the catalogue that now holds songs is refused.
  file.Command(kCmdCopyToServer);
  ASSERT_NO_FATAL_FAILURE(AnswerConnectBox(file));
  done = file.NextBox(30000);
  EXPECT_NE(done.text.find("already holds 4 songs"), std::string::npos) << done.text;
  file.Answer(done, IDOK);
  ASSERT_TRUE(e2e::SendKeys(file.main, VK_ESCAPE));
  EXPECT_EQ(file.app->WaitExit(), 0u);
  const std::vector<app::SongRecord> onServer = ServerSongs();
  ASSERT_EQ(onServer.size(), songs.size());

  // The program on the server: paging in artist order, an edit saved, Assign.
  VorlanSession s;
  ASSERT_NO_FATAL_FAILURE(WriteServerSetup(s.folder.Path(), true));
  ASSERT_TRUE(e2e::WriteSettings(s.folder.Path(), "us   United States", "XYZ", "Night Owl"));
  ASSERT_TRUE(e2e::StartOnServer(s, true));
  EXPECT_EQ(s.Field(kIdArtist), "Abba");
  s.Command(kIdNext);
  EXPECT_EQ(s.Field(kIdArtist), "Beatles");
  s.Command(kIdNext);
  EXPECT_EQ(s.Field(kIdArtist), "\xC9mile") << "accents sort with their base letter";
  s.Command(kIdPrev);
  EXPECT_EQ(s.Field(kIdArtist), "Beatles");
  e2e::SetText(e2e::Control(s.main, kIdStudio), "Abbey Road");
  s.Command(kIdNext);  // leaving the song stores the edit
  ASSERT_NO_FATAL_FAILURE(AnswerSaveChanges(s));
  EXPECT_TRUE(s.NoBox());
  s.Command(kIdAssign);  // Emile has no code yet
  const std::string assigned = s.Field(kIdIsrc);
  EXPECT_EQ(assigned.rfind("US-XYZ-", 0), 0u) << assigned;

  // The server refuses every connection: the next step fails with the server's reason and the
  // form keeps its edits.
  e2e::SetText(e2e::Control(s.main, kIdStudio), "Studio Two");
  Admin({std::string("ALTER DATABASE ") + kDatabase + " ALLOW_CONNECTIONS false",
         std::string("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '") +
             kDatabase + "'"});
  s.Command(kIdNext);
  ASSERT_NO_FATAL_FAILURE(AnswerSaveChanges(s));
  const e2e::MessageBoxInfo lost = s.NextBox(30000);
  EXPECT_NE(lost.text.find("Saving Song Data"), std::string::npos) << lost.text;
  EXPECT_NE(lost.text.find("The server said:"), std::string::npos) << lost.text;
  EXPECT_EQ(lost.text.find(Env("VORLAN_PG_PASSWORD")), std::string::npos);
  s.Answer(lost, IDOK);
  EXPECT_EQ(s.Field(kIdArtist), "\xC9mile");
  EXPECT_EQ(s.Field(kIdStudio), "Studio Two") << "the edit stays in the form";
  // Taken back: the next action reconnects and stores the edit.
  Admin({std::string("ALTER DATABASE ") + kDatabase + " ALLOW_CONNECTIONS true"});
  s.Command(kIdNext);
  ASSERT_NO_FATAL_FAILURE(AnswerSaveChanges(s));
  EXPECT_TRUE(s.NoBox());
  EXPECT_EQ(s.Field(kIdArtist), "Zappa");

  // An export of the server's songs.
  const std::string csv = s.folder.File("songs.csv");
  s.Command(kCmdExport);
  HWND save = e2e::WaitFileDialog("Save CSV Export File As", s.app->Pid());
  ASSERT_NE(save, nullptr);
  e2e::AnswerFileDialog(save, csv);
  const e2e::MessageBoxInfo exported = s.NextBox(60000);
  EXPECT_EQ(exported.text, "4 song records exported!");
  s.Answer(exported, IDOK);
  std::ifstream in(csv, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5) << text;
  EXPECT_NE(text.find("Studio Two"), std::string::npos);
  EXPECT_NE(text.find("Abbey Road"), std::string::npos);
  std::string code = assigned;
  code.erase(std::remove(code.begin(), code.end(), '-'), code.end());
  EXPECT_TRUE(text.find(assigned) != std::string::npos || text.find(code) != std::string::npos)
      << "the code Assign gave was stored: " << assigned << "\n"
      << text;

  // The Song List lists the server's songs in the order shown.
  s.Command(kCmdSongList);
  HWND list = e2e::WaitWindow("Song List", s.app->Pid(), 10000);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(s.Sync());
  HWND rows = e2e::Control(list, kSongListView);
  ASSERT_TRUE(e2e::WaitFor([&] { return SendMessageA(rows, LVM_GETITEMCOUNT, 0, 0) == 4; }, 10000));
  const char* kArtists[] = {"Abba", "Beatles", "\xC9mile", "Zappa"};
  for (int row = 0; row < 4; ++row) EXPECT_EQ(e2e::ListCellText(rows, row, 0), kArtists[row]);
  PostMessageA(list, WM_CLOSE, 0, 0);
  ASSERT_TRUE(s.Closed(list));

  // Backup / Restore says where the songs are backed up; Cancel leaves it there.
  s.Command(kCmdBackupRestore);
  const e2e::MessageBoxInfo backup = s.NextBox();
  EXPECT_EQ(backup.caption, "Songs on the Server");
  EXPECT_NE(backup.text.find("kept on the PostgreSQL server and are backed up there"),
            std::string::npos)
      << backup.text;
  s.Answer(backup, IDCANCEL);

  // Database information names the server and the database.
  s.Command(kCmdAboutDatabase);
  const e2e::MessageBoxInfo info = s.NextBox();
  EXPECT_NE(info.text.find("Database = vorlan_e2e"), std::string::npos) << info.text;
  EXPECT_NE(info.text.find("Record Count = 4"), std::string::npos) << info.text;
  s.Answer(info, IDOK);

  // And back to a song file: every byte of every song as the server holds it.
  VorlanSession back;
  s.Command(kCmdCopyToSongFile);
  save = e2e::WaitFileDialog("Copy Songs to a Song File", s.app->Pid());
  ASSERT_NE(save, nullptr);
  e2e::AnswerFileDialog(save, back.folder.File("VORLAN.DAT"));
  done = s.NextBox(60000);
  EXPECT_EQ(done.caption, "Finished!") << done.text;
  s.Answer(done, IDOK);
  ASSERT_TRUE(e2e::SendKeys(s.main, VK_ESCAPE));
  EXPECT_EQ(s.app->WaitExit(), 0u);

  const std::vector<app::SongRecord> server = ServerSongs();
  const std::vector<app::SongRecord> copied = e2e::ReadSongFile(back.folder.Path(), 4);
  ASSERT_EQ(copied.size(), server.size());
  for (const app::SongRecord& song : server) {
    const bool found = std::any_of(copied.begin(), copied.end(), [&](const app::SongRecord& c) {
      return std::memcmp(c.bytes, song.bytes, app::kSongRecordSize) == 0;
    });
    EXPECT_TRUE(found) << e2e::Trimmed(song, app::field::artist);
  }
  const auto emile = std::find_if(server.begin(), server.end(), [](const app::SongRecord& r) {
    return e2e::Trimmed(r, app::field::artist) == "\xC9mile";
  });
  ASSERT_NE(emile, server.end());
  EXPECT_EQ(app::ReadText(*emile, app::field::studio), "Studio Two");
  EXPECT_EQ(e2e::Trimmed(*emile, app::field::title), "Caf\xE9 \"noir\"; --");
}

TEST_F(ServerCatalogue, AServerThatRefusesAtStartUpIsNamedWithItsReasonAndNothingIsWritten) {
  VorlanSession s;
  ASSERT_NO_FATAL_FAILURE(WriteServerSetup(s.folder.Path(), true));
  const std::string ini = s.folder.File("VORLAN.INI");
  std::ifstream before(ini, std::ios::binary);
  const std::string iniBefore{std::istreambuf_iterator<char>(before), {}};
  before.close();
  Admin({std::string("ALTER DATABASE ") + kDatabase + " ALLOW_CONNECTIONS false"});
  s.app = std::make_unique<e2e::App>("VORLAN.EXE", s.folder.Path());
  ASSERT_NO_FATAL_FAILURE(AnswerConnectBox(s));
  HWND refused = e2e::WaitWindow("Cannot Connect", s.app->Pid(), 30000);
  ASSERT_NE(refused, nullptr);
  std::string text = e2e::ControlText(refused, kIdConnectFailedText);
  EXPECT_NE(text.find("database vorlan_e2e"), std::string::npos) << text;
  EXPECT_NE(text.find("The server said:"), std::string::npos) << text;
  EXPECT_NE(text.find("not currently accepting connections"), std::string::npos) << text;
  EXPECT_TRUE(WholeInItsBox(e2e::Control(refused, kIdConnectFailedText), text));
  EXPECT_TRUE(e2e::WaitRepainted(refused) && e2e::Screenshot(refused, "cannot_connect"));

  // Try Again asks for the password again (the server refused the login) and the server again.
  e2e::PostCommand(refused, kIdTryAgain);
  ASSERT_TRUE(e2e::WaitGone(refused));
  ASSERT_NO_FATAL_FAILURE(AnswerConnectBox(s));
  refused = e2e::WaitWindow("Cannot Connect", s.app->Pid(), 30000);
  ASSERT_NE(refused, nullptr);
  e2e::PostCommand(refused, kIdQuit);
  EXPECT_EQ(s.app->WaitExit(), 0u);
  for (const char* name : {"VORLAN.DAT", "NODE.LCK"}) {
    EXPECT_EQ(GetFileAttributesA(s.folder.File(name).c_str()), INVALID_FILE_ATTRIBUTES) << name;
  }
  std::ifstream after(ini, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), {}), iniBefore);
}

}  // namespace

namespace {

// One column of every row the list view shows.
std::vector<std::string> ListColumn(HWND rows, int column) {
  std::vector<std::string> out;
  const int n = int(SendMessageA(rows, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < n; ++row) out.push_back(e2e::ListCellText(rows, row, column));
  return out;
}

// Waits (at most 5 s: the list asks every second) until the list view's column shows `want`.
::testing::AssertionResult Shows(HWND rows, int column, const std::vector<std::string>& want) {
  if (e2e::WaitFor([&] { return ListColumn(rows, column) == want; }, 5000))
    return ::testing::AssertionSuccess();
  std::string shown;
  for (const std::string& t : ListColumn(rows, column)) shown += "[" + t + "]";
  return ::testing::AssertionFailure() << "the list shows " << shown;
}

int SelectedRow(HWND rows) {
  return int(SendMessageA(rows, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
}

// Another user of the catalogue: the program's own store with a connection of its own.
class OtherUser {
 public:
  OtherUser() : store_(Server(kDatabase), app::SongServerLayout()) {
    EXPECT_EQ(store_.Connect(), 0) << store_.LastReason();
    handle_ = store_.Open(rm::kModeReadWrite);
    EXPECT_GT(handle_, 0);
  }
  void Add(const app::SongRecord& song) {
    app::SongRecord r = song;
    ASSERT_EQ(store_.Op(rm::kInsert, handle_, r.bytes, app::kSongRecordSize, nullptr, 0, 0),
              rm::kOk)
        << store_.LastReason();
  }
  // The song of this artist, changed by `edit`, or deleted when there is none.
  void Change(const std::string& artist, const std::function<void(app::SongRecord&)>& edit) {
    app::SongRecord r;
    const std::string key = app::KeyValue(artist, 1);
    ASSERT_EQ(store_.Op(rm::kGetEqual, handle_, r.bytes, app::kSongRecordSize, key.data(),
                        int32_t(key.size()), 1),
              rm::kOk)
        << artist;
    if (edit) edit(r);
    ASSERT_EQ(store_.Op(edit ? rm::kUpdate : rm::kDelete, handle_, r.bytes, app::kSongRecordSize,
                        nullptr, 0, 0),
              rm::kOk)
        << store_.LastReason();
  }

 private:
  srv::ServerStore store_;
  int handle_ = 0;
};

}  // namespace

TEST_F(ServerCatalogue, AnOpenSongListShowsAnotherUsersWorkWithinSeconds) {
  OtherUser other;
  other.Add(e2e::Song("Abba", "Waterloo", "Waterloo", "SEAAA7400001"));
  other.Add(e2e::Song("Beatles", "Love Me Do", "Please Please Me", "GBAYE6200001"));
  other.Add(e2e::Song("Zappa", "Peaches", "Hot Rats", "USRE16900001"));

  VorlanSession s;
  ASSERT_NO_FATAL_FAILURE(WriteServerSetup(s.folder.Path(), true));
  ASSERT_TRUE(e2e::WriteSettings(s.folder.Path(), "us   United States", "XYZ", "Night Owl"));
  ASSERT_NO_FATAL_FAILURE(StartOnServer(s));
  s.Command(kCmdSongList);
  HWND list = e2e::WaitWindow("Song List", s.app->Pid(), 10000);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(s.Sync());
  HWND rows = e2e::Control(list, kSongListView);
  ASSERT_TRUE(Shows(rows, 0, {"Abba", "Beatles", "Zappa"}));

  // Unfiltered, the first song selected: a song added before it moves it down a row and the
  // selection goes with it, and back when that song is deleted.
  ASSERT_EQ(SelectedRow(rows), 0);
  other.Add(e2e::Song("Aaron", "Hello", "X", ""));
  ASSERT_TRUE(Shows(rows, 0, {"Aaron", "Abba", "Beatles", "Zappa"}));
  EXPECT_EQ(SelectedRow(rows), 1) << "Abba stays selected";
  other.Change("Zappa",
               [](app::SongRecord& r) { app::StoreFixed(r, app::field::title, "Muffin Man"); });
  ASSERT_TRUE(Shows(rows, 1, {"Hello", "Waterloo", "Love Me Do", "Muffin Man"}));
  other.Change("Aaron", nullptr);
  ASSERT_TRUE(Shows(rows, 0, {"Abba", "Beatles", "Zappa"}));
  EXPECT_EQ(SelectedRow(rows), 0) << "Abba stays selected";
  EXPECT_TRUE(e2e::WaitRepainted(list) && e2e::Screenshot(list, "song_list_other_users"));

  // Scrolled to the end, a song near the bottom selected: a song added above keeps it
  // selected at the same height.
  std::vector<std::string> artists = {"Abba", "Beatles"};
  for (int i = 0; i < 40; ++i) {
    char name[8];
    snprintf(name, sizeof name, "M%d", 10 + i);
    other.Add(e2e::Song(name, "Tune", "", ""));
    artists.push_back(name);
  }
  artists.push_back("Zappa");
  ASSERT_TRUE(Shows(rows, 0, artists));
  ASSERT_TRUE(e2e::SendKeys(list, VK_TAB));  // from the filter box into the list
  ASSERT_TRUE(e2e::SendKeys(list, VK_END));
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(e2e::SendKeys(list, VK_UP));
  ASSERT_EQ(SelectedRow(rows), 37);  // M45
  const int top = int(SendMessageA(rows, LVM_GETTOPINDEX, 0, 0));
  ASSERT_GT(top, 0) << "the list is scrolled";
  other.Add(e2e::Song("Aardvark", "First", "", ""));
  artists.insert(artists.begin(), "Aardvark");
  ASSERT_TRUE(Shows(rows, 0, artists));
  EXPECT_EQ(SelectedRow(rows), 38) << "M45 stays selected";
  EXPECT_EQ(SendMessageA(rows, LVM_GETTOPINDEX, 0, 0), top + 1);

  // Filtered through the server's index: matches come, change and go as the other user works.
  e2e::SetText(e2e::Control(list, kSongListFilter), "love");
  ASSERT_TRUE(Shows(rows, 0, {"Beatles"}));
  other.Add(e2e::Song("Cher", "Lovesick", "", ""));
  other.Add(e2e::Song("Dylan", "Hurricane", "Desire", ""));  // no match: not shown
  ASSERT_TRUE(Shows(rows, 0, {"Beatles", "Cher"}));
  other.Change("Zappa",
               [](app::SongRecord& r) { app::StoreFixed(r, app::field::album, "Lovely Rats"); });
  ASSERT_TRUE(Shows(rows, 0, {"Beatles", "Cher", "Zappa"}));
  other.Change("Beatles", nullptr);
  ASSERT_TRUE(Shows(rows, 0, {"Cher", "Zappa"}));
  EXPECT_EQ(e2e::ControlText(list, 103), "2 songs match");
  // A code typed with its dashes finds it in the ISRC.
  e2e::SetText(e2e::Control(list, kSongListFilter), "us-re1");
  ASSERT_TRUE(Shows(rows, 0, {"Zappa"}));

  EXPECT_TRUE(s.NoBox());
  PostMessageA(list, WM_CLOSE, 0, 0);
  ASSERT_TRUE(s.Closed(list));
  ASSERT_TRUE(e2e::SendKeys(s.main, VK_ESCAPE));
  EXPECT_EQ(s.app->WaitExit(), 0u);
}

// The server fixture verbs of server_session.h.
#include "tests/e2e/server/server_session.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "app/core/song_server_layout.h"
#include "app/server_dialogs.h"
#include "recman/recman_ops.h"
#include "server/odbc_connection.h"
#include "server/server_store.h"
#include "tests/native/server/pg_environment.h"

namespace e2e {

std::string PgEnv(const char* name) { return srvtest::PgEnvironment(name); }

srv::ConnectionSettings PgServer(const std::string& database) {
  return srvtest::PgSettings(database);
}

void PgAdmin(const std::vector<std::string>& statements) {
  srv::OdbcConnection db;
  ASSERT_EQ(db.Connect(PgServer(PgEnv("VORLAN_PG_DATABASE"))), 0) << db.reason();
  for (const std::string& sql : statements) ASSERT_EQ(db.RunText(sql), 0) << sql << db.reason();
}

std::vector<app::SongRecord> PgSongs(const std::string& database) {
  srv::ServerStore store(PgServer(database), app::SongServerLayout());
  std::vector<app::SongRecord> songs;
  EXPECT_EQ(store.Connect(), 0) << store.LastReason();
  EXPECT_EQ(store.ReadAll([&](const uint8_t* r) {
    songs.emplace_back();
    std::memcpy(songs.back().bytes, r, app::kSongRecordSize);
    return true;
  }),
            0);
  return songs;
}

void PgStore(const std::string& database, const std::vector<app::SongRecord>& songs) {
  srv::ServerStore store(PgServer(database), app::SongServerLayout());
  ASSERT_EQ(store.Connect(), 0) << store.LastReason();
  const int handle = store.Open(rm::kModeReadWrite);
  ASSERT_GT(handle, 0);
  for (app::SongRecord song : songs) {
    ASSERT_EQ(store.Op(rm::kInsert, handle, song.bytes, int32_t(app::kSongRecordSize), nullptr, 0,
                       0),
              0)
        << store.LastReason();
  }
}

void WriteServerSetup(const std::string& folder, const std::string& database, bool useServer) {
  const std::string ini = folder + "VORLAN.INI";
  const srv::ConnectionSettings c = PgServer(database);
  const std::pair<const char*, std::string> kKeys[] = {{"Home", useServer ? "Server" : "File"},
                                                       {"Server", c.server},
                                                       {"Port", std::to_string(c.port)},
                                                       {"Database", c.database},
                                                       {"User", c.user},
                                                       {"Encrypt", "0"}};
  for (const auto& [key, value] : kKeys) {
    ASSERT_TRUE(WritePrivateProfileStringA("Songs", key, value.c_str(), ini.c_str()));
  }
}

void AnswerConnectBox(VorlanSession& s, bool screenshot) {
  HWND box = WaitWindow("Connect to Server", s.app->Pid(), 30000);
  ASSERT_NE(box, nullptr);
  SetText(Control(box, kIdConnectPassword), PgEnv("VORLAN_PG_PASSWORD"));
  if (screenshot) {
    EXPECT_TRUE(WaitRepainted(box) && Screenshot(box, "connect_box"));
  }
  PostCommand(box, IDOK);
}

void StartOnServer(VorlanSession& s, bool screenshot) {
  s.app = std::make_unique<App>("VORLAN.EXE", s.folder.Path());
  AnswerConnectBox(s, screenshot);
  s.main = WaitWindow("Vorlan", s.app->Pid(), 30000);
  ASSERT_NE(s.main, nullptr);
  ASSERT_TRUE(s.Sync());
}

void AnswerSaveChanges(const VorlanSession& s) {
  const MessageBoxInfo box = s.NextBox();
  ASSERT_EQ(box.caption, "Save Changes") << box.text;
  s.Answer(box, IDYES);
}

}  // namespace e2e

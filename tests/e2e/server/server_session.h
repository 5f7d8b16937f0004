// What the end-to-end cases on a PostgreSQL server share: the server ./test started (named by
// VORLAN_PG_* as the native server tests read it), a program folder's VORLAN.INI pointed at one
// of its databases, the Connect box answered, and the program started on the server.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/server_dialogs.h"
#include "server/odbc_connection.h"
#include "tests/e2e/vorlan_session.h"
#include "tests/native/server/pg_environment.h"

namespace e2e {

inline std::string PgEnv(const char* name) { return srvtest::PgEnvironment(name); }

// The server's connection as ./test gives it, to `database`.
inline srv::ConnectionSettings PgServer(const std::string& database) {
  return srvtest::PgSettings(database);
}

// Runs statements as the server's owner on its maintenance database.
inline void PgAdmin(const std::vector<std::string>& statements) {
  srv::OdbcConnection db;
  ASSERT_EQ(db.Connect(PgServer(PgEnv("VORLAN_PG_DATABASE"))), 0) << db.reason();
  for (const std::string& sql : statements) ASSERT_EQ(db.RunText(sql), 0) << sql << db.reason();
}

// Section Songs of the folder's VORLAN.INI: the server's `database`, chosen or not.
inline void WriteServerSetup(const std::string& folder, const std::string& database,
                             bool useServer) {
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

// Answers the Connect box with the server's password.
inline void AnswerConnectBox(VorlanSession& s, bool screenshot = false) {
  HWND box = WaitWindow("Connect to Server", s.app->Pid(), 30000);
  ASSERT_NE(box, nullptr);
  SetText(Control(box, kIdConnectPassword), PgEnv("VORLAN_PG_PASSWORD"));
  if (screenshot) {
    EXPECT_TRUE(WaitRepainted(box) && Screenshot(box, "connect_box"));
  }
  PostCommand(box, IDOK);
}

// Starts the program of the session's folder, set up for the server, past the Connect box.
inline void StartOnServer(VorlanSession& s, bool screenshot = false) {
  s.app = std::make_unique<App>("VORLAN.EXE", s.folder.Path());
  AnswerConnectBox(s, screenshot);
  s.main = WaitWindow("Vorlan", s.app->Pid(), 30000);
  ASSERT_NE(s.main, nullptr);
  ASSERT_TRUE(s.Sync());
}

}  // namespace e2e

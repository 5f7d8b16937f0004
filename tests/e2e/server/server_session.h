// What the end-to-end cases and the benchmarks on a PostgreSQL server share: the server ./test
// started (named by VORLAN_PG_* as the native server tests read it), a program folder's
// VORLAN.INI pointed at one of its databases, the Connect box answered, and the program started
// on the server. No test framework: each step answers whether it worked.
#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/core/song_record.h"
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

// Runs statements as the server's owner on its maintenance database; false (the statement and
// the server's reason in *why) at the first that fails.
inline bool PgAdmin(const std::vector<std::string>& statements, std::string* why) {
  srv::OdbcConnection db;
  if (db.Connect(PgServer(PgEnv("VORLAN_PG_DATABASE"))) != 0) {
    *why = db.reason();
    return false;
  }
  for (const std::string& sql : statements) {
    if (db.RunText(sql) != 0) {
      *why = sql + ": " + db.reason();
      return false;
    }
  }
  return true;
}

// Section Songs of the folder's VORLAN.INI: the server's `database`, chosen or not.
inline bool WriteServerSetup(const std::string& folder, const std::string& database,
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
    if (!WritePrivateProfileStringA("Songs", key, value.c_str(), ini.c_str())) return false;
  }
  return true;
}

// Answers the Connect box of process `pid` with the server's password (a picture of the box
// taken first when `screenshot`).
inline bool AnswerConnectBox(DWORD pid, bool screenshot = false) {
  HWND box = WaitWindow("Connect to Server", pid, 30000);
  if (!box) return false;
  SetText(Control(box, kIdConnectPassword), PgEnv("VORLAN_PG_PASSWORD"));
  if (screenshot && !(WaitRepainted(box) && Screenshot(box, "connect_box"))) return false;
  PostCommand(box, IDOK);
  return true;
}

// Starts the program of the session's folder, set up for the server, past the Connect box.
inline bool StartOnServer(VorlanSession& s, bool screenshot = false,
                          DWORD timeoutMs = 30000) {
  s.app = std::make_unique<App>("VORLAN.EXE", s.folder.Path());
  if (!AnswerConnectBox(s.app->Pid(), screenshot)) return false;
  s.main = WaitWindow("Vorlan", s.app->Pid(), timeoutMs);
  return s.main != nullptr && s.Sync();
}

// `database` made again empty on the test server (test framework checks; server_session.cpp).
void PgFreshDatabase(const std::string& database);

// Every song of `database`, read through the program's own store, in insertion order (test
// framework checks; server_session.cpp).
std::vector<app::SongRecord> PgSongs(const std::string& database);

// Stores `songs` in `database` through the program's own store.
void PgStore(const std::string& database, const std::vector<app::SongRecord>& songs);

// Answers the next box, which must be "Save Changes", with Yes.
void AnswerSaveChanges(const VorlanSession& s);

}  // namespace e2e

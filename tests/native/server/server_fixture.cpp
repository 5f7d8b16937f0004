// Fixture of the server catalogue's tests.
#include "tests/native/server/server_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#ifndef _WIN32
#include <unistd.h>
#endif

#include "app/core/server_connection.h"
#include "app/core/song_server_layout.h"
#include "tests/native/server/pg_environment.h"

namespace srvtest {
srv::ConnectionSettings TestSettings(const std::string& database) { return PgSettings(database); }

// Each call opens its own connection and closes it on return; status 0 is success, and a failure
// is reported with the settings' password taken out of the SQL shown.
int32_t RunAs(const srv::ConnectionSettings& settings, const std::string& sql) {
  srv::OdbcConnection db;
  int32_t s = db.Connect(settings);
  if (s == 0) s = db.RunText(sql);
  EXPECT_EQ(s, 0) << srv::WithoutSecret(sql, settings.password) << ": " << db.reason();
  return s;
}

int32_t RunAsOwner(const std::string& database, const std::string& sql) {
  return RunAs(TestSettings(database), sql);
}

int64_t OwnerNumber(const std::string& database, const std::string& sql,
                    const srv::ConnectionSettings* on) {
  // The settings of `on` are used only for server, user and password: the database is always
  // replaced by `database`.
  srv::ConnectionSettings settings = on ? *on : TestSettings(database);
  settings.database = database;
  srv::OdbcConnection db;
  srv::Params none;
  int32_t s = db.Connect(settings);
  if (s == 0) s = db.Run(sql, none);
  int64_t n = -1;
  // Only the first column of the first row is read; `n` stays -1 when the connection, the query or
  // the fetch fails.
  if (s == 0 && db.Fetch(&s)) n = db.IntAt(1);
  EXPECT_EQ(s, 0) << sql << ": " << db.reason();
  return n;
}

srv::ConnectionSettings LoginRole(const std::string& database, const std::string& user,
                                  const std::string& password) {
  std::string quoted;
  // Each single quote is doubled so the password fits in an SQL string literal: it's becomes
  // it''s.
  for (char c : password) quoted += c == '\'' ? "''" : std::string(1, c);
  srv::OdbcConnection db;
  int32_t s = db.Connect(TestSettings(database));
  if (s == 0)
    s = db.RunText("DROP ROLE IF EXISTS " + user + "; CREATE ROLE " + user + " LOGIN PASSWORD '" +
                   quoted + "'");
  // The reason is shown without the quoted password, since the statement that failed contains it.
  EXPECT_EQ(s, 0) << "making role " << user << ": " << srv::WithoutSecret(db.reason(), quoted);
  srv::ConnectionSettings settings = TestSettings(database);
  settings.user = user;
  // The settings keep the password as typed; the doubled quotes belong only in the SQL text.
  settings.password = password;
  return settings;
}

void ExpectFailureText(int32_t status, const srv::ServerStore& store, const std::string& begins,
                       const std::string& holds) {
  const srv::ConnectionSettings& c = store.settings();
  const std::string text = app::ServerFailureText(status, store.LastReason(), c.user, c.driver, 64);
  // rfind from position 0 only matches at the start, so this checks that the text begins with
  // `begins`.
  EXPECT_EQ(text.rfind(begins, 0), 0u) << text;
  EXPECT_NE(text.find("\r\rThe server said: "), std::string::npos) << text;
  EXPECT_NE(text.find(holds), std::string::npos) << text;
  EXPECT_EQ(text.find(c.password), std::string::npos) << "no password in a message";
}

bool FreshDatabase(const std::string& name, const srv::ConnectionSettings* on) {
  // Reports a test failure when no server is named, so a run without one fails instead of passing
  // silently.
  EXPECT_FALSE(!HavePgServer())
      << "no test server: run through scripts/with_pg.sh or ./test";
  if (!HavePgServer()) return false;
  srv::ConnectionSettings admin = on ? *on : TestSettings("postgres");
  // The drop and create run from the postgres database, as a database cannot be dropped by a
  // connection to itself; FORCE ends other sessions still on it.
  admin.database = "postgres";
  return RunAs(admin, "DROP DATABASE IF EXISTS " + name + " WITH (FORCE)") == 0 &&
         RunAs(admin, "CREATE DATABASE " + name) == 0;
}

bool RestartTestServer(const std::string& mode) {
#ifdef _WIN32
  // The Windows build of these tests restarts nothing: it has no pg_ctl to run.
  (void)mode;
  return false;
#else
  srv::OdbcConnection db;
  srv::Params none;
  int32_t s;
  // The running server is asked for its data directory, which pg_ctl needs as -D.
  if (db.Connect(TestSettings("postgres")) != 0 || db.Run("SHOW data_directory", none) != 0 ||
      !db.Fetch(&s))
    return false;
  const std::string data = db.TextAt(1);
  db.Disconnect();
  // As the user the server runs as (ensure_pg runs it as postgres when the tests run as root).
  const std::string as = geteuid() == 0 ? "runuser -u postgres -- " : "";
  // -w with -t 60 makes pg_ctl wait up to 60 seconds until the server accepts connections again,
  // and its exit status becomes the result.
  const std::string cmd = as + PgEnvironment("VORLAN_PG_BIN") + "/pg_ctl -D '" + data +
                          "' -l '" + data + "/../server.log' -m " + mode +
                          " -w -t 60 restart >/dev/null";
  return std::system(cmd.c_str()) == 0;
#endif
}

srv::SongLayout SongColumns() { return app::SongServerLayout(); }

srv::SongLayout OddColumns() {
  using K = srv::FieldKind;
  srv::SongLayout l;
  l.recordLength = 64;
  // The columns leave gaps (15 to 19, 40 to 43, 48 to 59) that belong to no column.
  l.columns = {{"head", 0, 15, K::kFixedText}, {"middle", 20, 20, K::kZeroText},
               {"amount", 44, 4, K::kInt32},  {"tail", 60, 4, K::kFixedText}};
  for (const rmtest::KeyField& k : rmtest::OddLayout().keys)
    l.keys.push_back({uint32_t(k.offset), uint32_t(k.length)});
  return l;
}

FileStore::FileStore(const std::string& path, const rmtest::Layout& layout) : path_(path) {
  // Any file left at `path` is removed first so Create starts from an empty file.
  std::remove(path.c_str());
  EXPECT_EQ(m_.Create(path.c_str(), layout.definition.data(), int32_t(layout.definition.size())),
            rm::kOk);
}

}  // namespace srvtest

// Fixture of the server catalogue's tests: the throw-away server that scripts/with_pg.sh (or
// ./test) started, named by VORLAN_PG_* in the environment; a fresh database per test; the
// song file's record described as server columns; and the record manager behind the song store
// interface, so both homes can be driven by one test.
#pragma once

#include <memory>
#include <string>

#include "recman/engine.h"
#include "server/connection_settings.h"
#include "server/odbc_connection.h"
#include "server/server_store.h"
#include "server/song_columns.h"
#include "store/song_store.h"
#include "tests/native/recman/test_util.h"

namespace srvtest {

// The test server's settings for `database`.
srv::ConnectionSettings TestSettings(const std::string& database);

// Drops `name` if it exists and makes it again, empty; false (with a test failure) if not. On
// the server of `on` when given (its owner's settings), else on the test server.
bool FreshDatabase(const std::string& name, const srv::ConnectionSettings* on = nullptr);

// Runs SQL text as the test server's owner on `database`; returns the status. RunAs: as the
// settings' user on their database (the SQL shown on a failure without their password).
int32_t RunAsOwner(const std::string& database, const std::string& sql);
int32_t RunAs(const srv::ConnectionSettings& settings, const std::string& sql);

// Runs a query of one number as the test server's owner on `database`; -1 on a failure.
int64_t OwnerNumber(const std::string& database, const std::string& sql,
                    const srv::ConnectionSettings* on = nullptr);

// Makes the role `user` anew, one that may log in with `password` and is granted nothing; the
// test server's settings for it on `database`.
srv::ConnectionSettings LoginRole(const std::string& database, const std::string& user,
                                  const std::string& password);

// Checks the message a user sees after `store` failed to connect with `status`: it begins with
// `begins`, holds the server's own words `holds` after it, and never the password.
void ExpectFailureText(int32_t status, const srv::ServerStore& store, const std::string& begins,
                       const std::string& holds);

// Restarts the test server with pg_ctl's shutdown `mode` ("fast", "smart"...), waiting until
// it answers again; false if pg_ctl failed. Only for tests on a server of their own.
bool RestartTestServer(const std::string& mode);

// The song record as the program describes it to the server, and the odd 64-byte layout of the
// record manager's tests as server columns.
srv::SongLayout SongColumns();
srv::SongLayout OddColumns();

// The record manager on a real file, through the song store interface.
class FileStore : public store::SongStore {
 public:
  FileStore(const std::string& path, const rmtest::Layout& layout);
  int Open(int mode) override { return m_.Open(path_.c_str(), mode); }
  void Close(int handle) override { m_.Close(handle); }
  int32_t Op(int32_t op, int handle, void* record, int32_t recordLength, const void* key,
             int32_t keyLength, int32_t keyNumber) override {
    return m_.Op(op, handle, record, recordLength, key, keyLength, keyNumber);
  }
  int32_t Count(int handle) override { return m_.Count(handle); }
  int32_t SetKeyPath(int handle, int32_t key) override { return m_.SetKeyPath(handle, key); }
  int32_t BeginBatch(int handle) override { return m_.BeginBatch(handle); }
  int32_t CommitBatch(int handle) override { return m_.CommitBatch(handle); }
  int32_t AbortBatch(int handle) override { return m_.AbortBatch(handle); }
  std::string LastReason() const override { return ""; }

 private:
  rm::RecordManager m_;
  std::string path_;
};

}  // namespace srvtest

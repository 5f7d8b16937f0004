// Fixture verbs of the end-to-end cases on a real PostgreSQL server (the one ./test starts,
// named by VORLAN_PG_*): its connection, statements as its owner, the songs it holds, and a
// program folder set up for it with the program started through the Connect box.
#pragma once
#include <string>
#include <vector>

#include "app/core/song_record.h"
#include "server/connection_settings.h"
#include "tests/e2e/vorlan_session.h"

namespace e2e {

// A value of the test server's environment ("" when not given).
std::string PgEnv(const char* name);

// The server's connection as ./test gives it, to `database`.
srv::ConnectionSettings PgServer(const std::string& database);

// Runs statements as the server's owner on its maintenance database.
void PgAdmin(const std::vector<std::string>& statements);

// Every song of `database`, read through the program's own store, in insertion order.
std::vector<app::SongRecord> PgSongs(const std::string& database);

// Stores `songs` in `database` through the program's own store.
void PgStore(const std::string& database, const std::vector<app::SongRecord>& songs);

// Setup's choice in the VORLAN.INI of `folder`: the songs on `database` of the test server, or
// the song file; the password is not remembered.
void WriteServerSetup(const std::string& folder, const std::string& database, bool useServer);

// Answers the Connect box with the server's password.
void AnswerConnectBox(VorlanSession& s, bool screenshot = false);

// Starts the program of the session, set up for the server, through the Connect box.
void StartOnServer(VorlanSession& s, bool screenshot = false);

// Answers the next box, which must be "Save Changes", with Yes.
void AnswerSaveChanges(const VorlanSession& s);

}  // namespace e2e

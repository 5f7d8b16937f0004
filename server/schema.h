// The server catalogue's tables: made on the first connection to a database that has none,
// checked (version and record layout) on every later one, and brought up to this program's
// version by the upgrade steps written in SCHEMA.md.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/odbc_connection.h"
#include "server/song_columns.h"

namespace srv {

// The version of the tables this program makes and reads: 2 keeps the label's settings in
// catalogue_settings (SCHEMA.md, Upgrades).
inline constexpr int kSchemaVersion = 2;

// Makes the tables when the database has none, or checks them; returns 0 or a status with the
// reason in `why` (a newer version, another record layout, no right to make tables).
int32_t EnsureSchema(OdbcConnection* db, const SongLayout& layout, std::string* why);

// The statements that make the song table's indexes: one per key on (folded key, seq) and the
// trigram index over the folded key texts.
std::vector<std::string> IndexStatements(const SongLayout& layout);

// The song table's columns after seq and version, in the order every read and write uses:
// the layout's columns, rest, key1..keyN, search.
std::string SongColumnList(const SongLayout& layout);

}  // namespace srv

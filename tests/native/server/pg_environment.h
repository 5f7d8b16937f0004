// The throw-away PostgreSQL server that scripts/with_pg.sh or ./test started, as the settings of
// a connection to one of its databases (VORLAN_PG_HOST, _PORT, _USER, _PASSWORD), and the second
// one that demands TLS (VORLAN_TLS_PG_PORT, _DATABASE). Shared by the server tests and the server
// benchmark; header only, no test framework.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "server/connection_settings.h"

namespace srvtest {

inline std::string PgEnvironment(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// True when a server is named in the environment.
inline bool HavePgServer() { return !PgEnvironment("VORLAN_PG_PORT").empty(); }

inline srv::ConnectionSettings PgSettings(const std::string& database) {
  srv::ConnectionSettings s;
  s.server = PgEnvironment("VORLAN_PG_HOST");
  s.port = std::atoi(PgEnvironment("VORLAN_PG_PORT").c_str());
  s.user = PgEnvironment("VORLAN_PG_USER");
  s.password = PgEnvironment("VORLAN_PG_PASSWORD");
  s.database = database;
  return s;
}

// The second throw-away server, which demands TLS for one database (ensure_tls_pg in
// scripts/lib.sh): that database's settings with TLS asked for, the same user and password;
// nothing when no such server was started.
inline std::optional<srv::ConnectionSettings> TlsPgSettings() {
  if (PgEnvironment("VORLAN_TLS_PG_PORT").empty()) return std::nullopt;
  srv::ConnectionSettings s = PgSettings(PgEnvironment("VORLAN_TLS_PG_DATABASE"));
  s.port = std::atoi(PgEnvironment("VORLAN_TLS_PG_PORT").c_str());
  s.requireTls = true;
  return s;
}

}  // namespace srvtest

// Where the server catalogue is and how to reach it, and the driver connection string made from
// it. Portable: nothing here talks to a driver.
#pragma once

#include <string>

namespace srv {

inline constexpr const char* kDefaultDriver = "PostgreSQL Unicode";
inline constexpr int kDefaultPort = 5432;

struct ConnectionSettings {
  std::string server;    // host name or address
  int port = kDefaultPort;
  std::string database;
  std::string user;
  std::string password;  // never written to a log, a message or LastReason
  std::string driver = kDefaultDriver;  // the ODBC driver's name as installed
  // An encrypted connection or none (sslmode=require), else a plain one (sslmode=disable): the
  // box in Setup says which the connection is, and a server that demands encryption of a plain
  // connection is named as doing so rather than quietly encrypted or not.
  bool requireTls = false;
};

// True for a server on this computer, where TLS is off by default.
bool IsLocalServer(const std::string& server);

// "" when the settings can be put in a connection string, else what is wrong. The PostgreSQL
// driver reads braces only around the password (and the driver manager around the driver's
// name), so the server, database and user name must hold none of ";{}" nor control characters
// nor spaces at either end: refused here, never passed on to become keywords of their own.
std::string SettingsProblem(const ConnectionSettings& s);

// The connection string: the password and the driver name in braces with "}" doubled, so they
// can hold any character; the other values checked by SettingsProblem. Protocol 7.4-0 keeps the
// server's own transaction behaviour (no savepoint around every statement).
std::string ConnectionString(const ConnectionSettings& s);

// The same string with the password replaced, for messages.
std::string ConnectionStringForDisplay(const ConnectionSettings& s);

// Replaces every occurrence of `secret` in `text` with "***" (nothing when secret is empty).
std::string WithoutSecret(std::string text, const std::string& secret);

}  // namespace srv

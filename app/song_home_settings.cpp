// ReadSongHome / WriteSongHome through the system's private-profile functions.
#include "app/song_home_settings.h"

#include <windows.h>

#include "app/core/server_connection.h"
#include "app/password_protect.h"
#include "app/settings.h"

namespace {

constexpr char kSection[] = "Songs";

// The value is read into 1024 characters. The fallback is returned when the file or the key is
// missing.
std::string Read(const char* key, const char* fallback = "") {
  char value[1024] = "";
  GetPrivateProfileStringA(kSection, key, fallback, value, sizeof value,
                           SettingsFilePath().c_str());
  return value;
}

bool Write(const char* key, const char* value) {
  return WritePrivateProfileStringA(kSection, key, value, SettingsFilePath().c_str()) != FALSE;
}

bool Write(const char* key, const std::string& value) { return Write(key, value.c_str()); }

}  // namespace

SongHomeSettings ReadSongHome() {
  SongHomeSettings home;
  // Only the exact text "Server" picks the server. A missing or other value gives the song file.
  home.useServer = Read("Home") == "Server";
  srv::ConnectionSettings& c = home.connection;
  c.server = Read("Server");
  // A port that does not parse gives the default port.
  c.port = app::ParsePort(Read("Port")).value_or(srv::kDefaultPort);
  c.database = Read("Database");
  c.user = Read("User");
  c.driver = Read("Driver", srv::kDefaultDriver);
  // A Driver key that is present but blank reads as "" rather than the fallback, so the default is
  // put back here.
  if (c.driver.empty()) c.driver = srv::kDefaultDriver;
  const std::string encrypt = Read("Encrypt");
  // With no Encrypt key, TLS is required for every server except one on this computer. When the
  // key is present, only "1" turns it on.
  c.requireTls = encrypt.empty() ? !srv::IsLocalServer(c.server) : encrypt == "1";
  home.rememberPassword = Read("RememberPassword") == "1";
  if (home.rememberPassword) {
    // A password that cannot be unprotected reads as empty, so OpenSongs asks for it.
    c.password = UnprotectPassword(Read("Password")).value_or("");
  }
  return home;
}

bool WriteSongHome(const SongHomeSettings& home) {
  const srv::ConnectionSettings& c = home.connection;
  // The chain stops at the first failed write, and the keys after it keep their old values.
  bool ok = Write("Home", home.useServer ? "Server" : "File") && Write("Server", c.server) &&
            Write("Port", std::to_string(c.port)) && Write("Database", c.database) &&
            Write("User", c.user) && Write("Driver", c.driver) &&
            Write("Encrypt", c.requireTls ? "1" : "0") &&
            Write("RememberPassword", home.rememberPassword ? "1" : "0");
  if (!ok) return false;
  // An empty password is removed even when Remember is ticked. When no key exists, nothing is
  // written.
  if (!home.rememberPassword || c.password.empty()) {
    // A null value removes the key: no password stays behind once Remember is cleared.
    return Read("Password").empty() || Write("Password", nullptr);
  }
  const auto protectedText = ProtectPassword(c.password);
  // Failing to protect the password returns false after the other keys were already written.
  return protectedText && Write("Password", *protectedText);
}

// The connection string of the server catalogue, built so that values are data, never syntax.
#include "server/connection_settings.h"

#include <cstdint>

namespace srv {
namespace {

// Wraps a value in braces and doubles every '}' so the driver reads it back as one literal brace:
// a}b becomes {a}}b}. Copying stops at a zero byte.
std::string Braced(const std::string& value) {
  std::string out = "{";
  for (char c : value) {
    if (c == '\0') break;  // a C string ends here anyway
    out += c;
    if (c == '}') out += '}';
  }
  return out + "}";
}

// A value may go into the string unbraced only with no ';', brace or control character and no
// space at either end; the empty value passes.
bool PlainValue(const std::string& v) {
  if (!v.empty() && (v.front() == ' ' || v.back() == ' ')) return false;
  for (char c : v)
    if (c == ';' || c == '{' || c == '}' || uint8_t(c) < 0x20) return false;
  return true;
}

// The server, database and user go in as they are, so they must have passed SettingsProblem first;
// the password arrives already braced or masked.
std::string Build(const ConnectionSettings& s, const std::string& password) {
  std::string out = "Driver=" + Braced(s.driver) + ";Server=" + s.server +
                    ";Port=" + std::to_string(s.port) + ";Database=" + s.database +
                    ";Uid=" + s.user + ";Pwd=" + password + ";Protocol=7.4-0";
  out += s.requireTls ? ";SSLmode=require" : ";SSLmode=disable";
  return out + ";";
}

}  // namespace

std::string SettingsProblem(const ConnectionSettings& s) {
  if (s.server.empty()) return "No server is named.";
  if (s.port < 1 || s.port > 65535) return "The port must be a number from 1 to 65535.";
  if (!PlainValue(s.server) || !PlainValue(s.database) || !PlainValue(s.user))
    return "The server, database and user names may not hold ; { } or spaces at either end.";
  return "";
}

bool IsLocalServer(const std::string& server) {
  return server.empty() || server == "localhost" || server == "127.0.0.1" || server == "::1" ||
         server == ".";
}

std::string ConnectionString(const ConnectionSettings& s) {
  return Build(s, Braced(s.password));
}

std::string ConnectionStringForDisplay(const ConnectionSettings& s) { return Build(s, "***"); }

std::string WithoutSecret(std::string text, const std::string& secret) {
  if (secret.empty()) return text;
  // The search resumes three characters past each replacement, the length of "***", so the
  // inserted mask is never searched again, even when the secret is "*".
  for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3))
    text.replace(at, secret.size(), "***");
  return text;
}

}  // namespace srv

// The server values of server_connection.h.
#include "app/core/server_connection.h"

#include "store/song_store.h"

namespace app {

// Gives the message for a status only a server answers; any other status returns empty before a
// reason is added, so an empty result tells the caller the status is not one of these.
std::string ServerFailureText(int32_t status, const std::string& reason, const std::string& user,
                              const std::string& driver, int bits) {
  // For example, bits 64 gives "64-bit", which the missing-driver message repeats three times.
  const std::string width = std::to_string(bits) + "-bit";
  std::string text;
  switch (status) {
    case store::kNoDriver:
      text = "The ODBC driver \"" + driver + "\" is not installed for " + width +
             " programs. This is a " + width + " program: install the " + width +
             " PostgreSQL ODBC driver, or give the name of the driver that is installed in Setup.";
      // The driver manager's own words add nothing to that, and no server was asked.
      return text;
    case store::kServerUnreachable: text = "The server could not be reached."; break;
    case store::kLoginRefused:
      text = "The server refused the login of \"" + user +
             "\": the user name or the password is wrong, or this user may not log in here.";
      break;
    case store::kConnectionLost: text = "The connection to the server was lost."; break;
    case store::kServerBusy: text = "The server was busy and the wait ran out."; break;
    case store::kNoRights:
      text = "The user \"" + user +
             "\" has no right to use the song catalogue in this database. Its owner connects "
             "first, which makes the tables, and grants each person the rights README.txt lists.";
      break;
    case store::kTlsRequired:
      text = "The server accepts only encrypted connections: tick \"Encrypted connection (TLS)\" "
             "in Setup.";
      break;
    case store::kTlsUnavailable:
      text = "The server offers no encrypted connection, which Setup asks for: its owner turns "
             "TLS on (README.txt tells how), or, for a server on this computer, untick "
             "\"Encrypted connection (TLS)\" in Setup.";
      break;
    case store::kServerError: text = "The server reported an error."; break;
    case store::kSongChanged: text = "Another user saved this song meanwhile."; break;
    case store::kSongDeleted: text = "Another user deleted this song meanwhile."; break;
    default: return {};
  }
  // The server's words follow after two carriage returns; an empty reason adds nothing, so the
  // message ends at its own text.
  if (!reason.empty()) text += "\r\rThe server said: " + reason;
  return text;
}

// Each byte becomes two upper-case digits, high nibble first: byte 0x3C gives "3C", and no bytes
// give an empty string.
std::string ToHex(const std::vector<uint8_t>& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

std::optional<std::vector<uint8_t>> FromHex(const std::string& text) {
  // Checking the length first keeps text[i + 1] below always in range; an empty text passes and
  // yields an empty vector, not nothing.
  if (text.size() % 2 != 0) return std::nullopt;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::vector<uint8_t> bytes;
  bytes.reserve(text.size() / 2);
  for (size_t i = 0; i < text.size(); i += 2) {
    const int high = digit(text[i]), low = digit(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // Digits of either case are taken: "a7" gives 10 * 16 + 7 = 167.
    bytes.push_back(static_cast<uint8_t>(high * 16 + low));
  }
  return bytes;
}

std::optional<int> ParsePort(const std::string& text) {
  // At most five digits keeps the sum under 100000, so it cannot overflow int before the range
  // check.
  if (text.empty() || text.size() > 5) return std::nullopt;
  int port = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    port = port * 10 + (c - '0');
  }
  // "0" and "65536" are refused here; leading zeros pass, so "080" gives 80.
  if (port < 1 || port > 65535) return std::nullopt;
  return port;
}

}  // namespace app

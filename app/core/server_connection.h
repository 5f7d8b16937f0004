// What the program says and keeps about a server catalogue that needs no Windows: the message
// for a status only a server answers, the port as typed in Setup, and the hex text the protected
// password is kept as in the settings file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// The message for a status only a server answers (store/song_store.h), ending with the server's
// own words `reason` when there are any; empty for every other status. `user` is the user name
// the connection logs in as; `driver` and `bits` (32 or 64) name the driver a missing-driver
// message asks for.
std::string ServerFailureText(int32_t status, const std::string& reason, const std::string& user,
                              const std::string& driver, int bits);

// Bytes as upper-case hex and back; nothing for text that is not whole hex pairs.
std::string ToHex(const std::vector<uint8_t>& bytes);
std::optional<std::vector<uint8_t>> FromHex(const std::string& text);

// A port typed in Setup: 1 to 65535, digits only.
std::optional<int> ParsePort(const std::string& text);

}  // namespace app

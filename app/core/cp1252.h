// UTF-8 text turned into the 8-bit code page 1252 every text of the song file is kept in.
#pragma once

#include <string>
#include <string_view>

namespace app {

enum class Cp1252Result {
  kOk,
  kNoCp1252Byte,  // a character the code page has no byte for
  kBadUtf8,       // a byte sequence that is not UTF-8
};

// Replaces `out` with the code page 1252 bytes of the UTF-8 `text`. On failure `out` is
// unspecified.
Cp1252Result Utf8ToCp1252(std::string_view text, std::string& out);

}  // namespace app

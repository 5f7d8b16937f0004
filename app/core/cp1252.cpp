// UTF-8 to code page 1252 (see cp1252.h).
#include "app/core/cp1252.h"

#include <cstdint>

#include "common/cp1252_chars.h"

namespace app {

namespace {

// The byte of code point `cp`, or -1 when the code page has none.
int ByteOf(uint32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int i = 0; i < 32; ++i) {
    if (vorlan::kCp1252HighControls[i] != 0 && vorlan::kCp1252HighControls[i] == cp)
      return 0x80 + i;
  }
  return -1;
}

// Decodes the sequence at `i`; advances `i`. False for a malformed or overlong sequence or a
// surrogate.
bool Decode(std::string_view s, size_t& i, uint32_t& cp) {
  const auto b0 = static_cast<uint8_t>(s[i]);
  int extra;
  uint32_t min;
  if (b0 < 0x80) {
    cp = b0;
    ++i;
    return true;
  } else if ((b0 & 0xE0) == 0xC0) {
    extra = 1, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3, cp = b0 & 0x07, min = 0x10000;
  } else {
    return false;
  }
  if (i + extra >= s.size()) return false;
  for (int k = 1; k <= extra; ++k) {
    const auto b = static_cast<uint8_t>(s[i + k]);
    if ((b & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (b & 0x3F);
  }
  i += extra + 1;
  return cp >= min && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
}

}  // namespace

Cp1252Result Utf8ToCp1252(std::string_view text, std::string& out) {
  out.clear();
  size_t i = 0;
  while (i < text.size()) {
    uint32_t cp = 0;
    if (!Decode(text, i, cp)) return Cp1252Result::kBadUtf8;
    const int byte = ByteOf(cp);
    if (byte < 0) return Cp1252Result::kNoCp1252Byte;
    out.push_back(static_cast<char>(byte));
  }
  return Cp1252Result::kOk;
}

}  // namespace app

// Code page 1252 <-> UTF-16: the 32 bytes 0x80-0x9F are the only ones that are not their own
// code point.
#include "server/text_1252.h"

#include <cstdint>

namespace srv {
namespace {

// Code points of bytes 0x80-0x9F; the unassigned bytes keep their own number.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

int ByteOf(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == c) return 0x80 + i;
  return -1;
}

}  // namespace

WideText WideFrom1252(std::string_view text) {
  WideText out(text.size(), u'\0');
  for (size_t i = 0; i < text.size(); ++i) {
    uint8_t b = uint8_t(text[i]);
    out[i] = b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t(b);
  }
  return out;
}

std::string Text1252From(const char16_t* wide, size_t n) {
  std::string out;
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    char16_t c = wide[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF)
      ++i;  // a character beyond the first 65,536: one "?"
    int b = ByteOf(c);
    out += b < 0 ? '?' : char(b);
  }
  return out;
}

}  // namespace srv

// The characters of code page 1252, the 8-bit code every text of the song file and of printed
// documents is kept in. Header-only and depending on nothing, so the program's import and the
// print engine's PDF writer share one table without a library.
#pragma once

#include <cstdint>

namespace vorlan {

// The characters of bytes 0x80..0x9F; 0 where the code page leaves the byte unassigned.
inline constexpr char16_t kCp1252HighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The character of byte `b`. An unassigned byte stands for the C1 control of its value, as the
// system's own conversion reads it.
inline constexpr char16_t Cp1252Char(uint8_t b) {
  if (b >= 0x80 && b < 0xA0 && kCp1252HighControls[b - 0x80] != 0)
    return kCp1252HighControls[b - 0x80];
  return char16_t(b);
}

}  // namespace vorlan

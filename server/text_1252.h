// Code page 1252 text to and from the UTF-16 wide characters the database driver takes and
// gives (SQL_C_WCHAR), converted by the program so that every byte of a song survives the trip.
// Portable: wide text is a string of 16-bit units whatever the platform's wchar_t.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace srv {

using WideText = std::u16string;

// Every byte becomes one wide character: 0x80-0x9F through the code page's table, the five
// bytes the code page leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) as the control
// characters of the same number, so they come back unchanged.
WideText WideFrom1252(std::string_view text);

// The way back: a character the code page cannot show (one written by another program) becomes
// "?" (one "?" for a surrogate pair), never a failure.
std::string Text1252From(const char16_t* wide, size_t n);
inline std::string Text1252From(const WideText& wide) {
  return Text1252From(wide.data(), wide.size());
}

}  // namespace srv

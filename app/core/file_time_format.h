// The last-modified text of a file, "2005-07-14 @ 03:25p", from its local calendar parts.
#pragma once
#include <string>

namespace app {

// Year (4 digits) - month - day @ hour:minute on the 12-hour clock with the suffix "a" or "p":
// hour 0 reads 12a, 12 reads 12p, 13 reads 01p. Seconds are not shown.
std::string FormatFileTime(int year, int month, int day, int hour, int minute);

// The text shown when a file's time cannot be read (two leading spaces).
inline constexpr const char* kFileTimeError = "  *error*";

}  // namespace app

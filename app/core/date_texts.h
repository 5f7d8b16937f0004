// The date and time texts of the song file's numbers: day numbers (day 1 = 01-01-2000) and
// MM-DD-YYYY, seconds and hh:mm:ss. The program takes them from UTILS.DLL
// (date_texts_utils_dll.cpp); the native build and the tools from the same portable code
// linked in (date_texts_portable.cpp), so both compute alike.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace app {

// Day number of a date text; 0 for a date before 2000.
int32_t DateToDays(std::string_view date);
// Date text of a day number.
std::string DaysToDate(int32_t days);
// Seconds of a time text.
int32_t TimeToSeconds(std::string_view time);
// Time text of a count of seconds.
std::string SecondsToTime(int32_t seconds);

}  // namespace app

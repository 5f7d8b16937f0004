// Date and time arithmetic on texts: MM-DD-YYYY dates, hh:mm:ss and hh:mm[a|p] times, day
// numbers (day 1 = 01-01-2000) and seconds. These are the functions UTILS.DLL exports, as plain
// C++ on std::string. Where an empty text stands for "today" or "now", the caller passes that
// moment in, so the arithmetic never reads a clock itself.
//
// Arithmetic rules throughout: integer division truncates toward zero and a remainder has the
// sign of the dividend; the parts of a date or time text are read with LeadingNumber.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace utils {

struct CivilDate {
  int32_t month = 0;  // 1..12 for a real date
  int32_t day = 0;    // 1..31 for a real date
  int32_t year = 0;   // four-digit year once widened
};

struct ClockTime {
  int32_t hour = 0;  // 0..23 for a time of day; may be larger
  int32_t minute = 0;
  int32_t second = 0;
};

// What an empty date text (today) and an empty time text (now) mean.
struct Moment {
  CivilDate date;
  ClockTime time;
};

// Two-digit years: below 80 become 20xx, 80 to 99 become 19xx; any other year stays.
int32_t WidenYear(int32_t year);

// 1 for a leap year of the Gregorian calendar, else 0.
int32_t Leap(int32_t year);
// Length of month 1..12 with February always 28; 0 for any other month.
int32_t DaysInMonth(int32_t month);

// Month, day and widened year of a date text: month before the first "-" or "/", day up to the
// next one, year after it. A missing separator makes the following part start after the last
// separator found, so a text without any gives its leading number for all three.
CivilDate SplitDate(std::string_view text, const Moment& now);
// Hour, minute and second of a time text; a trailing "p" adds 12 to an hour below 12, a trailing
// "a" turns hour 12 into 0.
ClockTime SplitTime(std::string_view text, const Moment& now);

// "MM-DD-YYYY" with the year widened; each part at least 2 (year 4) digits, "-" before a
// negative part.
std::string MakeDate(int32_t month, int32_t day, int32_t year);
// "hh:mm:ss"; the hour is not reduced to a day.
std::string MakeTime(int32_t hour, int32_t minute, int32_t second);
// "hh:mm" with hour 1..12 followed by "a" before noon or "p" from noon on.
std::string MakeTime12(int32_t hour, int32_t minute);

// Day number of a date for any year, without the before-2000 rule; saturates at the int32 ends.
int32_t DayNumber(const CivilDate& date);
// The calendar date of a day number, year not widened. Exact inverse of DayNumber for every
// date from year 1 on.
CivilDate DayNumberToDate(int64_t dayNumber);

// Day number of a date text; 0 for a year before 2000. The day is not checked against the
// month (02-30-2005 is two days after 02-28-2005); a month outside 1..12 counts the months
// 1..month-1 that exist.
int32_t DateToDays(std::string_view text, const Moment& now);
// Date text of a day number: 1 -> 01-01-2000, 0 -> 12-31-1999.
std::string DaysToDate(int32_t dayNumber);
// Date text `days` days after the date text.
std::string DateMath(std::string_view text, int32_t days, const Moment& now);
// DateToDays(second) - DateToDays(first).
int32_t Days(std::string_view first, std::string_view second, const Moment& now);
// True for a real calendar date of the year 2000 or later; false for an empty text.
bool ValidDate(std::string_view text);

// hour * 3600 + minute * 60 + second of a time text.
int32_t TimeToSeconds(std::string_view text, const Moment& now);
// 24-hour time text; the hour is not reduced to a day (90000 -> 25:00:00).
std::string SecondsToTime(int32_t seconds);
// 12-hour time text of hour and minute; the seconds are dropped.
std::string SecondsToTime12(int32_t seconds);
// Seconds from start to end, across midnight once when the end is earlier.
int32_t Elapsed(std::string_view start, std::string_view end, const Moment& now);

// Day of the week, 1 = Sunday to 7 = Saturday.
int32_t DOW(std::string_view text, const Moment& now);
// Day of the year, 1 for January 1; neither year nor day is checked.
int32_t DOY(std::string_view text, const Moment& now);
// Name of the weekday, e.g. "Saturday".
std::string CDOW(std::string_view text, const Moment& now);
// Name of month 1..12, e.g. "September"; empty for any other month.
std::string MonthName(int32_t month);

}  // namespace utils

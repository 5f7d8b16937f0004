// Date and time arithmetic on texts. The day-number scale counts Gregorian days with
// 01-01-2000 as day 1; wide intermediate values are kept in 64 bits and results saturate at
// the 32-bit ends, so no input can overflow.
#include "utils/date_time.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "utils/leading_number.h"

namespace utils {
namespace {

// Days from 01-01-0001 (as if the formula held there) to 12-31-1999.
constexpr int64_t kEpochOffset = 730119;

// Each name is a 9-character slice, space-filled; Sunday and January first.
constexpr std::string_view kDayNames =
    "Sunday   "
    "Monday   "
    "Tuesday  "
    "Wednesday"
    "Thursday "
    "Friday   "
    "Saturday ";
constexpr std::string_view kMonthNames =
    "January  "
    "February "
    "March    "
    "April    "
    "May      "
    "June     "
    "July     "
    "August   "
    "September"
    "October  "
    "November "
    "December ";
static_assert(kDayNames.size() == 7 * 9 && kMonthNames.size() == 12 * 9);
constexpr int32_t kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

int32_t Clamp32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// Length of a month in a given year (February 28 or 29).
int32_t MonthLength(int32_t month, int32_t year) {
  return DaysInMonth(month) + (month == 2 ? Leap(year) : 0);
}

int32_t YearLength(int32_t year) { return 365 + Leap(year); }

// Days in the months before `month` of `year`, counting only months that exist.
int64_t DaysBeforeMonth(int32_t month, int32_t year) {
  int64_t sum = 0;
  for (int32_t m = 1; m < month && m <= 12; ++m) sum += MonthLength(m, year);
  return sum;
}

// Decimal digits of the magnitude, zero-filled to `width`, with "-" in front when negative.
std::string Padded(int64_t value, size_t width) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return value < 0 ? "-" + digits : digits;
}

// Slice `index` (0-based) of a 9-character name list, without its trailing spaces.
std::string NameSlice(std::string_view names, int64_t index) {
  std::string_view name = names.substr(static_cast<size_t>(index) * 9, 9);
  return std::string(name.substr(0, name.find_last_not_of(' ') + 1));
}

// Weekday index 0 = Sunday for a day number; day 1 (01-01-2000) was a Saturday. A true modulo,
// so that days before the scale still get a weekday.
int64_t WeekdayIndex(int32_t dayNumber) {
  int64_t k = (int64_t{dayNumber} + 5) % 7;
  return k < 0 ? k + 7 : k;
}

bool HasEither(std::string_view text, char lower, char upper) {
  return text.find(lower) != std::string_view::npos || text.find(upper) != std::string_view::npos;
}

}  // namespace

int32_t WidenYear(int32_t year) {
  if (year < 80) return year + 2000;
  if (year < 100) return year + 1900;
  return year;
}

int32_t Leap(int32_t year) {
  return ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) ? 1 : 0;
}

int32_t DaysInMonth(int32_t month) {
  return month >= 1 && month <= 12 ? kMonthLengths[month - 1] : 0;
}

CivilDate SplitDate(std::string_view text, const Moment& now) {
  if (text.empty()) return now.date;
  constexpr std::string_view kSeparators = "-/";
  constexpr size_t npos = std::string_view::npos;
  size_t a = text.find_first_of(kSeparators);
  size_t b = a == npos ? npos : text.find_first_of(kSeparators, a + 1);
  size_t dayStart = a == npos ? 0 : a + 1;
  size_t yearStart = b == npos ? dayStart : b + 1;
  CivilDate date;
  date.month = LeadingNumber(text.substr(0, a));
  date.day = LeadingNumber(text.substr(dayStart, b == npos ? npos : b - dayStart));
  date.year = WidenYear(LeadingNumber(text.substr(yearStart)));
  return date;
}

ClockTime SplitTime(std::string_view text, const Moment& now) {
  if (text.empty()) return now.time;
  constexpr size_t npos = std::string_view::npos;
  ClockTime time;
  time.hour = LeadingNumber(text);
  size_t first = text.find(':');
  if (first != npos) {
    time.minute = LeadingNumber(text.substr(first + 1, 2));
    size_t second = text.find(':', first + 1);
    if (second != npos) time.second = LeadingNumber(text.substr(second + 1));
  }
  std::string_view tail = text.substr(text.size() >= 2 ? text.size() - 2 : 0);
  if (HasEither(tail, 'p', 'P')) {
    if (time.hour < 12) time.hour += 12;
  } else if (HasEither(tail, 'a', 'A')) {
    if (time.hour == 12) time.hour = 0;
  }
  return time;
}

std::string MakeDate(int32_t month, int32_t day, int32_t year) {
  return Padded(month, 2) + "-" + Padded(day, 2) + "-" + Padded(WidenYear(year), 4);
}

std::string MakeTime(int32_t hour, int32_t minute, int32_t second) {
  return Padded(hour, 2) + ":" + Padded(minute, 2) + ":" + Padded(second, 2);
}

std::string MakeTime12(int32_t hour, int32_t minute) {
  int64_t hour12 = (int64_t{hour} + 11) % 12 + 1;
  return Padded(hour12, 2) + ":" + Padded(minute, 2) + (hour >= 12 ? "p" : "a");
}

int32_t DayNumber(const CivilDate& date) {
  int64_t y = int64_t{date.year} - 1;
  int64_t days = 365 * y + y / 4 - y / 100 + y / 400 - kEpochOffset;
  return Clamp32(days + DaysBeforeMonth(date.month, date.year) + date.day);
}

CivilDate DayNumberToDate(int64_t dayNumber) {
  // Estimate the year from 365-day years less the leap days before it, then step back while
  // the estimate overshoots.
  int64_t e = dayNumber + kEpochOffset;
  int64_t c = e / 365;
  int64_t r = e % 365 - (c / 4 - c / 100 + c / 400);
  while (r < 1) {
    r += YearLength(static_cast<int32_t>(c));
    --c;
  }
  auto year = static_cast<int32_t>(c + 1);
  // Before year 1 the truncating divisions undershoot instead; step forward then.
  while (r > YearLength(year)) {
    r -= YearLength(year);
    ++year;
  }
  int32_t month = 1;
  while (month < 12 && MonthLength(month, year) < r) {
    r -= MonthLength(month, year);
    ++month;
  }
  return CivilDate{month, static_cast<int32_t>(r), year};
}

int32_t DateToDays(std::string_view text, const Moment& now) {
  CivilDate date = SplitDate(text, now);
  return date.year < 2000 ? 0 : DayNumber(date);
}

std::string DaysToDate(int32_t dayNumber) {
  CivilDate date = DayNumberToDate(dayNumber);
  return MakeDate(date.month, date.day, date.year);
}

std::string DateMath(std::string_view text, int32_t days, const Moment& now) {
  CivilDate date = DayNumberToDate(int64_t{DateToDays(text, now)} + days);
  return MakeDate(date.month, date.day, date.year);
}

int32_t Days(std::string_view first, std::string_view second, const Moment& now) {
  return Clamp32(int64_t{DateToDays(second, now)} - DateToDays(first, now));
}

bool ValidDate(std::string_view text) {
  if (text.empty()) return false;
  CivilDate date = SplitDate(text, Moment{});
  if (date.month < 1 || date.month > 12) return false;
  if (date.day < 1 || date.day > MonthLength(date.month, date.year)) return false;
  return date.year >= 2000;
}

int32_t TimeToSeconds(std::string_view text, const Moment& now) {
  ClockTime time = SplitTime(text, now);
  return Clamp32(int64_t{time.hour} * 3600 + int64_t{time.minute} * 60 + time.second);
}

std::string SecondsToTime(int32_t seconds) {
  return MakeTime(seconds / 3600, seconds / 60 % 60, seconds % 60);
}

std::string SecondsToTime12(int32_t seconds) {
  return MakeTime12(seconds / 3600, seconds / 60 % 60);
}

int32_t Elapsed(std::string_view start, std::string_view end, const Moment& now) {
  int64_t s = TimeToSeconds(start, now);
  int64_t e = TimeToSeconds(end, now);
  if (s > e) e += 86400;
  return Clamp32(e - s);
}

int32_t DOW(std::string_view text, const Moment& now) {
  return static_cast<int32_t>(WeekdayIndex(DateToDays(text, now)) + 1);
}

int32_t DOY(std::string_view text, const Moment& now) {
  CivilDate date = SplitDate(text, now);
  return Clamp32(DaysBeforeMonth(date.month, date.year) + date.day);
}

std::string CDOW(std::string_view text, const Moment& now) {
  return NameSlice(kDayNames, WeekdayIndex(DateToDays(text, now)));
}

std::string MonthName(int32_t month) {
  return month >= 1 && month <= 12 ? NameSlice(kMonthNames, month - 1) : std::string();
}

}  // namespace utils

// Date texts: splitting with its separators and year widening, making, validating, and the
// functions built on them (weekday, day of year, names, date arithmetic).
#include "utils/date_time.h"

#include <gtest/gtest.h>

#include "tests/native/utils/fixed_moment.h"

namespace {

struct SplitCase {
  const char* text;
  int32_t month, day, year;
};

TEST(SplitDate, ReadsPartsAndWidensTheYear) {
  // Expected values show how the year is widened: "12-31-79" gives 2079 and "12-31-80" gives 1980,
  // "1-1--1" gives 1999, and three-digit "100" is left as it is. Parts are read like
  // LeadingNumber, so "1.6-2.5-3.5" rounds to 2, 2, 4 and then 2004. With fewer parts the last
  // number read fills the rest ("15" gives 15, 15, 2015), and an empty text gives kNow's date.
  const SplitCase cases[] = {
      {"07-04-2005", 7, 4, 2005}, {"2/29/04", 2, 29, 2004},   {"7-4/99", 7, 4, 1999},
      {" 7 - 4 - 5", 7, 4, 2005}, {"12-31-79", 12, 31, 2079}, {"12-31-80", 12, 31, 1980},
      {"1-1-100", 1, 1, 100},     {"1-1--1", 1, 1, 1999},     {"1.6-2.5-3.5", 2, 2, 2004},
      {"x-y-z", 0, 0, 2000},      {"07-04", 7, 4, 2004},      {"15", 15, 15, 2015},
      {"", 7, 4, 2005},
  };
  for (const SplitCase& c : cases) {
    // kNow is passed so that a date left empty falls back to 07-04-2005.
    utils::CivilDate d = utils::SplitDate(c.text, kNow);
    EXPECT_EQ(d.month, c.month) << c.text;
    EXPECT_EQ(d.day, c.day) << c.text;
    EXPECT_EQ(d.year, c.year) << c.text;
  }
}

// Month and day are padded to two digits and the year to four. Two-digit years are widened as in
// SplitDate (5 gives 2005, 80 gives 1980), and 12345 is printed in full.
TEST(MakeDate, PadsAndWidens) {
  EXPECT_EQ(utils::MakeDate(7, 4, 5), "07-04-2005");
  EXPECT_EQ(utils::MakeDate(1, 2, 99), "01-02-1999");
  EXPECT_EQ(utils::MakeDate(1, 1, 80), "01-01-1980");
  EXPECT_EQ(utils::MakeDate(12, 31, 100), "12-31-0100");
  EXPECT_EQ(utils::MakeDate(12, 31, 12345), "12-31-12345");
}

TEST(Calendar, LeapYearsAndMonthLengths) {
  // Leap gives 1 or 0 by the century rule: 1900 and 2100 are not leap years, 2000 and 2400 are.
  // Year 0 and negative years that divide by 4 count as leap years too.
  const std::pair<int32_t, int32_t> leaps[] = {{1900, 0}, {2000, 1}, {2004, 1}, {2100, 0},
                                               {2001, 0}, {2400, 1}, {0, 1},    {-4, 1}};
  for (auto [year, leap] : leaps) EXPECT_EQ(utils::Leap(year), leap) << year;
  // February's 28 leaves out the leap day, which callers add with Leap. Month 0, month 13 and -1
  // all give 0.
  const int32_t lengths[] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31, 0};
  for (int32_t month = 0; month <= 13; ++month)
    EXPECT_EQ(utils::DaysInMonth(month), lengths[month]) << month;
  EXPECT_EQ(utils::DaysInMonth(-1), 0);
}

TEST(ValidDate, AcceptsRealDatesFrom2000) {
  // Only dates from 2000 on pass: "12-31-99" widens to 1999 and fails, while "01-01-05" widens to
  // 2005 and passes. Day 0, month 0, 04-31 and an empty text are all refused.
  const std::pair<const char*, bool> cases[] = {
      {"02-29-2004", true},  {"2/29/2004", true},   {"02-29-2005", false}, {"02-29-2000", true},
      {"02-29-2100", false}, {"12-31-1999", false}, {"13-01-2005", false}, {"00-01-2005", false},
      {"04-31-2005", false}, {"04-30-2005", true},  {"01-00-2005", false}, {"01-01-05", true},
      {"12-31-99", false},   {"", false},
  };
  for (auto [text, valid] : cases) EXPECT_EQ(utils::ValidDate(text), valid) << text;
}

TEST(Weekday, NumbersAndNames) {
  struct Case {
    const char* date;
    int32_t dow;
    const char* name;
  };
  // Days are numbered from Sunday as 1 to Saturday as 7. The empty text stands for kNow, a Monday,
  // so it gives 2.
  const Case cases[] = {
      {"01-01-2000", 7, "Saturday"}, {"01-02-2000", 1, "Sunday"},    {"07-04-2005", 2, "Monday"},
      {"02-29-2004", 1, "Sunday"},   {"03-01-2100", 2, "Monday"},    {"12-31-1999", 6, "Friday"},
      {"01-01-1990", 6, "Friday"},   {"09-11-2024", 4, "Wednesday"}, {"", 2, "Monday"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utils::DOW(c.date, kNow), c.dow) << c.date;
    EXPECT_EQ(utils::CDOW(c.date, kNow), c.name) << c.date;
  }
}

TEST(DayOfYear, CountsMonthsOfThatYear) {
  // Worked numbers: 03-01-2004 is 31+29+1 = 61, and 03-01-1900 is 60 because 1900 is not a leap
  // year. 02-30-2005 runs past February's end to 31+30 = 61. The empty text is kNow:
  // 31+28+31+30+31+30+4 = 185.
  const std::pair<const char*, int32_t> cases[] = {
      {"01-01-2005", 1},  {"12-31-2004", 366}, {"12-31-2005", 365}, {"03-01-2004", 61},
      {"03-01-1900", 60}, {"02-30-2005", 61},  {"", 185},
  };
  for (auto [text, doy] : cases) EXPECT_EQ(utils::DOY(text, kNow), doy) << text;
}

TEST(MonthName, NamesTrimmed) {
  // Names carry no padding, and months outside 1 to 12 give an empty text.
  const char* names[] = {"",     "January", "February",  "March",   "April",    "May",      "June",
                         "July", "August",  "September", "October", "November", "December", ""};
  for (int32_t month = 0; month <= 13; ++month)
    EXPECT_EQ(utils::MonthName(month), names[month]) << month;
}

TEST(DateMath, MovesAcrossMonthYearAndScaleEdges) {
  // 02-30-2005 plus 0 normalises to 03-02-2005. "07-04-99" is before 2000, so it counts as day 0
  // (12-31-1999); adding 10 then gives 01-10-2000, not a date in 1999.
  const std::tuple<const char*, int32_t, const char*> cases[] = {
      {"12-31-2000", 1, "01-01-2001"},
      {"03-01-2004", -1, "02-29-2004"},
      {"03-01-2100", -1, "02-28-2100"},
      {"01-01-2000", -1, "12-31-1999"},
      {"02-30-2005", 0, "03-02-2005"},
      {"07-04-99", 10, "01-10-2000"},
      {"", 0, "07-04-2005"},
  };
  for (auto [date, days, result] : cases)
    EXPECT_EQ(utils::DateMath(date, days, kNow), result) << date << " + " << days;
}

// The result is the second day number minus the first. From 07-01-2005 to the empty text (kNow,
// 07-04-2005) that is 3.
TEST(Days, DifferenceOfDayNumbers) {
  EXPECT_EQ(utils::Days("01-01-2000", "01-01-2001", kNow), 366);
  EXPECT_EQ(utils::Days("01-01-2001", "01-01-2000", kNow), -366);
  EXPECT_EQ(utils::Days("12-31-1999", "01-01-2000", kNow), 1);
  EXPECT_EQ(utils::Days("07-01-2005", "", kNow), 3);
}

}  // namespace

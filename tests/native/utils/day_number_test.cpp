// The day-number scale: fixed points, the before-2000 rule, and the conversion back to dates
// as an exact inverse over ten thousand years, leap and century years included.
#include "utils/date_time.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/native/utils/fixed_moment.h"

namespace {

TEST(DateToDays, FixedPoints) {
  // Day 1 is 01-01-2000. 01-01-2005 is 366 + 3*365 + 366 + 1 = 1828. Every date before 2000, even
  // 1850, gives 0. The empty text is kNow: 1827 + 185 = 2012.
  const std::pair<const char*, int32_t> cases[] = {
      {"01-01-2000", 1},  {"12-31-2000", 366},   {"01-01-2001", 367},  {"01-01-2005", 1828},
      {"01-01-05", 1828}, {"1/1/5", 1828},       {"12-31-1999", 0},    {"06-15-1850", 0},
      {"03-01-2000", 61}, {"03-01-2100", 36585}, {"02-30-2005", 1888}, {"", 2012},
  };
  for (auto [text, days] : cases) EXPECT_EQ(utils::DateToDays(text, kNow), days) << text;
}

TEST(DaysToDate, FixedPoints) {
  // The way back is not clamped at 0: -365 gives 12-31-1998, and 146098 reaches 01-01-2400.
  const std::pair<int32_t, const char*> cases[] = {
      {1, "01-01-2000"},     {366, "12-31-2000"},   {367, "01-01-2001"},
      {1828, "01-01-2005"},  {0, "12-31-1999"},     {-365, "12-31-1998"},
      {36584, "02-28-2100"}, {36585, "03-01-2100"}, {146098, "01-01-2400"},
  };
  for (auto [days, text] : cases) EXPECT_EQ(utils::DaysToDate(days), text) << days;
}

// The calendar day after `d`, worked out without day numbers.
utils::CivilDate NextDay(utils::CivilDate d) {
  // February gains Leap's extra day. A day past the month's end rolls over to the 1st of the next
  // month, and past December to January of the next year.
  int32_t length = utils::DaysInMonth(d.month) + (d.month == 2 ? utils::Leap(d.year) : 0);
  if (++d.day <= length) return d;
  d.day = 1;
  if (++d.month <= 12) return d;
  d.month = 1;
  ++d.year;
  return d;
}

TEST(DayNumber, InverseOverTenThousandYears) {
  // DayNumber and DayNumberToDate work on CivilDate {month, day, year} without the before-2000
  // clamp. Every day from year 1 to 9999 is checked both ways against NextDay's plain count.
  const int32_t first = utils::DayNumber({1, 1, 1});
  const int32_t last = utils::DayNumber({12, 31, 9999});
  utils::CivilDate expected{1, 1, 1};
  for (int32_t n = first; n <= last; ++n) {
    utils::CivilDate d = utils::DayNumberToDate(n);
    ASSERT_TRUE(d.month == expected.month && d.day == expected.day && d.year == expected.year)
        << "day " << n << " gave " << d.month << "-" << d.day << "-" << d.year;
    ASSERT_EQ(utils::DayNumber(d), n);
    expected = NextDay(expected);
  }
}

TEST(DayNumber, TextRoundTripFromDayOne) {
  // A step of 7 covers about 550 years of texts. kMax then checks that the top of the scale
  // survives the text form.
  for (int32_t n = 1; n <= 200000; n += 7) {
    ASSERT_EQ(utils::DateToDays(utils::DaysToDate(n), kNow), n) << n;
  }
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  EXPECT_EQ(utils::DateToDays(utils::DaysToDate(kMax), kNow), kMax);
}

TEST(DayNumber, ExtremesStayInRange) {
  // Absurd inputs saturate or wrap into other texts but never overflow.
  EXPECT_EQ(utils::DateToDays("01-01-99999999999", kNow), std::numeric_limits<int32_t>::max());
  // The lowest day number still yields some text.
  EXPECT_FALSE(utils::DaysToDate(std::numeric_limits<int32_t>::min()).empty());
  // 01-01-2000 is day 1, so adding kMax-1 lands exactly on kMax with no overflow.
  EXPECT_EQ(utils::DateMath("01-01-2000", std::numeric_limits<int32_t>::max() - 1, kNow),
            utils::DaysToDate(std::numeric_limits<int32_t>::max()));
  // 12-31-1999 is day 0, so adding the minimum gives exactly the minimum.
  EXPECT_EQ(utils::DateMath("12-31-1999", std::numeric_limits<int32_t>::min(), kNow),
            utils::DaysToDate(std::numeric_limits<int32_t>::min()));
}

}  // namespace

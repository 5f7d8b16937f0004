// Time texts: splitting 24- and 12-hour forms, making them, seconds both ways and Elapsed.
#include "utils/date_time.h"

#include <gtest/gtest.h>

#include "tests/native/utils/fixed_moment.h"

namespace {

struct SplitCase {
  const char* text;
  int32_t hour, minute, second;
};

TEST(SplitTime, ReadsPartsAndTheHalfDay) {
  // Fields take at most two digits, so "10:123:4" reads minute 12, and hours are not clamped. A
  // trailing a or p, with or without M and a space, turns 12 into 0 or adds 12 to 1 to 11. A bare
  // "p" is noon, and empty text gives kNow's time, 13:45:30.
  const SplitCase cases[] = {
      {"13:45:10", 13, 45, 10}, {"01:30p", 13, 30, 0},  {"12:05a", 0, 5, 0},
      {"12:00p", 12, 0, 0},     {"12:00:00", 12, 0, 0}, {"11:59:59 PM", 23, 59, 59},
      {"12:15 AM", 0, 15, 0},   {"9", 9, 0, 0},         {"9:5", 9, 5, 0},
      {"10:123:4", 10, 12, 4},  {"25:00:00", 25, 0, 0}, {"1:2:3p", 13, 2, 3},
      {"p", 12, 0, 0},          {"", 13, 45, 30},
  };
  for (const SplitCase& c : cases) {
    utils::ClockTime t = utils::SplitTime(c.text, kNow);
    EXPECT_EQ(t.hour, c.hour) << c.text;
    EXPECT_EQ(t.minute, c.minute) << c.text;
    EXPECT_EQ(t.second, c.second) << c.text;
  }
}

TEST(MakeTime12, HalfDaysAndBackAgain) {
  const std::tuple<int32_t, int32_t, const char*> cases[] = {
      {0, 5, "12:05a"},   {12, 0, "12:00p"},  {13, 30, "01:30p"},
      {11, 59, "11:59a"}, {23, 59, "11:59p"},
  };
  for (auto [hour, minute, text] : cases) EXPECT_EQ(utils::MakeTime12(hour, minute), text);
  // Every hour of the day must survive the trip through the 12-hour text and back.
  for (int32_t hour = 0; hour < 24; ++hour) {
    utils::ClockTime t = utils::SplitTime(utils::MakeTime12(hour, 7), kNow);
    EXPECT_EQ(t.hour, hour);
    EXPECT_EQ(t.minute, 7);
  }
}

TEST(Seconds, TextsBothWays) {
  EXPECT_EQ(utils::MakeTime(1, 2, 3), "01:02:03");
  EXPECT_EQ(utils::SecondsToTime(90000), "25:00:00");
  EXPECT_EQ(utils::SecondsToTime(3600 * 123 + 59), "123:00:59");
  EXPECT_EQ(utils::TimeToSeconds("25:00:00", kNow), 90000);
  EXPECT_EQ(utils::TimeToSeconds("", kNow), 13 * 3600 + 45 * 60 + 30);
  // Hours past the int32_t range clamp to 2147483647 instead of wrapping.
  EXPECT_EQ(utils::TimeToSeconds("99999999:00:00", kNow), 2147483647);
  for (int32_t n = 0; n < 200000; n += 7)
    ASSERT_EQ(utils::TimeToSeconds(utils::SecondsToTime(n), kNow), n);
}

TEST(Seconds, TwelveHourTextDropsSeconds) {
  // 59 seconds still reads 12:00a because seconds are dropped, and 90000 seconds is hour 25, shown
  // as 01:00p rather than wrapped to the morning.
  const std::pair<int32_t, const char*> cases[] = {
      {0, "12:00a"},     {59, "12:00a"},    {3599, "12:59a"},
      {43200, "12:00p"}, {45000, "12:30p"}, {90000, "01:00p"},
  };
  for (auto [seconds, text] : cases) EXPECT_EQ(utils::SecondsToTime12(seconds), text) << seconds;
}

TEST(Elapsed, AcrossMidnightOnce) {
  // An end before the start adds one day, so 00:00:01 to 00:00:00 is 86399, while equal times give
  // 0. An empty start takes kNow, so 13:45:30 to 14:00:00 is 870.
  const std::tuple<const char*, const char*, int32_t> cases[] = {
      {"23:00:00", "01:00:00", 7200},  {"01:00:00", "01:00:00", 0},
      {"01:00:00", "23:00:00", 79200}, {"11:00p", "01:00a", 7200},
      {"00:00:01", "00:00:00", 86399}, {"", "14:00:00", 870},
  };
  for (auto [start, end, seconds] : cases)
    EXPECT_EQ(utils::Elapsed(start, end, kNow), seconds) << start << " " << end;
}

}  // namespace

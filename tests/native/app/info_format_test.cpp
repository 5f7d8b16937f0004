// The texts of the About box and the song file information: version text, last-modified
// time on the 12-hour clock, and comma-grouped numbers.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "app/core/file_time_format.h"
#include "app/core/number_format.h"
#include "app/core/version_format.h"

namespace {

TEST(VersionText, PartsAreFormattedWithTheirMasks) {
  struct Case {
    uint16_t major, minor, third, fourth;
    const char* text;
  } cases[] = {
      {1, 0, 0, 0, "vers 1.00.00"},
      {2, 5, 3, 17, "vers 2.05.0317"},
      {10, 12, 0, 7, "vers 10.12.07"},     // the third part 0 leaves only the fourth
      {1, 123, 0, 456, "vers 1.123.456"},  // the masks give at least two digits, never cut
      {0, 1, 12, 0, "vers 0.01.1200"},     // a third part with a fourth part of 0
      {65535, 65535, 65535, 65535, "vers 65535.65535.6553565535"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app::FormatVersionText(c.major, c.minor, c.third, c.fourth), c.text);
  }
}

TEST(FileTimeText, TwelveHourClockWithSuffix) {
  struct Case {
    int year, month, day, hour, minute;
    const char* text;
  } cases[] = {
      {2005, 7, 14, 15, 25, "2005-07-14 @ 03:25p"},
      {2024, 1, 2, 0, 7, "2024-01-02 @ 12:07a"},    // midnight hour reads 12a
      {2024, 1, 2, 12, 30, "2024-01-02 @ 12:30p"},  // noon hour reads 12p
      {2024, 1, 2, 13, 5, "2024-01-02 @ 01:05p"},
      {2024, 12, 31, 11, 59, "2024-12-31 @ 11:59a"},
      {2024, 12, 31, 23, 59, "2024-12-31 @ 11:59p"},
      {999, 3, 4, 1, 0, "0999-03-04 @ 01:00a"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app::FormatFileTime(c.year, c.month, c.day, c.hour, c.minute), c.text);
  }
}

TEST(GroupThousands, CommasEveryThreeDigitsFromTheRight) {
  struct Case {
    int64_t value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1,000"},
      {65536, "65,536"},
      {1234567, "1,234,567"},
      {100000000, "100,000,000"},
      {-1, "-1"},
      {-1234, "-1,234"},
      {-999999, "-999,999"},
      {std::numeric_limits<int64_t>::max(), "9,223,372,036,854,775,807"},
      {std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app::GroupThousands(c.value), c.text) << c.value;
  }
}

}  // namespace

// The leading number of a text: what is skipped, where it stops, how it rounds and saturates.
#include "utils/leading_number.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct Case {
  const char* text;
  int32_t value;
};

TEST(LeadingNumber, ReadsTheNumberAtTheStart) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  // Leading spaces are skipped, but a tab is not, and a sign must touch its digits. An exact half
  // rounds to even: 1.5 gives 2, 2.5 gives 2, 3.5 gives 4, -2.5 gives -2. Any digit past the half
  // rounds away: 2.5001 gives 3. The "e" of an exponent ends the number. Out-of-range values
  // saturate at the int32 limits.
  const Case cases[] = {
      {"", 0},
      {"abc", 0},
      {"  12", 12},
      {"+7", 7},
      {"-3", -3},
      {"12abc", 12},
      {"1 2", 1},
      {"\t5", 0},
      {"- 5", 0},
      {"007", 7},
      {"1.5", 2},
      {"2.5", 2},
      {"3.5", 4},
      {"2.51", 3},
      {"2.49999", 2},
      {"2.500", 2},
      {"2.5001", 3},
      {"-2.5", -2},
      {"-2.6", -3},
      {".7", 1},
      {"-.5", 0},
      {"4.", 4},
      {"1e3", 1},
      {"2147483647", kMax},
      {"2147483648", kMax},
      {"-2147483648", kMin},
      {"-2147483649", kMin},
      {"99999999999999999999999", kMax},
  };
  for (const Case& c : cases)
    EXPECT_EQ(utils::LeadingNumber(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace

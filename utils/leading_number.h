// The numeric value at the start of a text, the way the date and time texts are read:
// leading spaces skipped, an optional sign, digits, an optional decimal point and more digits,
// rounded to a whole number. Anything else ends the number; no number at all reads as 0.
// Header-only: the date arithmetic and the program's own text rules both read numbers so,
// without the program linking the date library. Exact, without floating point: the integer
// digits are accumulated with saturation and the fraction digits only decide the rounding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

namespace utils {
namespace leading_number_detail {

inline bool IsLeadingDigit(char c) { return c >= '0' && c <= '9'; }

// Far beyond the 32-bit range, so the final clamp still sees an out-of-range value.
inline constexpr int64_t kSaturated = int64_t{1} << 40;

}  // namespace leading_number_detail

inline int32_t LeadingNumber(std::string_view text) {
  using leading_number_detail::IsLeadingDigit;
  using leading_number_detail::kSaturated;
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int64_t whole = 0;
  for (; i < text.size() && IsLeadingDigit(text[i]); ++i) {
    whole = whole * 10 + (text[i] - '0');
    if (whole > kSaturated) whole = kSaturated;
  }
  // The fraction only matters for rounding: above, below or exactly at one half.
  if (i < text.size() && text[i] == '.') {
    ++i;
    int first = -1;
    bool restNonZero = false;
    for (; i < text.size() && IsLeadingDigit(text[i]); ++i) {
      if (first < 0) {
        first = text[i] - '0';
      } else if (text[i] != '0') {
        restNonZero = true;
      }
    }
    bool up = first > 5 || (first == 5 && (restNonZero || whole % 2 == 1));
    if (up) ++whole;
  }
  int64_t value = negative ? -whole : whole;
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

}  // namespace utils

// The numeric value at the start of a text, the way the date and time texts are read:
// leading spaces skipped, an optional sign, digits, an optional decimal point and more digits,
// rounded to a whole number. Anything else ends the number; no number at all reads as 0.
#pragma once

#include <cstdint>
#include <string_view>

namespace utils {

// Returns the rounded leading value of `text`. Halves round to the even neighbour (2.5 -> 2,
// 3.5 -> 4, -0.5 -> 0); values beyond the 32-bit range saturate at its ends.
int32_t LeadingNumber(std::string_view text);

}  // namespace utils

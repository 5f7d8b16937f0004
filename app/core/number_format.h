// Whole numbers with their digits grouped in thousands by commas ("1,234,567").
#pragma once
#include <cstdint>
#include <string>

namespace app {

// Decimal digits grouped by commas, a leading "-" for negative values, "0" for zero.
std::string GroupThousands(int64_t value);

}  // namespace app

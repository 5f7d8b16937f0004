// The version text shown on the splash and About box, built from a file's four version parts.
#pragma once
#include <cstdint>
#include <string>

namespace app {

// "vers " + major + "." + minor (at least two digits) + "." + build, where build is the
// fourth part (at least two digits), preceded by the third part (at least two digits) when
// that is not 0. So 1.0.0.0 gives "vers 1.00.00" and 2.5.3.17 gives "vers 2.05.0317".
std::string FormatVersionText(uint16_t major, uint16_t minor, uint16_t third, uint16_t fourth);

// The text shown when a file has no readable version.
inline constexpr const char* kNoVersionText = "vers N/A";

}  // namespace app

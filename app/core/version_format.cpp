// Builds the "vers 1.00.00" text from four version parts.
#include "app/core/version_format.h"

#include <cstdio>

namespace app {

std::string FormatVersionText(uint16_t major, uint16_t minor, uint16_t third, uint16_t fourth) {
  // Two 16-bit parts need at most ten digits, so 16 bytes never truncate; the full text needs at
  // most 27 bytes of its 48.
  char build[16];
  if (third != 0) {
    snprintf(build, sizeof build, "%02u%02u", unsigned{third}, unsigned{fourth});
  } else {
    snprintf(build, sizeof build, "%02u", unsigned{fourth});
  }
  char text[48];
  snprintf(text, sizeof text, "vers %u.%02u.%s", unsigned{major}, unsigned{minor}, build);
  return text;
}

}  // namespace app

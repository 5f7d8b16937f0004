// Formats a file's last-write time on the 12-hour clock.
#include "app/core/file_time_format.h"

#include <cstdio>

namespace app {

std::string FormatFileTime(int year, int month, int day, int hour, int minute) {
  char suffix = 'a';
  if (hour >= 12) {
    hour -= 12;
    suffix = 'p';
  }
  if (hour == 0) hour = 12;
  char text[64];
  snprintf(text, sizeof text, "%04d-%02d-%02d @ %02d:%02d%c", year, month, day, hour, minute,
           suffix);
  return text;
}

}  // namespace app

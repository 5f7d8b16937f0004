// Our own callers' view of UTILS.DLL: inline wrappers that hand texts over as byte strings and
// take the results back as std::string, following the exports' ownership rules (utils_api.h).
// Windows side only.
#pragma once

#include <string>
#include <string_view>

#include "common/byte_string.h"
#include "utils/utils_api.h"

namespace ut {

// Day number of a date text MM-DD-YYYY (day 1 = 01-01-2000; 0 before 2000).
inline int DateToDays(std::string_view date) { return ::DateToDays(vorlan::NewByteString(date)); }

// Date text MM-DD-YYYY of a day number.
inline std::string DaysToDate(int days) { return vorlan::TakeBytes(::DaysToDate(days)); }

// Seconds of a time text hh:mm:ss.
inline int TimeToSeconds(std::string_view time) {
  return ::TimeToSeconds(vorlan::NewByteString(time));
}

// Time text hh:mm:ss of a count of seconds.
inline std::string SecondsToTime(int seconds) {
  return vorlan::TakeBytes(::SecondsToTime(seconds));
}

// True when a file or folder matching `path` (wildcards allowed) exists and is neither hidden
// nor system.
inline bool Exist(std::string_view path) { return ::Exist(vorlan::NewByteString(path)) != 0; }

}  // namespace ut

// Date and time texts from UTILS.DLL, so the program carries one copy of that arithmetic: the
// library's.
#include "app/core/date_texts.h"
#include "utils/utils_client.h"

namespace app {

int32_t DateToDays(std::string_view date) { return ut::DateToDays(date); }
std::string DaysToDate(int32_t days) { return ut::DaysToDate(days); }
int32_t TimeToSeconds(std::string_view time) { return ut::TimeToSeconds(time); }
std::string SecondsToTime(int32_t seconds) { return ut::SecondsToTime(seconds); }

}  // namespace app

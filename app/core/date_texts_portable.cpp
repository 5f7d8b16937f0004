// Date and time texts from the portable date arithmetic, for the native build and the tools.
// The texts passed are never empty, so the clock reading UTILS.DLL would add is not needed.
#include "app/core/date_texts.h"
#include "utils/date_time.h"

namespace app {

int32_t DateToDays(std::string_view date) { return utils::DateToDays(date, utils::Moment{}); }
std::string DaysToDate(int32_t days) { return utils::DaysToDate(days); }
int32_t TimeToSeconds(std::string_view time) { return utils::TimeToSeconds(time, utils::Moment{}); }
std::string SecondsToTime(int32_t seconds) { return utils::SecondsToTime(seconds); }

}  // namespace app

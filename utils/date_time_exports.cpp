// The date and time exports of UTILS.DLL: byte-string arguments are taken over and freed, the
// arithmetic is the portable core's, and "today"/"now" come from the local clock.
#include "common/byte_string.h"
#include "utils/date_time.h"
#include "utils/utils_api.h"

using vorlan::NewByteString;
using vorlan::TakeBytes;

namespace {

// Reads the local clock once per export, so the "today" and "now" used within one call come from
// the same instant.
utils::Moment LocalMoment() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  return utils::Moment{{st.wMonth, st.wDay, st.wYear}, {st.wHour, st.wMinute, st.wSecond}};
}

// Null out-pointers are skipped, so a caller can ask for only some of the parts.
void Store(int* out, int value) {
  if (out != nullptr) *out = value;
}

}  // namespace

extern "C" {

void WINAPI SplitDate(BSTR date, int* month, int* day, int* year) {
  utils::CivilDate parts = utils::SplitDate(TakeBytes(date), LocalMoment());
  Store(month, parts.month);
  Store(day, parts.day);
  Store(year, parts.year);
}

void WINAPI SplitTime(BSTR time, int* hour, int* minute, int* second) {
  utils::ClockTime parts = utils::SplitTime(TakeBytes(time), LocalMoment());
  Store(hour, parts.hour);
  Store(minute, parts.minute);
  Store(second, parts.second);
}

BSTR WINAPI MakeDate(int month, int day, int year) {
  return NewByteString(utils::MakeDate(month, day, year));
}

BSTR WINAPI MakeTime(int hour, int minute, int second) {
  return NewByteString(utils::MakeTime(hour, minute, second));
}

BSTR WINAPI MakeTime12(int hour, int minute) {
  return NewByteString(utils::MakeTime12(hour, minute));
}

// Leap returns 1 or 0, unlike the -1/0 flag of ValidDate.
int WINAPI Leap(int year) { return utils::Leap(year); }

int WINAPI DaysInMonth(int month) { return utils::DaysInMonth(month); }

int WINAPI DateToDays(BSTR date) { return utils::DateToDays(TakeBytes(date), LocalMoment()); }

BSTR WINAPI DaysToDate(int days) { return NewByteString(utils::DaysToDate(days)); }

// A date before 2000 counts as day 0, so "05-05-1999" plus 1 day gives "01-01-2000".
BSTR WINAPI DateMath(BSTR date, int days) {
  return NewByteString(utils::DateMath(TakeBytes(date), days, LocalMoment()));
}

int WINAPI Days(BSTR first, BSTR second) {
  // Both arguments are read (and so freed) before anything else happens.
  std::string firstText = TakeBytes(first);
  std::string secondText = TakeBytes(second);
  return utils::Days(firstText, secondText, LocalMoment());
}

int WINAPI ValidDate(BSTR date) { return utils::ValidDate(TakeBytes(date)) ? -1 : 0; }

int WINAPI TimeToSeconds(BSTR time) { return utils::TimeToSeconds(TakeBytes(time), LocalMoment()); }

BSTR WINAPI SecondsToTime(int seconds) { return NewByteString(utils::SecondsToTime(seconds)); }

BSTR WINAPI SecondsToTime12(int seconds) { return NewByteString(utils::SecondsToTime12(seconds)); }

// An end earlier than the start wraps once. For example, "23:00" to "01:00" gives 3600 + 86400 -
// 82800 = 7200.
int WINAPI Elapsed(BSTR start, BSTR end) {
  std::string startText = TakeBytes(start);
  std::string endText = TakeBytes(end);
  return utils::Elapsed(startText, endText, LocalMoment());
}

// Any date before 2000 becomes day 0, 12-31-1999, which was a Friday, so the result is 6.
int WINAPI DOW(BSTR date) { return utils::DOW(TakeBytes(date), LocalMoment()); }

// DOY does not pass through DateToDays, so years before 2000 still count normally here.
int WINAPI DOY(BSTR date) { return utils::DOY(TakeBytes(date), LocalMoment()); }

BSTR WINAPI CDOW(BSTR date) { return NewByteString(utils::CDOW(TakeBytes(date), LocalMoment())); }

BSTR WINAPI MonthName(int month) { return NewByteString(utils::MonthName(month)); }

}  // extern "C"

// The exports of UTILS.DLL, for the programs that link it.
//
// Conventions: every function is stdcall (WINAPI) with an undecorated name. A text passed by
// value is a byte string (BSTR made with SysAllocStringByteLen, 8-bit text); the function takes
// it over and frees it, so the caller must not use or free it afterwards. A text result is a
// new byte string that the caller frees with SysFreeString. Integers are 32-bit signed. Truth
// values are -1 (true) and 0 (false) unless stated. Dates are MM-DD-YYYY, times hh:mm:ss; an
// empty date means today and an empty time means now. Day 1 is 01-01-2000.
#pragma once

// <windows.h> comes first, in a block of its own: <oleauto.h> needs its types.
#include <windows.h>

#include <oleauto.h>

#ifdef VORLAN_BUILDING_UTILS
#define UTILS_API
#else
#define UTILS_API __declspec(dllimport)
#endif

extern "C" {

// Date and time arithmetic.
UTILS_API void WINAPI SplitDate(BSTR date, int* month, int* day, int* year);
UTILS_API void WINAPI SplitTime(BSTR time, int* hour, int* minute, int* second);
UTILS_API BSTR WINAPI MakeDate(int month, int day, int year);
UTILS_API BSTR WINAPI MakeTime(int hour, int minute, int second);
UTILS_API BSTR WINAPI MakeTime12(int hour, int minute);
UTILS_API int WINAPI Leap(int year);  // 1 or 0
UTILS_API int WINAPI DaysInMonth(int month);
UTILS_API int WINAPI DateToDays(BSTR date);  // 0 before 2000
UTILS_API BSTR WINAPI DaysToDate(int days);
UTILS_API BSTR WINAPI DateMath(BSTR date, int days);
UTILS_API int WINAPI Days(BSTR first, BSTR second);
UTILS_API int WINAPI ValidDate(BSTR date);
UTILS_API int WINAPI TimeToSeconds(BSTR time);
UTILS_API BSTR WINAPI SecondsToTime(int seconds);
UTILS_API BSTR WINAPI SecondsToTime12(int seconds);
UTILS_API int WINAPI Elapsed(BSTR start, BSTR end);
UTILS_API int WINAPI DOW(BSTR date);  // 1 = Sunday
UTILS_API int WINAPI DOY(BSTR date);
UTILS_API BSTR WINAPI CDOW(BSTR date);
UTILS_API BSTR WINAPI MonthName(int month);

// Path and file helpers.
// 1 for a yes word, else 0. `text` is zero-terminated and not freed; null counts as empty.
UTILS_API int WINAPI IsYes(const char* text);
// -1 when a directory search for `path` (wildcards allowed) finds a file or folder that is
// neither hidden nor system, else 0. A 16-bit result.
UTILS_API short WINAPI Exist(BSTR path);
// Reads *path (not freed) and writes *drive, *folder, *file, freeing the old value of each
// variable it writes; a part the path lacks (drive, folder) leaves its variable untouched.
UTILS_API void WINAPI SplitPath(BSTR* path, BSTR* drive, BSTR* folder, BSTR* file);

// System information.
UTILS_API int WINAPI IsWin95(void);
UTILS_API int WINAPI IsWinNT(void);
UTILS_API BSTR WINAPI WinVer(void);
UTILS_API BSTR WINAPI NetUserName(void);  // empty when unknown
// Measures the processor clock over one second at realtime priority (the previous priority
// class is restored); the MHz as decimal text, or "ERROR!".
UTILS_API BSTR WINAPI CPUSpeed(void);
UTILS_API BSTR WINAPI Processor(void);
// A new font the caller deletes (DeleteObject); `points` at the screen's vertical resolution.
UTILS_API HFONT WINAPI MakeFontEx(BSTR face, int points, int weight, int italic, int underline,
                                  int strikeOut);
// Free bytes on the drive named by the first letter of `drive` (the current directory's drive
// when it is not a letter); 0 when unknown. The result is an extended-precision float: with
// mingw `long double` is the 80-bit x87 type (64-bit mantissa, so every byte count is exact),
// returned in the x87 register ST(0) on both i686 and x86_64. A caller built with a compiler
// whose long double is 64-bit cannot call this export directly.
UTILS_API long double WINAPI DiskFreeEx(BSTR drive);

}  // extern "C"

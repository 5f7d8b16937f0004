// The exports of VORSAFE.DLL, for the programs that link it. Every function is stdcall with an
// undecorated name.
#pragma once

#include <windows.h>

#ifdef VORLAN_BUILDING_VORSAFE
#define VORSAFE_API
#else
#define VORSAFE_API __declspec(dllimport)
#endif

extern "C" {

// Opens the CSV editor owned by `owner` and returns when it closes; `owner` is disabled
// meanwhile.
VORSAFE_API void WINAPI CSVEdit(HWND owner);
}

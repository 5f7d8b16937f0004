// The exports of VORSAFE.DLL, for the programs that link it: stdcall (WINAPI) with undecorated
// names.
#pragma once
#include <windows.h>

#include <cstdint>

#ifdef VORLAN_BUILDING_VORSAFE
#define VORSAFE_API extern "C"
#else
#define VORSAFE_API extern "C" __declspec(dllimport)
#endif

// Shows the backup window over `owner` and returns when it is closed; `restoreAllowed` 0 keeps
// its Restore button disabled.
VORSAFE_API void WINAPI BackupRest(HWND owner, int32_t restoreAllowed);

// Opens the CSV editor owned by `owner` and returns when it closes; `owner` is disabled
// meanwhile.
VORSAFE_API void WINAPI CSVEdit(HWND owner);

// File > Backup / Restore: the song file and the lock are released around the backup window
// and taken again afterwards.
#pragma once
#include <windows.h>

// Saves edits, releases lock and song file, runs the backup window through `runBackupWindow`
// (the companion library's BackupRest), then reopens and relocks, ending the main window with
// result 88 when either fails, and shows the first song by artist.
using BackupWindowFn = void (*)(HWND owner);
void BackupRestore(HWND window, BackupWindowFn runBackupWindow);

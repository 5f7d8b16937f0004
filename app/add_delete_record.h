// The main window's commands that move through the song file, add and delete songs, and the
// backup/restore sequence that releases and retakes the song file around the backup window.
#pragma once
#include <windows.h>

// keyPath from the first selected order option button (1 artist, 2 song, 3 album, 4 ISRC);
// unchanged when none is selected.
void ReadKeyPath(HWND window);

// Next (forward) or previous song in keyPath order, wrapping around at either end. With two
// songs or fewer both directions step forward.
void MoveRecord(HWND window, bool forward);

// First or last song in keyPath order.
void MoveToEnd(HWND window, bool first);

// Asks, then shows an existing empty record or stores a new one.
void NewRecord(HWND window);

// Asks, then deletes the shown song; the last song is replaced by the empty template instead.
void DeleteRecord(HWND window);

// Saves edits, releases lock and song file, runs the backup window through `runBackupWindow`
// (the companion library's BackupRest), then reopens and relocks, ending the main window with
// result 88 when either fails.
using BackupWindowFn = void (*)(HWND owner);
void BackupRestore(HWND window, BackupWindowFn runBackupWindow);

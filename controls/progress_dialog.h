// A small modeless progress window for long work done inside a command (export, reports,
// backup): a TUBEBAR3D bar showing the whole percent and an Abort button. The work keeps the
// windows alive by calling SetProgress and asks ProgressAborted after each step.
#pragma once

#include <windows.h>

// Control ids inside the progress window.
inline constexpr int kProgressBarId = 250;
inline constexpr int kProgressAbortId = 2;

// Creates and shows the progress window centred on the screen, owned by `owner` (which stays
// enabled), with `caption` and, unless abortDisabled, a working Abort button. Clears the abort
// flag. Returns the window, or nullptr when it could not be made.
HWND OpenProgressDialog(HWND owner, const char* caption, bool abortDisabled);

// Shows `percent` on the bar `barId` of `dialog` and dispatches the window's waiting messages
// (so Abort is noticed), unless the percent and the window are those of the previous call.
void SetProgress(HWND dialog, int barId, int percent);

// True once Abort was pressed in the progress window opened last.
bool ProgressAborted();

// Destroys the progress window.
void CloseProgressDialog(HWND dialog);

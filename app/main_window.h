// The main window: the song form with its menu and accelerators, run modally by start-up.
#pragma once
#include <windows.h>

// Builds the main window, shows the first song (storing the empty template into an empty song
// file) and runs the window until it is destroyed.
void RunMainWindow();

// Result of the main window when the song file could not be reopened or relocked after
// backup/restore.
constexpr INT_PTR kMainResultReopenFailed = 88;

// Where the songs live, opened and closed as a whole: start-up, shutdown and the reopening
// after backup/restore go through here, and every feature then reaches the songs through
// songStore (app_state.h) alone.
#pragma once
#include <windows.h>

// Opens the songs' home into songStore and its main handle into songHandle. False after the
// user was told why (songStore is then null).
bool OpenSongs(HWND owner);

// Closes the main handle and the store.
void CloseSongs();

// The main program's process-wide state: the song store chosen at start-up and its main
// handle, the song browser holding the record shown in the form (currentRecord) and the browse
// order (keyPath), and the main window. Defined in app_state.cpp. One user-interface thread
// touches them.
#pragma once
#include <windows.h>

#include <memory>

#include "app/core/song_browser.h"
#include "store/song_store.h"

extern std::unique_ptr<store::SongStore> songStore;  // where the songs live; null when closed
extern int songHandle;                // the store's handle in mode 1; 0 when not open
extern app::SongBrowser songBrowser;  // works on songHandle, whatever it is at the time
extern HWND mainWindow;               // valid while the main window runs

// The main program's process-wide state: the song file's main handle, the record shown in the
// form, the browse order and the main window. One user-interface thread touches them.
#pragma once
#include <windows.h>

#include "app/core/song_record.h"

using app::SongRecord;

extern int songHandle;            // record-manager handle in mode 1; 0 when not open
extern SongRecord currentRecord;  // the song shown in the main window
extern int keyPath;               // browse order: key 1 artist, 2 title, 3 album, 4 ISRC
extern HWND mainWindow;           // valid while the main window runs

// Help > About Database: for the song file, its size, record count, record-manager version and
// last-modified time in a message box; for a server catalogue, the server, database, user and
// record count, the count kept current while the box is open (other people's added and deleted
// songs show within about a second).
#pragma once
#include <windows.h>

#include "store/song_store.h"

// Asks `songs` about itself through its open main handle `songHandle` and shows the lines in a
// message box "DB File Info" owned by `owner`.
void ShowDatabaseInfo(HWND owner, store::SongStore& songs, int songHandle);

// The song file VORLAN.DAT: made with its four keys when missing, opened through the record
// manager.
#pragma once
#include <windows.h>

#include <string>

class SongFileStore;

// Program folder + "VORLAN.DAT".
std::string SongFilePath();

// Opens `file` in mode 1, creating it first when none exists. Returns the handle, or 0 after
// telling the user why in a box owned by `owner`.
int OpenSongFile(HWND owner, SongFileStore& file);

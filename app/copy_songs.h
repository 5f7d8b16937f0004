// File > Copy Songs to Server... and Copy Songs to a Song File...: a whole catalogue moved from
// one home to the other in one batch, with the progress window and Abort. Nothing is kept
// half-copied: an abort or a failure drops the batch (and the new song file).
#pragma once
#include <windows.h>

// Copies every song of the open song file into the server catalogue set up in Setup, which must
// be empty.
void CopySongsToServer(HWND mainWindow);

// Copies every song of the open server catalogue into a new song file the user names.
void CopySongsToSongFile(HWND mainWindow);

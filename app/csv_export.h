// ExportCsv: File > Export writes every song of the song file, in ISRC order, to a CSV file the
// user chooses, with a progress window and an Abort button.
#pragma once
#include <windows.h>

void ExportCsv(HWND mainWindow);

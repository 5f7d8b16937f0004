// ImportCsv: File > Import CSV reads a file in the CSV export's format and, after the user has
// seen what it found, adds its songs to the song file in one batch: all of them or none.
#pragma once
#include <windows.h>

void ImportCsv(HWND mainWindow);

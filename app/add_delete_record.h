// File > New Record and File > Del Record on the main handle.
#pragma once
#include <windows.h>

// Asks, then shows an existing empty record or stores a new one.
void NewRecord(HWND window);

// Asks, then deletes the shown song; the last song is replaced by the empty template instead.
void DeleteRecord(HWND window);

// Help > About Database: the size, record count, record-manager version and last-modified
// time of the song file in a message box.
#pragma once
#include <windows.h>

#include <string>

// Asks the record manager about the open song file `songHandle` and shows the four lines in
// a message box "DB File Info" owned by `owner`. `songFilePath` names the file for its time.
void ShowDatabaseInfo(HWND owner, int songHandle, const std::string& songFilePath);

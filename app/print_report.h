// PrintReport and CheckCodes: one song report or the code check run on a second, read-only handle
// of the song file, built into a PRNDOC.DLL document and previewed. The report logic itself is
// app/core/report_run.h; this file supplies the song file, the settings, the clock, the engine and
// the message boxes.
#pragma once
#include <windows.h>

#include "app/core/report_run.h"

// Runs `request`; every failure is told in a message box owned by `owner` (the Print Songs
// dialog).
void PrintReport(HWND owner, const app::ReportRequest& request);
// Search > Check Codes...: the code check over the song file, previewed like a report; failures
// in message boxes owned by `owner` (the main window).
void CheckCodes(HWND owner);

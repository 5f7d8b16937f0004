// File > Print: the Print Songs dialog, in which the user picks one of the five song reports and
// its parameter and previews it, as often as wanted, until Close.
#pragma once
#include <windows.h>

#include "app/core/report_run.h"

// Control ids of the dialog.
enum PrintDialogId : int {
  kIdCodesThisYear = 1073,
  kIdCodesInYear = 1074,
  kIdYearText = 1075,
  kIdSongsByArtist = 1076,
  kIdArtistText = 1077,
  kIdSongsOnAlbum = 1078,
  kIdAlbumText = 1079,
  kIdAllSongs = 1080,
  kIdPreview = 1081,
  kIdPrintClose = IDCANCEL,
};

// Shows the dialog owned by `owner` (the main window, disabled meanwhile) and returns when it
// has been closed.
void ShowPrintDialog(HWND owner);

// The request the dialog's options and edit boxes make: the first checked of 1073, 1074, 1076,
// 1078 decides the kind (none: all songs); kinds 2 to 4 take their box's whole text.
app::ReportRequest ReadReportRequest(HWND dialog);

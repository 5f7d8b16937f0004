// Search > Find: the Record Search dialog finds a song by artist, title, album or ISRC code,
// by closest or exact match, and shows it in the main window.
#pragma once
#include <windows.h>

// Control ids of the dialog.
enum SearchId : int {
  kIdFind = IDOK,
  kIdSearchFrame = 1069,
  kIdSearchText = 1070,
  kIdClosest = 1071,
  kIdExact = 1072,
};

// Kind 1 artist, 2 song title, 3 album, 4 ISRC (the key numbers). Makes the kind the browse
// order (keyPath and the main window's order option, without running the option's command)
// and shows the Record Search dialog. Does nothing for a kind outside 1..4.
void FindByKey(HWND window, int kind);

// Shows the Record Search dialog for the kind keyPath names, owned by `owner` (the main
// window); returns when it closes.
void ShowSearchDialog(HWND owner);

// One search from the dialog's contents. Returns true when the dialog is to close: the text box
// was empty (nothing else happens) or a song was found (it is now currentRecord and shown).
// Returns false when the dialog stays: a pending save failed, or no song matched or the record
// manager failed (told in a box, the first song of the order shown).
bool RunRecordSearch(HWND searchDialog);

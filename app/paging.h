// Paging through the song file: the order option buttons, Next/Prev and First/Last.
#pragma once
#include <windows.h>

// keyPath from the first selected order option button (1 artist, 2 song, 3 album, 4 ISRC);
// unchanged when none is selected.
void ReadKeyPath(HWND window);

// An order option button was chosen: keyPath follows it and the main handle's key path too.
void SelectOrder(HWND window);

// Next (forward) or previous song in keyPath order, wrapping around at either end. With two
// songs or fewer both directions step forward. A read that fails for another reason than the
// end of the order is shown in an error box and the shown song stays.
void MoveRecord(HWND window, bool forward);

// First or last song in keyPath order.
void MoveToEnd(HWND window, bool first);

// The error box of a failed read of the song file, owned by `owner`.
void ShowReadError(HWND owner, int status);

// Paging through the song file: the order option buttons, Next/Prev and First/Last.
#pragma once
#include <windows.h>

#include <cstdint>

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

// Shows the song at `position` of key order `key` (1..4) in the form, as if paged to it: that
// order becomes the browse order, its option button is set, and paging goes on from the song.
// The form's edits must have been dealt with (SaveIfChanged) before. A failed read is shown
// in an error box owned by `owner` and the form stays as it was.
void ShowSongAt(HWND window, HWND owner, int key, uint32_t position);

// The error box of a failed read of the song file, owned by `owner`.
void ShowReadError(HWND owner, int status);

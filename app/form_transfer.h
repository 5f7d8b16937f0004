// Moving a song between currentRecord and the main window's controls, and asking about edits
// before the shown song is left.
#pragma once
#include <windows.h>

#include "app/core/song_record.h"

// Shows `record` in the main window's controls.
void RecordToForm(HWND window, const app::SongRecord& record);

// Overwrites `record`'s fields from the controls; bytes no control owns keep their values.
void FormToRecord(HWND window, app::SongRecord& record);

// Compares the form with the shown song; when they differ asks "Save Changes?" (box owned by
// `owner`) and on Yes writes the song back. Returns false only when the write failed: the
// failure has been shown, the edits are still in the form and the caller must not move on.
bool SaveIfChanged(HWND owner);

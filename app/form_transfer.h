// Moving a song between currentRecord and the main window's controls, and asking about edits
// before the shown song is left.
#pragma once
#include <windows.h>

#include "app/core/form_rules.h"
#include "app/core/song_browser.h"
#include "app/core/song_record.h"

// Shows `record` in the main window's controls.
void RecordToForm(HWND window, const app::SongRecord& record);

// Overwrites `record`'s fields from the controls; bytes no control owns keep their values.
void FormToRecord(HWND window, app::SongRecord& record);

// What the main window's controls hold, as the form rules read them.
app::FormValues ReadFormValues(HWND window);

// Asks what to do about another user's save ("Song Changed!", Yes/No/Cancel) or deletion
// ("Song Deleted!", Yes/No) of the shown song, found as its edits were about to be stored.
app::ConflictChoice AskAboutConflict(HWND owner, app::SongConflict conflict);

// Compares the form with the shown song; when they differ asks "Save Changes?" (box owned by
// `owner`) and on Yes writes the song back. When another user saved or deleted the song
// meanwhile, AskAboutConflict says what happens instead. Returns false when the caller must not
// move on: the write failed (the failure has been shown, the edits are still in the form), the
// user chose to keep editing, or the form now shows the song as the catalogue holds it.
bool SaveIfChanged(HWND owner);

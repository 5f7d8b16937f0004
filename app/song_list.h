// Search > Song List: the catalogue as a list beside the form (a modeless window owned by the
// main window, one at a time), in any of the four key orders, with a filter; Enter shows the
// chosen song in the form. Its rows come from app::SongListModel on a read-only handle.
#pragma once
#include <windows.h>

// Opens the list in the form's order, or brings the open one forward.
void OpenSongList(HWND owner);

// The song file changed (a song stored, added or deleted, an import, a restore): the open
// list re-reads its number of songs and the rows it shows, and starts its filter over. After
// SongListReleaseFile it opens the song file again.
void SongListChanged();

// The form is about to store or delete the song it shows (its current song on the main
// handle): the open list notes where that song stands, so it can follow the write.
void SongListWriting();
// The form stored (`op` Update), added (Insert) or deleted (Delete) `record`: the open list
// moves its rows and filtered matches along without walking the song file again (as
// SongListChanged when it cannot tell where the song stood or stands).
void SongListWritten(int op, const void* record);

// An import stores songs through the main handle inside one batch: SongListAdding is told
// each song stored, SongListImported that the batch was committed (a batch dropped is told as
// SongListChanged). The open list takes the songs in without reading them back where it can.
void SongListAdding(const void* record);
void SongListImported();

// The song file is about to be closed (backup and restore): the open list lets go of it and
// shows nothing until SongListChanged.
void SongListReleaseFile();

// Where the songs live, opened and closed as a whole: start-up, shutdown and the reopening
// after backup/restore go through here, and every feature then reaches the songs through
// songStore (app_state.h) alone. The home is the one Setup chose: the song file in the program
// folder (held with the lock file) or a server catalogue (no lock file, no file written).
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "server/connection_settings.h"

// Opens the chosen home into songStore and its main handle into songHandle. The song file's lock
// is the caller's, except when the user turns from a server that cannot be reached to the song
// file in Setup. False after the user was told why or chose to quit (songStore is then null).
bool OpenSongs(HWND owner);

// Closes the main handle and the store.
void CloseSongs();

// True while the songs are on a server.
bool SongsOnServer();

// The message for a failed status of songStore with its own reason ("" for a status the record
// manager answers, whose messages stay as they are).
std::string SongStoreFailureText(int32_t status);

// `text` followed by SongStoreFailureText(status) after an empty line when there is one: what a
// box reporting a failed status shows.
std::string WithStoreReason(const std::string& text, int32_t status);

// The message for a failed connection to `c`, after a line naming the server and the database
// when `nameServer` (Setup's boxes show them already).
std::string ConnectionFailureText(int32_t status, const std::string& reason,
                                  const srv::ConnectionSettings& c, bool nameServer = true);

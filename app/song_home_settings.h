// Where the songs live, as Setup keeps it in VORLAN.INI, section Songs: the song file on this
// computer (the default) or a server catalogue with its connection. The password is kept only
// when Remember is ticked, and then protected for the Windows user, never in clear text.
#pragma once

#include <string>

#include "server/connection_settings.h"

struct SongHomeSettings {
  bool useServer = false;
  // The password is empty unless one was remembered and could be read back.
  srv::ConnectionSettings connection;
  bool rememberPassword = false;
};

// Reads the section; a missing file or key gives the song file, the default port and driver,
// and encryption on unless the server is on this computer.
SongHomeSettings ReadSongHome();

// Writes the section. The password is written protected when rememberPassword is set, and
// removed otherwise. False when a write failed.
bool WriteSongHome(const SongHomeSettings& home);

// The song record as the server catalogue's table holds it: one column per field of the form,
// and the four keys of the song file.
#pragma once

#include "server/song_columns.h"

srv::SongLayout ServerSongLayout();

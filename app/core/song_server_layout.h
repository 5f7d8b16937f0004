// The song record as columns of the server catalogue's song table: every field of the record
// with its column name and kind, and the four keys, handed to the server store so that its
// tables hold real text a label's other tools can read.
#pragma once

#include "server/song_columns.h"

namespace app {

srv::SongLayout SongServerLayout();

}  // namespace app

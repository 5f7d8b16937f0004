// SongFilePath / OpenSongFile over the song file's store.
#include "app/song_file.h"

#include "app/program_folder.h"
#include "app/song_file_store.h"
#include "recman/recman_ops.h"
#include "winui/message_box.h"

std::string SongFilePath() { return ProgramFile("VORLAN.DAT"); }

int OpenSongFile(HWND owner, SongFileStore& file) {
  // A missing file is created before opening. When creating fails, opening is not tried.
  if (!file.Exists() && !file.Create()) {
    winui::ErrorBox(owner, "ERROR: Creating Song File, Cannot Continue!", "Fatal Error!");
    return 0;
  }
  int handle = file.Open(rm::kModeReadWrite);
  // Any handle below 1 counts as a failure, so callers only need to test the returned value
  // against 0.
  if (handle >= 1) return handle;
  winui::ErrorBox(owner, "ERROR: Opening Song File, Cannot Continue!", "Fatal Error!");
  return 0;
}

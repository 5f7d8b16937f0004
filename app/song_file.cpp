// CreateSongFile / OpenSongFile over the record manager.
#include "app/song_file.h"

#include "app/core/song_record.h"
#include "app/program_folder.h"
#include "recman/recman_client.h"
#include "winui/message_box.h"

std::string SongFilePath() { return ProgramFile("VORLAN.DAT"); }

bool CreateSongFile() {
  const std::string def = app::SongFileDefinition();
  return rm::Create(SongFilePath().c_str(), def.data(), static_cast<int>(def.size())) == 0;
}

int OpenSongFile(HWND owner) {
  const std::string path = SongFilePath();
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(path.c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    FindClose(search);
  } else if (!CreateSongFile()) {
    winui::ErrorBox(owner, "ERROR: Creating Song File, Cannot Continue!", "Fatal Error!");
    return 0;
  }
  int handle = rm::Open(path.c_str(), rm::kModeReadWrite);
  if (handle >= 1) return handle;
  winui::ErrorBox(owner, "ERROR: Opening Song File, Cannot Continue!", "Fatal Error!");
  return 0;
}

// OpenSongs / CloseSongs: the song file in the program folder.
#include "app/song_home.h"

#include <memory>

#include "app/app_state.h"
#include "app/song_file.h"
#include "app/song_file_store.h"

bool OpenSongs(HWND owner) {
  auto file = std::make_unique<SongFileStore>(SongFilePath());
  songHandle = OpenSongFile(owner, *file);
  if (songHandle == 0) return false;
  songStore = std::move(file);
  return true;
}

void CloseSongs() {
  if (songStore && songHandle > 0) songStore->Close(songHandle);
  songHandle = 0;
  songStore.reset();
}

// The main program's globals. The browser reaches the songs through songStore and songHandle as
// they are at each call, so reopening the songs after backup/restore needs nothing more.
#include "app/app_state.h"

#include "app/song_list.h"
#include "recman/recman_ops.h"
#include "recman/recman_status.h"

std::unique_ptr<store::SongStore> songStore;
int songHandle = 0;
HWND mainWindow = nullptr;

app::SongBrowser songBrowser({
    [](int32_t op, void* record, int32_t recordLength, const void* key, int32_t keyLength,
       int32_t keyNumber) {
      // Every song the form stores, adds or deletes passes here: the open list shows it.
      if (op == rm::kUpdate || op == rm::kDelete) SongListWriting();
      const int status =
          songStore->Op(op, songHandle, record, recordLength, key, keyLength, keyNumber);
      if (status == rm::kOk && (op == rm::kInsert || op == rm::kUpdate || op == rm::kDelete)) {
        SongListWritten(op, record);
      }
      return status;
    },
    [] { return songStore->Count(songHandle); },
    [](void* record) {
      return songStore->ReadCurrent(songHandle, record, int32_t(app::kSongRecordSize));
    },
});

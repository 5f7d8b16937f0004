// The backup/restore sequence on the main window.
#include "app/backup_restore.h"

#include "app/app_state.h"
#include "app/form_transfer.h"
#include "app/lock_file.h"
#include "app/main_window.h"
#include "app/paging.h"
#include "app/song_home.h"
#include "app/song_list.h"
#include "winui/message_box.h"
#include "winui/modal_loop.h"

void BackupRestore(HWND window, BackupWindowFn runBackupWindow) {
  if (!SaveIfChanged(window)) return;
  if (SongsOnServer()) {
    // Nothing of the songs is on this computer to close, copy or put back: the backup window
    // serves the other files of the program folder.
    if (MessageBoxA(window,
                    "The songs are kept on the PostgreSQL server and are backed up there, not "
                    "by this program.\r\rBackup / Restore goes on for the files on this computer "
                    "only (settings and the country list); a song file it restores is not used "
                    "while the server is chosen in Setup.",
                    "Songs on the Server", MB_OKCANCEL | MB_ICONINFORMATION) == IDOK) {
      runBackupWindow(window);
    }
    return;
  }
  ReleaseLock();
  SongListReleaseFile();
  CloseSongs();
  runBackupWindow(window);
  if (!OpenSongs(window)) {
    winui::ErrorBox(window, "Error Opening Database", "ReOpen Error");
    winui::EndModal(window, kMainResultReopenFailed);
    return;
  }
  if (!TakeLock()) {
    winui::ErrorBox(window, "Error Locking Database", "Lock Error");
    winui::EndModal(window, kMainResultReopenFailed);
    return;
  }
  SongListChanged();
  songBrowser.ShowFirstByArtist();
  RecordToForm(window, songBrowser.currentRecord);
  SelectOrder(window);
}

// The main window's command table: each command calls the file that owns it.
#include "app/main_command.h"

#include <shellapi.h>

#include <string>

#include "app/add_delete_record.h"
#include "app/app_state.h"
#include "app/backup_restore.h"
#include "app/copy_songs.h"
#include "app/csv_export.h"
#include "app/csv_import.h"
#include "app/database_info.h"
#include "app/form_transfer.h"
#include "app/isrc_assign.h"
#include "app/main_window_ids.h"
#include "app/main_window_layout.h"
#include "app/paging.h"
#include "app/print_dialog.h"
#include "app/print_report.h"
#include "app/record_search.h"
#include "app/setup_dialog.h"
#include "app/song_list.h"
#include "app/splash_about.h"
#include "safe/vorsafe_api.h"
#include "winui/modal_loop.h"

namespace {

// The backup window of the companion library, with Restore allowed.
void ShowBackupWindow(HWND owner) { BackupRest(owner, 1); }

void OpenWebSite(HWND window) {
  char folder[MAX_PATH] = "";
  GetCurrentDirectoryA(MAX_PATH, folder);
  const std::string url = std::string("http://") + kWebAddress;
  ShellExecuteA(window, "OPEN", url.c_str(), nullptr, folder, SW_SHOWNORMAL);
}

}  // namespace

// Reached from the main window's WM_COMMAND handler for menu items, buttons and accelerators
// alike; a button and its menu item or accelerator share a case so both run the same code, and ids
// not listed do nothing.
void MainCommand(HWND window, int id) {
  switch (id) {
    // The release date picker is usable only while Released is ticked, the same rule RecordToForm
    // applies whenever a song is shown.
    case kIdReleased:
      EnableWindow(GetDlgItem(window, kIdReleaseDate),
                   IsDlgButtonChecked(window, kIdReleased) == BST_CHECKED);
      break;
    case kIdWebLink:
    case kCmdWebSite: OpenWebSite(window); break;
    case kIdOrderArtist:
    case kIdOrderSong:
    case kIdOrderAlbum:
    case kIdOrderIsrc: SelectOrder(window); break;
    case kIdNext:
    // MoveRecord steps one song: true for Next and Up One, false for Previous and Back One.
    case kCmdUpOne: MoveRecord(window, true); break;
    case kIdPrev:
    case kCmdBackOne: MoveRecord(window, false); break;
    case kCmdFirst: MoveToEnd(window, true); break;
    case kCmdLast: MoveToEnd(window, false); break;
    case kCmdExit:
      // The window closes only when SaveIfChanged returns true; a failed save, a choice to keep
      // editing or a conflict that reloaded the form keeps it open.
      if (SaveIfChanged(window)) winui::EndModal(window, 0);
      break;
    case kCmdNewRecord: NewRecord(window); break;
    case kCmdDelRecord: DeleteRecord(window); break;
    case kIdAssign: AssignIsrcCode(window); break;
    case kCmdSetup: ShowSetupDialog(window); break;
    // The key numbers 1 to 4 follow the order of the artist, song, album and ISRC order buttons.
    case kCmdFindArtist: FindByKey(window, 1); break;
    case kCmdFindSong: FindByKey(window, 2); break;
    case kCmdFindAlbum: FindByKey(window, 3); break;
    case kCmdFindIsrc: FindByKey(window, 4); break;
    case kCmdPrint: ShowPrintDialog(window); break;
    case kCmdAboutProgram: ShowSplash(window, true); break;
    case kCmdAboutDatabase: ShowDatabaseInfo(window, *songStore, songHandle); break;
    case kCmdExport: ExportCsv(window); break;
    case kCmdImportCsv: ImportCsv(window); break;
    case kCmdBackupRestore: BackupRestore(window, ShowBackupWindow); break;
    case kCmdCsvEditor: CSVEdit(window); break;
    case kCmdCheckCodes: CheckCodes(window); break;
    case kCmdSongList: OpenSongList(window); break;
    case kCmdCopyToServer: CopySongsToServer(window); break;
    case kCmdCopyToSongFile: CopySongsToSongFile(window); break;
    case IDCANCEL:  // Esc: leave at once, without asking about edits
      winui::EndModal(window, 0);
      break;
    default: break;
  }
}

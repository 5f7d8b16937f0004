// MainCommand: activation and focus memory, the label colours, the close command and the
// command table of the main window.
#include "app/main_command.h"

#include <shellapi.h>

#include <string>

#include "app/app_state.h"
#include "app/database_info.h"
#include "app/form_transfer.h"
#include "app/isrc_assign.h"
#include "app/main_window.h"
#include "app/main_window_ids.h"
#include "app/main_window_layout.h"
#include "app/print_dialog.h"
#include "app/record_commands.h"
#include "app/record_search.h"
#include "app/setup_dialog.h"
#include "app/song_file.h"
#include "app/splash.h"
#include "recman/recman_client.h"
#include "winui/modal_loop.h"

namespace {

HWND rememberedFocus = nullptr;

COLORREF LabelColour(int id) {
  switch (id) {
    case kIdPrevIsrcLabel:
    case kIdNotice: return RGB(128, 0, 0);
    default: return RGB(0, 0, 255);
  }
}

bool IsColouredLabel(int id) {
  static const int kLabels[] = {
      kIdArtistLabel,    kIdTitleLabel,     kIdAlbumLabel,       kIdLabelLabel,
      kIdProducerLabel,  kIdEngineerLabel,  kIdMusicLabel,       kIdLyricsLabel,
      kIdPublisherLabel, kIdCopyrightLabel, kIdSongLengthLabel,  kIdRecordDateLabel,
      kIdStudioLabel,    kIdReleased,       kIdDistributorLabel, kIdIsrcLabel,
      kIdPrevIsrcLabel,  kIdRevisionLabel,  kIdNotesLabel,       kIdNotice};
  for (int label : kLabels) {
    if (label == id) return true;
  }
  return false;
}

// Labels draw in their colour on the window's own background.
INT_PTR OnCtlColorStatic(HDC dc, HWND control) {
  int id = GetDlgCtrlID(control);
  if (!IsColouredLabel(id)) return FALSE;
  SetTextColor(dc, LabelColour(id));
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
}

void OnActivate(HWND window, WPARAM wParam) {
  if (LOWORD(wParam) == WA_INACTIVE) {
    HWND focus = GetFocus();
    if (focus && IsChild(window, focus)) rememberedFocus = focus;
  } else if (rememberedFocus) {
    SetFocus(rememberedFocus);
    rememberedFocus = nullptr;
  }
}

void OpenWebSite(HWND window) {
  char folder[MAX_PATH] = "";
  GetCurrentDirectoryA(MAX_PATH, folder);
  const std::string url = std::string("http://") + kWebAddress;
  ShellExecuteA(window, "OPEN", url.c_str(), nullptr, folder, SW_SHOWNORMAL);
}

void OnCommand(HWND window, int id) {
  switch (id) {
    case kIdReleased:
      EnableWindow(GetDlgItem(window, kIdReleaseDate),
                   IsDlgButtonChecked(window, kIdReleased) == BST_CHECKED);
      break;
    case kIdWebLink:
    case kCmdWebSite: OpenWebSite(window); break;
    case kIdOrderArtist:
    case kIdOrderSong:
    case kIdOrderAlbum:
    case kIdOrderIsrc:
      ReadKeyPath(window);
      rm::SetKeyPath(songHandle, keyPath);
      break;
    case kIdNext:
    case kCmdUpOne: MoveRecord(window, true); break;
    case kIdPrev:
    case kCmdBackOne: MoveRecord(window, false); break;
    case kCmdFirst: MoveToEnd(window, true); break;
    case kCmdLast: MoveToEnd(window, false); break;
    case kCmdExit:
      if (SaveIfChanged(window)) winui::EndModal(window, 0);
      break;
    case kCmdNewRecord: NewRecord(window); break;
    case kCmdDelRecord: DeleteRecord(window); break;
    case kIdAssign: AssignIsrcCode(window); break;
    case kCmdSetup: ShowSetupDialog(window); break;
    case kCmdFindArtist: FindByKey(window, 1); break;
    case kCmdFindSong: FindByKey(window, 2); break;
    case kCmdFindAlbum: FindByKey(window, 3); break;
    case kCmdFindIsrc: FindByKey(window, 4); break;
    case kCmdPrint: ShowPrintDialog(window); break;
    case kCmdAboutProgram: ShowSplash(window, true); break;
    case kCmdAboutDatabase: ShowDatabaseInfo(window, songHandle, SongFilePath()); break;
    case IDCANCEL:  // Esc: leave at once, without asking about edits
      winui::EndModal(window, 0);
      break;
    // Commands whose windows are not part of the program yet do nothing for now.
    case kCmdExport:
    case kCmdBackupRestore:  // BackupRestore() runs once the companion library is linked
    case kCmdCsvEditor:
    default: break;
  }
}

}  // namespace

INT_PTR CALLBACK MainCommand(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: InitMainWindow(window); return TRUE;
    case WM_ACTIVATE: OnActivate(window, wParam); return FALSE;
    case WM_CTLCOLORSTATIC:
      return OnCtlColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_SYSCOMMAND:
      // Close (Alt+F4, the close box) asks about edits first; a failed save keeps the window.
      if ((wParam & 0xFFF0) == SC_CLOSE && !SaveIfChanged(window)) return TRUE;
      return FALSE;
    case WM_COMMAND:
      if (HIWORD(wParam) == 0 || HIWORD(wParam) == 1) OnCommand(window, LOWORD(wParam));
      return TRUE;
  }
  return FALSE;
}

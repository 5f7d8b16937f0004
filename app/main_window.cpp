// The main window's handler: building the form when the window is made, the focus kept across
// activation, the label colours and the close command; every command goes to MainCommand.
#include "app/main_window.h"

#include <commctrl.h>

#include "app/app_state.h"
#include "app/form_transfer.h"
#include "app/main_command.h"
#include "app/main_window_ids.h"
#include "app/main_window_layout.h"
#include "app/paging.h"
#include "app/today.h"
#include "controls/round_button.h"
#include "winui/box_font.h"
#include "winui/focus_memory.h"
#include "winui/guard.h"
#include "winui/label_colour.h"
#include "winui/modal_loop.h"

namespace {

// The data fields shown in the 10-point font; labels and option buttons keep the dialog font.
const int kLargeFontIds[] = {kIdArtist,    kIdTitle,     kIdAlbum,       kIdLabel,
                             kIdProducer,  kIdEngineer,  kIdMusic,       kIdLyrics,
                             kIdPublisher, kIdCopyright, kIdSongLength,  kIdRecordDate,
                             kIdStudio,    kIdReleased,  kIdReleaseDate, kIdDistributor,
                             kIdIsrc,      kIdPrevIsrc,  kIdRevision};

// The labels drawn in a colour of their own: dark red for Previous ISRC and the notice, blue
// for the rest.
const int kBlueLabels[] = {
    kIdArtistLabel,     kIdTitleLabel,      kIdAlbumLabel,  kIdLabelLabel,     kIdProducerLabel,
    kIdEngineerLabel,   kIdMusicLabel,      kIdLyricsLabel, kIdPublisherLabel, kIdCopyrightLabel,
    kIdSongLengthLabel, kIdRecordDateLabel, kIdStudioLabel, kIdReleased,       kIdDistributorLabel,
    kIdIsrcLabel,       kIdRevisionLabel,   kIdNotesLabel};
const int kDarkRedLabels[] = {kIdPrevIsrcLabel, kIdNotice};

HFONT formFont = nullptr;
HFONT linkFont = nullptr;
winui::FocusMemory focusMemory;

bool Contains(const int* ids, size_t n, int id) {
  for (size_t i = 0; i < n; ++i) {
    if (ids[i] == id) return true;
  }
  return false;
}

// Attaching the menu bar takes its height from the client area; the window grows by that
// much so the bottom row of the form is not cut off.
void AttachMenu(HWND window) {
  RECT before;
  GetClientRect(window, &before);
  SetMenu(window, BuildMainMenu());
  RECT after;
  GetClientRect(window, &after);
  RECT frame;
  GetWindowRect(window, &frame);
  int grow = (before.bottom - before.top) - (after.bottom - after.top);
  if (grow > 0) {
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top + grow,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void SetUpFonts(HWND window) {
  formFont = winui::CreateBoxFont(false);
  linkFont = winui::CreateBoxFont(true);
  for (int id : kLargeFontIds) {
    SendDlgItemMessageA(window, id, WM_SETFONT, reinterpret_cast<WPARAM>(formFont), FALSE);
  }
  SendDlgItemMessageA(window, kIdWebLink, WM_SETFONT, reinterpret_cast<WPARAM>(linkFont), FALSE);
}

// Shows the first song in artist order, or stores the empty template into an empty file.
void ShowFirstSong(HWND window) {
  const int status = songBrowser.ShowFirst(TodayText());
  if (status != 0) {
    ShowReadError(nullptr, status);
  } else {
    RecordToForm(window, songBrowser.currentRecord);
  }
}

void OnInitDialog(HWND window) {
  mainWindow = window;
  HICON icon = LoadIconA(GetModuleHandleA(nullptr), "GRA");
  SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  SendMessageA(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));

  SetUpMainButtons(window);
  SendDlgItemMessageA(window, kIdSongLength, DTM_SETFORMATA, 0,
                      reinterpret_cast<LPARAM>("HH:mm:ss"));
  SetUpFonts(window);
  AttachMenu(window);
  winui::SetModalAccelerators(window, BuildMainAccelerators());

  CheckRadioButton(window, kIdOrderArtist, kIdOrderIsrc, kIdOrderArtist);
  songBrowser.keyPath = app::SongBrowser::kArtistOrder;
  ShowFirstSong(window);
}

// Labels draw in their colour on the window's own background.
INT_PTR OnCtlColorStatic(HDC dc, HWND control) {
  const int id = GetDlgCtrlID(control);
  if (Contains(kDarkRedLabels, std::size(kDarkRedLabels), id)) {
    return winui::LabelColour(dc, RGB(128, 0, 0));
  }
  if (Contains(kBlueLabels, std::size(kBlueLabels), id)) {
    return winui::LabelColour(dc, RGB(0, 0, 255));
  }
  return FALSE;
}

INT_PTR MainWindowProcUnguarded(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: OnInitDialog(window); return TRUE;
    case WM_ACTIVATE: focusMemory.OnActivate(window, wParam); return FALSE;
    case WM_CTLCOLORSTATIC:
      return OnCtlColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_SYSCOMMAND:
      // Close (Alt+F4, the close box) asks about edits first; a failed save keeps the window.
      if ((wParam & 0xFFF0) == SC_CLOSE && !SaveIfChanged(window)) return TRUE;
      return FALSE;
    case WM_COMMAND:
      // Menu items and buttons (0) and accelerators (1); other notifications are not commands.
      if (HIWORD(wParam) == 0 || HIWORD(wParam) == 1) MainCommand(window, LOWORD(wParam));
      return TRUE;
  }
  return FALSE;
}

// What the system calls: an exception is reported and goes no further. A Close whose save
// failed so (memory ran out) counts as handled, so the window and its edits stay.
INT_PTR CALLBACK MainWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  return winui::GuardedMessage(
      window, msg, "carry out the command", INT_PTR(msg == WM_SYSCOMMAND),
      [&] { return MainWindowProcUnguarded(window, msg, wParam, lParam); });
}

}  // namespace

void RunMainWindow() {
  RegisterRoundButtonClass(GetModuleHandleA(nullptr));
  winui::RunModal(BuildMainTemplate(), nullptr, MainWindowProc, 0);
  mainWindow = nullptr;
  DeleteObject(formFont);
  DeleteObject(linkFont);
  formFont = linkFont = nullptr;
}

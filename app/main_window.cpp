// RunMainWindow: builds the form, its fonts, menu and accelerators, shows the first song and
// runs the window with MainCommand as its handler.
#include "app/main_window.h"

#include <commctrl.h>

#include <string>

#include "app/app_state.h"
#include "app/box_font.h"
#include "app/form_transfer.h"
#include "app/main_command.h"
#include "app/main_window_ids.h"
#include "app/main_window_layout.h"
#include "controls/round_button.h"
#include "recman/recman_client.h"
#include "winui/message_box.h"
#include "winui/modal_loop.h"

int songHandle = 0;
SongRecord currentRecord;
int keyPath = 1;
HWND mainWindow = nullptr;

namespace {

// The data fields shown in the 10-point font; labels and option buttons keep the dialog font.
const int kLargeFontIds[] = {kIdArtist,    kIdTitle,     kIdAlbum,       kIdLabel,
                             kIdProducer,  kIdEngineer,  kIdMusic,       kIdLyrics,
                             kIdPublisher, kIdCopyright, kIdSongLength,  kIdRecordDate,
                             kIdStudio,    kIdReleased,  kIdReleaseDate, kIdDistributor,
                             kIdIsrc,      kIdPrevIsrc,  kIdRevision};

HFONT formFont = nullptr;
HFONT linkFont = nullptr;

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

void SetUpPickers(HWND window) {
  SendDlgItemMessageA(window, kIdSongLength, DTM_SETFORMATA, 0,
                      reinterpret_cast<LPARAM>("HH:mm:ss"));
}

// Shows the first song in artist order, or stores the empty template into an empty file.
void ShowFirstSong(HWND window) {
  int status;
  if (rm::Count(songHandle) == 0) {
    app::MakeEmptyRecord(currentRecord, TodayText());
    status =
        rm::Op(rm::kInsert, songHandle, currentRecord.bytes, app::kSongRecordSize, nullptr, 0, 0);
  } else {
    status =
        rm::Op(rm::kGetFirst, songHandle, currentRecord.bytes, app::kSongRecordSize, nullptr, 0, 1);
  }
  if (status != 0) {
    winui::ErrorBox(nullptr, "Error (" + std::to_string(status) + ") Getting Song Data!", "ERROR!");
  } else {
    RecordToForm(window, currentRecord);
  }
}

}  // namespace

// Everything RunMainWindow does inside the window, once its controls exist.
void InitMainWindow(HWND window) {
  mainWindow = window;
  HINSTANCE inst = GetModuleHandleA(nullptr);
  HICON icon = LoadIconA(inst, "GRA");
  SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  SendMessageA(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));

  SetUpMainButtons(window);
  SetUpPickers(window);
  formFont = CreateBoxFont(false);
  linkFont = CreateBoxFont(true);
  for (int id : kLargeFontIds) {
    SendDlgItemMessageA(window, id, WM_SETFONT, reinterpret_cast<WPARAM>(formFont), FALSE);
  }
  SendDlgItemMessageA(window, kIdWebLink, WM_SETFONT, reinterpret_cast<WPARAM>(linkFont), FALSE);

  AttachMenu(window);
  winui::SetModalAccelerators(window, BuildMainAccelerators());

  CheckRadioButton(window, kIdOrderArtist, kIdOrderIsrc, kIdOrderArtist);
  keyPath = 1;
  ShowFirstSong(window);
}

void RunMainWindow() {
  RegisterRoundButtonClass(GetModuleHandleA(nullptr));
  winui::DialogTemplate tmpl = BuildMainTemplate();
  winui::RunModal(tmpl, nullptr, MainCommand, 0);
  mainWindow = nullptr;
  DeleteObject(formFont);
  DeleteObject(linkFont);
  formFont = linkFont = nullptr;
}

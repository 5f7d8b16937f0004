// FindByKey, the Record Search dialog (ShowSearchDialog with its handler SearchDlgProc) and
// RunRecordSearch on the main handle.
#include "app/record_search.h"

#include <string>

#include "app/app_state.h"
#include "app/form_transfer.h"
#include "app/main_window_ids.h"
#include "app/paging.h"
#include "app/song_home.h"
#include "recman/recman_status.h"
#include "winui/box_font.h"
#include "winui/dialog_template.h"
#include "winui/focus_memory.h"
#include "winui/guard.h"
#include "winui/label_colour.h"
#include "winui/message_box.h"
#include "winui/modal_loop.h"
#include "winui/window_text.h"

namespace {

// The dialog's font and the control to give the focus back to on reactivation.
struct SearchData {
  HFONT font = nullptr;
  winui::FocusMemory focus;
};

SearchData* DataOf(HWND dialog) {
  return reinterpret_cast<SearchData*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

const char* KindWord(int kind) {
  switch (kind) {
    case 1: return "Artist";
    case 2: return "Song";
    case 3: return "Album";
    default: return "ISRC";
  }
}

void OnInitDialog(HWND dialog, SearchData* data) {
  SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(data));
  SetDlgItemTextA(dialog, kIdSearchFrame,
                  (std::string("Find ") + KindWord(songBrowser.keyPath)).c_str());
  SendDlgItemMessageA(dialog, kIdSearchText, WM_SETFONT, reinterpret_cast<WPARAM>(data->font),
                      FALSE);
  CheckRadioButton(dialog, kIdClosest, kIdExact, kIdClosest);
  SetFocus(GetDlgItem(dialog, kIdSearchText));
}

void OnActivate(HWND dialog, WPARAM wParam) {
  if (SearchData* data = DataOf(dialog)) data->focus.OnActivate(dialog, wParam);
}

// Only Find and the two options act; Esc and every other command are ignored, so an empty
// Find is the way out without searching.
void OnCommand(HWND dialog, int id) {
  switch (id) {
    case kIdFind:
      if (RunRecordSearch(dialog)) {
        winui::EndModal(dialog, 1);
        return;
      }
      SetFocus(GetDlgItem(dialog, kIdSearchText));
      break;
    case kIdClosest:
    case kIdExact: SetFocus(GetDlgItem(dialog, kIdSearchText)); break;
  }
}

INT_PTR SearchDlgProcUnguarded(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      OnInitDialog(dialog, reinterpret_cast<SearchData*>(lParam));
      return FALSE;  // the focus is set
    case WM_ACTIVATE: OnActivate(dialog, wParam); return FALSE;
    case WM_COMMAND:
      if (HIWORD(wParam) == 0 || HIWORD(wParam) == 1) OnCommand(dialog, LOWORD(wParam));
      return TRUE;
    case WM_CTLCOLORSTATIC:
      // The frame's caption is blue.
      if (GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) != kIdSearchFrame) return FALSE;
      return winui::LabelColour(reinterpret_cast<HDC>(wParam), RGB(0, 0, 255));
  }
  return FALSE;
}

// What the system calls: an exception is reported and goes no further.
INT_PTR CALLBACK SearchDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  return winui::GuardedMessage(dialog, msg, "search for the song", INT_PTR(FALSE),
                               [&] { return SearchDlgProcUnguarded(dialog, msg, wParam, lParam); });
}

winui::DialogTemplate BuildSearchTemplate() {
  constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
  winui::DialogTemplate t("Record Search", WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_CENTER, 0, 0,
                          0, 194, 77);
  t.AddControl("BUTTON", "", kIdSearchFrame, 10, 5, 175, 40, kChild | BS_GROUPBOX);
  t.AddControl("EDIT", "", kIdSearchText, 20, 20, 150, 15, kChild | WS_TABSTOP | ES_AUTOHSCROLL,
               WS_EX_CLIENTEDGE);
  t.AddControl("BUTTON", "Find Closest Match", kIdClosest, 15, 50, 80, 10,
               kChild | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON | BS_LEFT | BS_VCENTER);
  t.AddControl("BUTTON", "Find Exact Match", kIdExact, 15, 60, 80, 10,
               kChild | WS_TABSTOP | BS_AUTORADIOBUTTON);
  t.AddControl("BUTTON", "Find", kIdFind, 135, 55, 50, 15,
               kChild | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON);
  return t;
}

}  // namespace

void FindByKey(HWND window, int kind) {
  if (kind < 1 || kind > 4) return;
  songBrowser.keyPath = kind;
  // The check alone: the order options' own command (which re-reads the order) does not run.
  CheckRadioButton(window, kIdOrderArtist, kIdOrderIsrc, kIdOrderArtist - 1 + kind);
  ShowSearchDialog(window);
}

void ShowSearchDialog(HWND owner) {
  SearchData data;
  data.font = winui::CreateBoxFont();
  winui::RunModal(BuildSearchTemplate(), owner, SearchDlgProc, reinterpret_cast<LPARAM>(&data));
  DeleteObject(data.font);
}

bool RunRecordSearch(HWND searchDialog) {
  const std::string text = winui::DlgItemText(searchDialog, kIdSearchText);
  if (text.empty()) return true;
  const bool exact = IsDlgButtonChecked(searchDialog, kIdExact) == BST_CHECKED;
  if (!SaveIfChanged(searchDialog)) return false;  // the edits stay on screen

  // FindByKey made the kind the browse order.
  const int status = songBrowser.Find(text, exact);
  if (status == rm::kKeyNotFound || status == rm::kEndOfFile) {
    winui::InfoBox(searchDialog, "Match Not Found!", "No Matchs");
    SetDlgItemTextA(searchDialog, kIdSearchText, "");
  } else if (status != rm::kOk) {
    rm::ThrowIfOutOfMemory(status);
    winui::ErrorBox(searchDialog, WithStoreReason("Error " + std::to_string(status) + "!", status),
                    "DB Error!");
  }
  RecordToForm(mainWindow, songBrowser.currentRecord);
  return status == rm::kOk;
}

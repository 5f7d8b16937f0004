// FindByKey, the Record Search dialog (ShowSearchDialog with its handler SearchDlgProc) and
// RunRecordSearch on the main handle.
#include "app/record_search.h"

#include <string>

#include "app/app_state.h"
#include "app/box_font.h"
#include "app/core/form_rules.h"
#include "app/core/isrc_next.h"
#include "app/core/song_record.h"
#include "app/form_transfer.h"
#include "app/main_window_ids.h"
#include "app/window_text.h"
#include "recman/recman_client.h"
#include "winui/dialog_template.h"
#include "winui/message_box.h"
#include "winui/modal_loop.h"

namespace {

constexpr int kIsrcKind = 4;

// The dialog's font and the control to give the focus back to on reactivation.
struct SearchData {
  HFONT font = nullptr;
  HWND rememberedFocus = nullptr;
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

// Artist, title and album are looked for as typed; an ISRC also in its displayed form (dashes,
// lower case).
std::string SearchKeyValue(const std::string& text, int kind) {
  if (kind == kIsrcKind) return app::KeyValue(app::UpperAnsi(app::RemoveDashes(text)), kIsrcKind);
  return app::KeyValue(text, kind);
}

int Read(int op, int key, const std::string* value = nullptr) {
  return rm::Op(op, songHandle, currentRecord.bytes, app::kSongRecordSize,
                value ? value->data() : nullptr, value ? static_cast<int>(value->size()) : 0, key);
}

void OnInitDialog(HWND dialog, SearchData* data) {
  SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(data));
  SetDlgItemTextA(dialog, kIdSearchFrame, (std::string("Find ") + KindWord(keyPath)).c_str());
  SendDlgItemMessageA(dialog, kIdSearchText, WM_SETFONT, reinterpret_cast<WPARAM>(data->font),
                      FALSE);
  CheckRadioButton(dialog, kIdClosest, kIdExact, kIdClosest);
  SetFocus(GetDlgItem(dialog, kIdSearchText));
}

void OnActivate(HWND dialog, WPARAM wParam) {
  SearchData* data = DataOf(dialog);
  if (!data) return;
  if (LOWORD(wParam) == WA_INACTIVE) {
    HWND focus = GetFocus();
    if (focus && IsChild(dialog, focus)) data->rememberedFocus = focus;
  } else if (data->rememberedFocus) {
    SetFocus(data->rememberedFocus);
    data->rememberedFocus = nullptr;
  }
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

INT_PTR CALLBACK SearchDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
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
      SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0, 0, 255));
      SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
  }
  return FALSE;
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
  keyPath = kind;
  // The check alone: the order options' own command (which re-reads the order) does not run.
  CheckRadioButton(window, kIdOrderArtist, kIdOrderIsrc, kIdOrderArtist - 1 + kind);
  ShowSearchDialog(window);
}

void ShowSearchDialog(HWND owner) {
  SearchData data;
  data.font = CreateBoxFont();
  winui::RunModal(BuildSearchTemplate(), owner, SearchDlgProc, reinterpret_cast<LPARAM>(&data));
  DeleteObject(data.font);
}

bool RunRecordSearch(HWND searchDialog) {
  const std::string text = DlgItemText(searchDialog, kIdSearchText);
  if (text.empty()) return true;
  const bool exact = IsDlgButtonChecked(searchDialog, kIdExact) == BST_CHECKED;
  if (!SaveIfChanged(searchDialog)) return false;  // the edits stay on screen

  const int key = keyPath;  // FindByKey made the kind the browse order
  const std::string value = SearchKeyValue(text, key);
  int status = Read(exact ? rm::kGetEqual : rm::kGetGreaterOrEqual, key, &value);
  // Closest: nothing at or above the text means the highest key below it. The record manager
  // reports "nothing above" as no such key or as end of file.
  if (!exact && (status == rm::kKeyNotFound || status == rm::kEndOfFile)) {
    status = Read(rm::kGetLessThan, key, &value);
  }

  bool found = status == 0;
  if (!found) {
    if (status == rm::kKeyNotFound || status == rm::kEndOfFile) {
      winui::InfoBox(searchDialog, "Match Not Found!", "No Matchs");
      SetDlgItemTextA(searchDialog, kIdSearchText, "");
    } else {
      winui::ErrorBox(searchDialog, "Error " + std::to_string(status) + "!", "DB Error!");
    }
    Read(rm::kGetFirst, keyPath);
  }
  RecordToForm(mainWindow, currentRecord);
  return found;
}

// The Song List window: a filter box, a virtual report list that asks the model for the rows it
// shows, and a status line. The filter's walk runs in timer slices of a few milliseconds that
// give way as soon as a key or a click waits, so the window never stops answering.
#include "app/song_list.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/core/change_watch.h"
#include "app/core/song_list_model.h"
#include "app/core/store_calls.h"
#include "app/form_transfer.h"
#include "app/paging.h"
#include "app/settings.h"
#include "recman/collation.h"
#include "recman/recman_status.h"
#include "winui/dialog_template.h"
#include "winui/guard.h"
#include "winui/modal_loop.h"
#include "winui/window_text.h"

namespace {

enum SongListId : int {
  kIdFilterLabel = 100,
  kIdFilter = 101,
  kIdList = 102,
  kIdStatus = 103,
};

constexpr UINT_PTR kScanTimer = 1;
constexpr UINT_PTR kPollTimer = 2;  // asks whether other users changed the songs
constexpr UINT kPollMillis = 1000;
constexpr UINT kMsgShowFailure = WM_APP + 1;  // wParam: the status of a failed read
constexpr UINT kMsgScanOn = WM_APP + 2;       // the filter's walk goes on with a slice
constexpr double kSliceSeconds = 0.015;       // the longest the filter works between messages
constexpr DWORD kTypeAheadPause = 1000;       // ms after which typed letters start a new text

constexpr char kIniSection[] = "SongList";
constexpr int kDefaultWidths[app::kSongListColumns] = {130, 140, 120, 105, 85, 55, 100};

struct SongList {
  HWND window = nullptr;
  HWND list = nullptr;
  HWND filter = nullptr;
  HWND status = nullptr;
  int handle = 0;  // the list's own read-only handle; 0 while the song file is let go
  std::unique_ptr<app::SongListModel> model;
  WNDPROC listProc = nullptr;
  HBITMAP arrow = nullptr;  // the mark of the order's column head
  int order = 1;            // the order shown, kept while the song file is let go
  bool scanPosted = false;  // a kMsgScanOn waits in the queue
  std::string typed;        // type-ahead text
  DWORD typedAt = 0;
  app::OrderPositions before{};  // where the song the form is writing stood
  bool beforeKnown = false;
  std::string statusShown;  // the status line's text as last set
  app::ChangeWatch otherUsers;  // the store's newest change when the rows were last read
};

// The store's operations on the form's handle.
int32_t MainOp(int32_t op, void* record, int32_t recordLength, const void* key, int32_t keyLength,
               int32_t keyNumber) {
  return songStore->Op(op, songHandle, record, recordLength, key, keyLength, keyNumber);
}

SongList& State() {
  static SongList s;
  return s;
}

winui::DialogTemplate ListTemplate() {
  winui::DialogTemplate t("Song List",
                          WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX |
                              WS_MAXIMIZEBOX | DS_CENTER,
                          WS_EX_CONTROLPARENT | WS_EX_WINDOWEDGE, 0, 0, 500, 240);
  t.AddControl("STATIC", "&Filter:", kIdFilterLabel, 4, 6, 24, 10, WS_CHILD | WS_VISIBLE | SS_LEFT);
  t.AddControl("EDIT", "", kIdFilter, 30, 4, 180, 13,
               WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL);
  t.AddControl(WC_LISTVIEWA, "", kIdList, 4, 20, 492, 204,
               WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                   LVS_OWNERDATA,
               WS_EX_CLIENTEDGE);
  t.AddControl("STATIC", "", kIdStatus, 4, 228, 492, 10,
               WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX);
  return t;
}

std::string IniKey(const char* name, int n = -1) {
  return n < 0 ? name : name + std::to_string(n + 1);
}

int ReadIni(const std::string& key, int fallback) {
  return static_cast<int>(
      GetPrivateProfileIntA(kIniSection, key.c_str(), fallback, SettingsFilePath().c_str()));
}

void WriteIni(const std::string& key, int value) {
  WritePrivateProfileStringA(kIniSection, key.c_str(), std::to_string(value).c_str(),
                             SettingsFilePath().c_str());
}

// The window's size and the column widths, kept for the next time.
void SaveLayout(const SongList& s) {
  RECT r;
  if (!IsIconic(s.window) && !IsZoomed(s.window) && GetWindowRect(s.window, &r)) {
    WriteIni("Width", r.right - r.left);
    WriteIni("Height", r.bottom - r.top);
  }
  for (int c = 0; c < app::kSongListColumns; ++c) {
    WriteIni(IniKey("Column", c), ListView_GetColumnWidth(s.list, c));
  }
}

void Layout(const SongList& s) {
  if (!s.list) return;  // sized before the controls were looked up
  RECT client;
  GetClientRect(s.window, &client);
  RECT du = {4, 20, 0, 12};  // margin, the list's top, -, the status line's height
  MapDialogRect(s.window, &du);
  const int margin = du.left, top = du.top, statusHeight = du.bottom;
  const int width = client.right - 2 * margin;
  const int listHeight = client.bottom - top - statusHeight - margin;
  MoveWindow(s.list, margin, top, width, listHeight > 0 ? listHeight : 0, TRUE);
  MoveWindow(s.status, margin, top + listHeight + margin / 2, width, statusHeight, TRUE);
}

int Selected(const SongList& s) { return ListView_GetNextItem(s.list, -1, LVNI_SELECTED); }

// The status line is set only when its text changes: under Wine setting a text draws it at
// once, a round trip to the display that the filter's every slice would pay.
void ShowStatus(SongList& s) {
  std::string text = s.model ? s.model->StatusText(Selected(s)) : std::string();
  if (text == s.statusShown) return;
  SetWindowTextA(s.status, text.c_str());
  s.statusShown = std::move(text);
}

// A failed read is told once, after the notification that met it has returned.
void TellFailure(const SongList& s) {
  if (!s.model) return;
  if (const int32_t status = s.model->TakeFailure()) {
    PostMessageA(s.window, kMsgShowFailure, static_cast<WPARAM>(status), 0);
  }
}

void SelectRow(const SongList& s, int64_t row) {
  // Only the selected row is cleared: asked to clear every row, Wine's list view visits each
  // of the million.
  const int old = Selected(s);
  if (old >= 0) ListView_SetItemState(s.list, old, 0, LVIS_SELECTED);
  if (row < 0) return;
  const int i = static_cast<int>(row);
  ListView_SetItemState(s.list, i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  ListView_EnsureVisible(s.list, i, FALSE);
}

// The list takes the model's row count. Rows only added at the end (a filter finding more)
// leave the rows shown alone, and an unchanged count is not set again (a filter slice that
// found nothing: setting it redoes the scroll bars); anything else redraws them.
void ApplyRows(SongList& s, bool onlyAdded) {
  const uint32_t rows = s.model ? s.model->RowCount() : 0;
  if (!onlyAdded || static_cast<int>(rows) != ListView_GetItemCount(s.list)) {
    ListView_SetItemCountEx(s.list, static_cast<int>(rows),
                            onlyAdded ? LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL : LVSICF_NOSCROLL);
  }
  if (!onlyAdded) InvalidateRect(s.list, nullptr, FALSE);
  ShowStatus(s);
}

// The head of the order's column carries a small downward arrow.
void MarkOrderHead(SongList& s) {
  if (!s.arrow) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    s.arrow = CreateCompatibleBitmap(screen, 9, 5);
    HGDIOBJ old = SelectObject(dc, s.arrow);
    RECT all = {0, 0, 9, 5};
    FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
    for (int y = 0; y < 5; ++y) {
      RECT line = {y, y, 9 - y, y + 1};
      FillRect(dc, &line, GetSysColorBrush(COLOR_BTNTEXT));
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
  }
  HWND header = ListView_GetHeader(s.list);
  const int marked = app::ColumnOfOrder(s.model ? s.model->order() : 1);
  for (int c = 0; c < app::kSongListColumns; ++c) {
    HDITEMA item = {};
    item.mask = HDI_FORMAT | HDI_BITMAP;
    item.fmt = HDF_LEFT | HDF_STRING | (c == marked ? HDF_BITMAP | HDF_BITMAP_ON_RIGHT : 0);
    item.hbm = c == marked ? s.arrow : nullptr;
    SendMessageA(header, HDM_SETITEMA, c, reinterpret_cast<LPARAM>(&item));
  }
}

// Runs the filter's walk for one slice: until it ends, the slice's time is up, or a key or a
// click is waiting. Memory running out ends the walk with the rows found before.
void ScanSlice(SongList& s) {
  if (!s.model || !s.model->Searching()) {
    // A slice that ended in an exception left the walk ended but the rows and status as they
    // were: they are shown now.
    KillTimer(s.window, kScanTimer);
    ApplyRows(s, true);
    return;
  }
  winui::Activity activity("filter the song list");
  LARGE_INTEGER start, now, frequency;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  const LONGLONG budget = static_cast<LONGLONG>(kSliceSeconds * double(frequency.QuadPart));
  // "Searching..." is on the screen while a server answers the search in one step.
  UpdateWindow(s.status);
  s.model->ScanSlice([&] {
    if (HIWORD(GetQueueStatus(QS_KEY | QS_MOUSEBUTTON)) != 0) return false;
    QueryPerformanceCounter(&now);
    return now.QuadPart - start.QuadPart < budget;
  });
  ApplyRows(s, true);
  TellFailure(s);
  if (!s.model->Searching()) {
    KillTimer(s.window, kScanTimer);
    return;
  }
  // The rows found so far are drawn now. With nothing else waiting, the next slice follows at
  // once through the queue; otherwise the timer, the last message a thread is given, brings it
  // after the keys, clicks and paints that wait (a timer alone left the walk idle most of the
  // time under Wine).
  UpdateWindow(s.list);
  UpdateWindow(s.status);
  if (!s.scanPosted && HIWORD(GetQueueStatus(QS_INPUT | QS_PAINT)) == 0) {
    s.scanPosted = PostMessageA(s.window, kMsgScanOn, 0, 0) != FALSE;
  }
}

// Rows changed wholesale (order, filter, the song file): the list starts again at the top
// unless a row is given.
void Reload(SongList& s, int64_t select) {
  ApplyRows(s, false);
  SelectRow(s, select);
  if (s.model && s.model->Searching()) {
    SetTimer(s.window, kScanTimer, USER_TIMER_MINIMUM, nullptr);
    ScanSlice(s);
  }
  ShowStatus(s);
  TellFailure(s);
}

// Other users' work: the store's newest change is asked for every second (the song file, with
// no other users, always answers 0); when it moved, the rows are read again.
void WatchOtherUsers(SongList& s) {
  s.otherUsers.Start(*songStore);
  SetTimer(s.window, kPollTimer, kPollMillis, nullptr);
}

bool OpenFile(SongList& s) {
  const int handle = songStore->Open(rm::kModeReadOnly);
  if (handle < 1) {
    ShowReadError(s.window, -handle);
    return false;
  }
  s.handle = handle;
  s.model = std::make_unique<app::SongListModel>(
      app::StoreCalls(*songStore, handle), rm::FoldByte,
      [handle](int32_t op, int32_t key, void* records, int32_t recordLength, uint64_t* numbers,
               int32_t* count) {
        return songStore->ReadMany(handle, op, key, records, recordLength, numbers, count);
      });
  s.model->UseStoreSearch([](int32_t key, const std::string& text, std::vector<uint32_t>* found) {
    return songStore->FindContaining(key, text, found);
  });
  WatchOtherUsers(s);
  return true;
}

// The rows from `top` on that fit the list, as shown (an empty row where a read failed).
std::vector<app::SongListRow> ShownRows(SongList& s, int top) {
  std::vector<app::SongListRow> rows;
  const int64_t end =
      std::min<int64_t>(int64_t(top) + ListView_GetCountPerPage(s.list) + 1, s.model->RowCount());
  for (int64_t i = top; i < end; ++i) {
    const app::SongListRow* row = s.model->Row(static_cast<uint32_t>(i));
    rows.push_back(row ? *row : app::SongListRow{});
  }
  return rows;
}

// Other users changed the songs: the count, the positions and the filter's matches are read
// again. The selected song stays selected where it is still shown (else the row at its place),
// at the same height in the list; nothing is drawn again when the rows shown did not change.
void ShowOtherUsersWork(SongList& s) {
  const int selected = Selected(s);
  const int top = ListView_GetTopIndex(s.list);
  const uint32_t rowsBefore = s.model->RowCount();
  const std::vector<app::SongListRow> shownBefore = ShownRows(s, top);
  app::SongListRow chosen{};
  const app::SongListRow* selectedRow =
      selected >= 0 ? s.model->Row(static_cast<uint32_t>(selected)) : nullptr;
  if (selectedRow) chosen = *selectedRow;

  songStore->Refresh();
  s.model->Refresh();
  // The server's own search answers in one slice.
  if (s.model->Searching()) s.model->ScanSlice([] { return true; });
  const int64_t rows = s.model->RowCount();
  int64_t now = selectedRow ? s.model->RowShowing(chosen) : -1;
  if (now < 0 && selected >= 0 && rows > 0) now = std::min<int64_t>(selected, rows - 1);
  const int64_t newTop =
      std::max<int64_t>(0, selected >= top ? now - (selected - top) : std::min<int64_t>(top, rows));
  if (uint32_t(rows) == rowsBefore && now == selected && newTop == top &&
      ShownRows(s, top) == shownBefore) {
    ShowStatus(s);
    TellFailure(s);
    return;
  }
  ListView_SetItemCountEx(s.list, static_cast<int>(rows), LVSICF_NOSCROLL);
  InvalidateRect(s.list, nullptr, FALSE);
  const int old = Selected(s);
  if (old >= 0) ListView_SetItemState(s.list, old, 0, LVIS_SELECTED | LVIS_FOCUSED);
  if (now >= 0) {
    ListView_SetItemState(s.list, static_cast<int>(now), LVIS_SELECTED | LVIS_FOCUSED,
                          LVIS_SELECTED | LVIS_FOCUSED);
  }
  // Back to the same height: the list scrolls by whole rows.
  RECT item;
  const int at = ListView_GetTopIndex(s.list);
  if (newTop != at && ListView_GetItemRect(s.list, at, &item, LVIR_BOUNDS)) {
    ListView_Scroll(s.list, 0, static_cast<int>(newTop - at) * (item.bottom - item.top));
  }
  if (s.model->Searching()) {
    SetTimer(s.window, kScanTimer, USER_TIMER_MINIMUM, nullptr);
    ScanSlice(s);
  }
  ShowStatus(s);
  TellFailure(s);
}

void PollOtherUsers(SongList& s) {
  if (!s.model || !songStore || s.model->Searching()) return;
  if (s.otherUsers.Moved(*songStore)) ShowOtherUsersWork(s);
}

void ReleaseFile(SongList& s) {
  KillTimer(s.window, kScanTimer);
  KillTimer(s.window, kPollTimer);
  if (s.model) s.order = s.model->order();
  s.model.reset();
  if (s.handle > 0 && songStore) songStore->Close(s.handle);
  s.handle = 0;
}

void SwitchOrder(SongList& s, int key) {
  if (!s.model || key == s.model->order()) return;
  // The selected song stays selected in the new order when the list is not filtered.
  app::SongRecord chosen;
  const int row = Selected(s);
  const bool keep = row >= 0 && s.model->ReadAt(static_cast<uint32_t>(row), chosen) == rm::kOk;
  s.model->SetOrder(key);
  MarkOrderHead(s);
  uint32_t position = 0;
  const bool found = keep && !s.model->Filtering() && s.model->Locate(chosen, position) == rm::kOk;
  Reload(s, found ? int64_t(position) : -1);
}

// Enter or a double-click: the chosen song in the form, in the list's order.
void ShowChosen(SongList& s) {
  const int row = Selected(s);
  if (!s.model || row < 0) return;
  // While a window of the main window is up (or an import runs), the form must not move.
  if (!IsWindowEnabled(mainWindow)) {
    MessageBeep(MB_OK);
    return;
  }
  app::SongRecord chosen;
  const int32_t status = s.model->ReadAt(static_cast<uint32_t>(row), chosen);
  if (status != rm::kOk) {
    ShowReadError(s.window, status);
    return;
  }
  uint32_t position = s.model->PositionOf(static_cast<uint32_t>(row));
  if (!SaveIfChanged(mainWindow)) return;
  // Saving the form's edits may have moved the chosen song: find it again. Not found means it
  // was the form's own song, stored just now with its edits, so it stays where it was chosen.
  if (s.model) {
    uint32_t found = 0;
    const int32_t located = s.model->Locate(chosen, found);
    if (located == rm::kOk) position = found;
    if (located != rm::kOk && located != rm::kKeyNotFound) {
      ShowReadError(s.window, located);
      return;
    }
  }
  ShowSongAt(mainWindow, s.window, s.model ? s.model->order() : 1, position);
}

// Letters typed in the list jump to the first song at or after them; letters typed within a
// second of each other make one text.
void TypeAhead(SongList& s, char c) {
  if (!s.model) return;
  const DWORD now = GetMessageTime();
  if (now - s.typedAt > kTypeAheadPause) s.typed.clear();
  s.typedAt = now;
  s.typed += c;
  SelectRow(s, s.model->FindFrom(s.typed));
  ShowStatus(s);
  TellFailure(s);
}

LRESULT CALLBACK ListProc(HWND list, UINT msg, WPARAM wParam, LPARAM lParam) {
  return winui::GuardedMessage(list, msg, "show the song list", LRESULT(0), [&] {
    SongList& s = State();
    if (msg == WM_CHAR && wParam >= 0x20 && wParam != 0x7F) {
      TypeAhead(s, static_cast<char>(wParam));
      return LRESULT(0);
    }
    return CallWindowProcA(s.listProc, list, msg, wParam, lParam);
  });
}

void FillCell(SongList& s, NMLVDISPINFOA* info) {
  if (!(info->item.mask & LVIF_TEXT) || info->item.cchTextMax <= 0) return;
  info->item.pszText[0] = '\0';
  if (!s.model || info->item.iItem < 0) return;
  const app::SongListRow* row = s.model->Row(static_cast<uint32_t>(info->item.iItem));
  if (!row) {
    TellFailure(s);
    return;
  }
  const int column = info->item.iSubItem;
  if (column >= 0 && column < app::kSongListColumns) {
    lstrcpynA(info->item.pszText, (*row)[column].c_str(), info->item.cchTextMax);
  }
}

void OnInit(SongList& s, HWND window) {
  s.window = window;
  s.list = GetDlgItem(window, kIdList);
  s.filter = GetDlgItem(window, kIdFilter);
  s.status = GetDlgItem(window, kIdStatus);
  s.typed.clear();
  ListView_SetExtendedListViewStyle(s.list, LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
  for (int c = 0; c < app::kSongListColumns; ++c) {
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.pszText = const_cast<char*>(app::kSongListHeads[c]);
    column.cx = ReadIni(IniKey("Column", c), kDefaultWidths[c]);
    column.iSubItem = c;
    SendMessageA(s.list, LVM_INSERTCOLUMNA, c, reinterpret_cast<LPARAM>(&column));
  }
  s.listProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(s.list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ListProc)));
  SendMessageA(s.filter, EM_LIMITTEXT, 40, 0);

  RECT r;
  GetWindowRect(window, &r);
  const int width = ReadIni("Width", r.right - r.left);
  const int height = ReadIni("Height", r.bottom - r.top);
  SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Layout(s);

  if (OpenFile(s)) {
    songBrowser.NormaliseKeyPath();
    s.model->SetOrder(songBrowser.keyPath);
  }
  MarkOrderHead(s);
  Reload(s, s.model && s.model->RowCount() > 0 ? 0 : -1);
}

void OnDestroy(SongList& s) {
  SaveLayout(s);
  ReleaseFile(s);
  winui::RemoveModeless(s.window);
  SetWindowLongPtrA(s.list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s.listProc));
  if (s.arrow) DeleteObject(s.arrow);
  s = SongList{};
}

void OnNotify(SongList& s, const NMHDR* hdr) {
  if (hdr->idFrom != kIdList) return;
  switch (hdr->code) {
    case LVN_GETDISPINFOA:
      FillCell(s, reinterpret_cast<NMLVDISPINFOA*>(const_cast<NMHDR*>(hdr)));
      break;
    case LVN_ITEMCHANGED: ShowStatus(s); break;
    case LVN_COLUMNCLICK: {
      const int key = app::OrderOfColumn(reinterpret_cast<const NMLISTVIEW*>(hdr)->iSubItem);
      if (key != 0) SwitchOrder(s, key);
      break;
    }
    case NM_DBLCLK: ShowChosen(s); break;
    default: break;
  }
}

INT_PTR SongListProcUnguarded(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  SongList& s = State();
  switch (msg) {
    case WM_INITDIALOG: OnInit(s, window); return TRUE;
    case WM_SIZE: Layout(s); return TRUE;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      info->ptMinTrackSize = {320, 200};
      return TRUE;
    }
    case WM_NOTIFY: OnNotify(s, reinterpret_cast<const NMHDR*>(lParam)); return TRUE;
    case WM_TIMER:
      if (wParam == kScanTimer) ScanSlice(s);
      if (wParam == kPollTimer) PollOtherUsers(s);
      return TRUE;
    case kMsgShowFailure: ShowReadError(window, static_cast<int>(wParam)); return TRUE;
    case kMsgScanOn:
      s.scanPosted = false;
      ScanSlice(s);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kIdFilter:
          if (HIWORD(wParam) == EN_CHANGE && s.model) {
            s.model->SetFilter(winui::WindowText(s.filter));
            Reload(s, -1);
          }
          break;
        case IDOK: ShowChosen(s); break;
        case IDCANCEL:  // Esc clears the filter first, then closes
          if (GetWindowTextLengthA(s.filter) > 0) {
            SetWindowTextA(s.filter, "");
          } else {
            DestroyWindow(window);
          }
          break;
        default: break;
      }
      return TRUE;
    case WM_CLOSE: DestroyWindow(window); return TRUE;
    case WM_DESTROY: OnDestroy(s); return FALSE;
    default: return FALSE;
  }
}

// What the system calls: an exception is reported and goes no further.
INT_PTR CALLBACK SongListProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  return winui::GuardedMessage(window, msg, "show the song list", INT_PTR(FALSE),
                               [&] { return SongListProcUnguarded(window, msg, wParam, lParam); });
}

}  // namespace

void OpenSongList(HWND owner) {
  SongList& s = State();
  if (s.window) {
    if (IsIconic(s.window)) ShowWindow(s.window, SW_RESTORE);
    SetForegroundWindow(s.window);
    return;
  }
  const winui::DialogTemplate t = ListTemplate();
  HWND window =
      CreateDialogIndirectParamA(GetModuleHandleA(nullptr), t.Get(), owner, SongListProc, 0);
  if (!window) return;
  winui::AddModeless(window);
  ShowWindow(window, SW_SHOW);
}

namespace {

// The rows after the song file changed: the row selected before stays selected when the list
// is not filtered.
void ShowChange(SongList& s, int row) {
  const int64_t rows = s.model->RowCount();
  Reload(s, s.model->Filtering() ? -1 : (row < rows ? row : rows - 1));
}

}  // namespace

void SongListChanged() {
  SongList& s = State();
  if (!s.window) return;
  if (!s.model) {
    if (!OpenFile(s)) return;
    s.model->SetOrder(s.order);
    s.model->SetFilter(winui::WindowText(s.filter));
    Reload(s, -1);
    return;
  }
  const int row = Selected(s);
  s.model->Refresh();
  ShowChange(s, row);
}

void SongListWriting() {
  SongList& s = State();
  s.beforeKnown = s.model && app::CurrentPositions(MainOp, s.before) == rm::kOk;
}

void SongListWritten(int op, const void* record) {
  SongList& s = State();
  app::OrderPositions after{};
  const bool known = s.model && (op == rm::kInsert || s.beforeKnown) &&
                     (op == rm::kDelete || app::CurrentPositions(MainOp, after) == rm::kOk);
  s.beforeKnown = false;
  if (!known) {
    SongListChanged();
    return;
  }
  const int row = Selected(s);
  if (op != rm::kInsert) s.model->SongRemoved(s.before);
  if (op != rm::kDelete) {
    app::SongRecord song;
    std::memcpy(song.bytes, record, app::kSongRecordSize);
    s.model->SongAdded(song, after);
  }
  ShowChange(s, row);
}

void SongListAdding(const void* record) {
  SongList& s = State();
  if (!s.model) return;
  app::SongRecord song;
  std::memcpy(song.bytes, record, app::kSongRecordSize);
  s.model->SongAdding(song);
}

void SongListImported() {
  SongList& s = State();
  if (!s.window || !s.model) {
    SongListChanged();
    return;
  }
  const int row = Selected(s);
  s.model->SongsImported();
  ShowChange(s, row);
}

void SongListReleaseFile() {
  SongList& s = State();
  if (!s.window) return;
  ReleaseFile(s);
  ApplyRows(s, false);
}

// The CSV editor window: its template, menu and accelerators, the menu state, the grid that
// shows the table, dropped files, and asking before the current table is discarded.
#include "safe/csv_editor/csv_editor.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include <algorithm>

#include "winui/dialog_template.h"
#include "winui/file_dialogs.h"
#include "winui/guard.h"
#include "winui/message_box.h"
#include "winui/modal_loop.h"

namespace safe {

// A function-local static, so the process has one CsvEditor, made on the first call. CsvEditorProc
// and the dialogs in the other files all reach the same table, handles and flags through this
// call.
CsvEditor& Editor() {
  static CsvEditor editor;
  return editor;
}

namespace {

// The grid fills the whole 480 by 250 unit client area, and WM_SIZE keeps it that way.
// LVS_OWNERDATA makes it virtual: it stores only a row count and asks for each cell's text through
// LVN_GETDISPINFOA, which FillCell answers.
winui::DialogTemplate EditorTemplate() {
  winui::DialogTemplate t(kCsvCaption,
                          WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX |
                              WS_MAXIMIZEBOX | DS_MODALFRAME | DS_CENTER,
                          WS_EX_ACCEPTFILES | WS_EX_CONTROLPARENT | WS_EX_WINDOWEDGE, 0, 0, 480,
                          250);
  t.AddControl(WC_LISTVIEWA, "", kCsvGrid, 0, 0, 480, 250,
               WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                   LVS_OWNERDATA,
               WS_EX_CLIENTEDGE);
  return t;
}

// The text after each tab is only a label. The keys themselves come from EditorAccelerators, and
// Alt+F4 reaches the window as the system's close command.
HMENU EditorMenu() {
  HMENU file = CreatePopupMenu();
  AppendMenuA(file, MF_STRING, kCsvNew, "&New...\tCtrl+N");
  AppendMenuA(file, MF_STRING, kCsvOpen, "&Open...\tCtrl+O");
  AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(file, MF_STRING, kCsvSave, "&Save\tCtrl+S");
  AppendMenuA(file, MF_STRING, kCsvSaveAs, "Save &As...");
  AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(file, MF_STRING, kCsvExit, "E&xit\tAlt+F4");
  HMENU record = CreatePopupMenu();
  AppendMenuA(record, MF_STRING, kCsvAdd, "&Add...\tCtrl+A");
  AppendMenuA(record, MF_STRING, kCsvEdit, "&Edit...\tCtrl+E");
  AppendMenuA(record, MF_STRING, kCsvDelete, "&Delete\tDel");
  HMENU bar = CreateMenu();
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(record), "&Record");
  return bar;
}

// Only these six keys are translated. RunCsvEditor hands the table to the modal loop and destroys
// it when the loop returns.
HACCEL EditorAccelerators() {
  ACCEL keys[] = {
      {FVIRTKEY | FCONTROL | FNOINVERT, 'N', kCsvNew},
      {FVIRTKEY | FCONTROL | FNOINVERT, 'O', kCsvOpen},
      {FVIRTKEY | FCONTROL | FNOINVERT, 'S', kCsvSave},
      {FVIRTKEY | FCONTROL | FNOINVERT, 'A', kCsvAdd},
      {FVIRTKEY | FCONTROL | FNOINVERT, 'E', kCsvEdit},
      {FVIRTKEY | FNOINVERT, VK_DELETE, kCsvDelete},
  };
  return CreateAcceleratorTableA(keys, static_cast<int>(std::size(keys)));
}

// Only the state is reset, not the grid. Callers that have a window follow this with ShowColumns
// and ShowRowCount, as CloseCurrent does.
void StartFresh(CsvEditor& e) {
  e.table.Clear();
  e.modified = false;
  e.fileName.clear();
}

// Runs on WM_INITMENUPOPUP for each popup, so items are set just before a menu opens. The same
// call serves both popups, because EnableMenuItem has no effect on an id that is not in the menu.
void SetMenuState(CsvEditor& e, HMENU menu) {
  const UINT rowState = SelectedRow(e) >= 0 ? MF_ENABLED : MF_GRAYED;
  const UINT tableState = e.table.fieldCount != 0 ? MF_ENABLED : MF_GRAYED;
  EnableMenuItem(menu, kCsvEdit, MF_BYCOMMAND | rowState);
  EnableMenuItem(menu, kCsvDelete, MF_BYCOMMAND | rowState);
  for (int id : {kCsvAdd, kCsvSave, kCsvSaveAs})
    EnableMenuItem(menu, id, MF_BYCOMMAND | tableState);
}

// The text a grid cell shows.
void FillCell(const CsvEditor& e, NMLVDISPINFOA* info) {
  // Nothing is written when the list gives no buffer or does not ask for text.
  LVITEMA& item = info->item;
  if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0) return;
  // Cleared first, so every early return below shows an empty cell. A row shorter than the
  // headings shows blanks in its missing columns.
  item.pszText[0] = '\0';
  if (item.iItem < 0 || size_t(item.iItem) >= e.table.rows.size()) return;
  const auto& row = e.table.rows[item.iItem];
  if (item.iSubItem < 0 || size_t(item.iSubItem) >= row.size()) return;
  // lstrcpynA cuts the text to cchTextMax - 1 characters and always ends it with a terminator.
  lstrcpynA(item.pszText, e.table.Shown(row[item.iSubItem]).c_str(), item.cchTextMax);
}

void OnDropFiles(CsvEditor& e, HDROP drop) {
  std::string path;
  // Index 0xFFFFFFFF asks for the number of dropped files. Exactly one file is opened; a drop of
  // two or more only warns.
  if (DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0) == 1) {
    char buffer[MAX_PATH + 1] = "";
    DragQueryFileA(drop, 0, buffer, sizeof buffer);
    path = buffer;
  } else {
    winui::WarningBox(e.window, "Only one file can be opened at a time.", kCsvCaption);
  }
  // Releases the drop's memory on every path, before CloseCurrent can show its question.
  DragFinish(drop);
  if (!path.empty() && CloseCurrent(e)) LoadCsvFile(e, path);
}

void OnOpen(CsvEditor& e) {
  // The current table is discarded before the file dialog opens, so cancelling the dialog leaves
  // an empty editor.
  if (!CloseCurrent(e)) return;
  char folder[MAX_PATH] = "";
  GetCurrentDirectoryA(MAX_PATH, folder);
  std::string name;
  DWORD flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
  if (winui::OpenFileDialog(e.window, "Open CSV File", name, folder, "CSV Files (*.csv)|*.csv",
                            "csv", flags) &&
      !name.empty())
    LoadCsvFile(e, name);
}

void OnDelete(CsvEditor& e) {
  const int row = SelectedRow(e);
  if (row < 0) return;
  if (!winui::AskYesNo(e.window, "Are you sure you want to delete the selected record?",
                       kCsvCaption))
    return;
  // The row number is the grid index, because the grid shows the rows in table order.
  e.table.rows.erase(e.table.rows.begin() + row);
  // Index -1 clears every item. The grid keeps its selection by index, so without this the row
  // that moved up into the deleted row's place would show as selected.
  ListView_SetItemState(e.grid, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  ShowRowCount(e);
  e.modified = true;
}

// Menu items, accelerators and grid double-clicks all arrive here. Accelerators ignore grayed menu
// items, so Add and Edit check their conditions again.
void OnCommand(CsvEditor& e, int id) {
  switch (id) {
    case kCsvNew:
      if (CloseCurrent(e)) NewCsvFileDialog(e);
      break;
    case kCsvOpen: OnOpen(e); break;
    case kCsvSave: SaveCsvFile(e, ""); break;
    case kCsvSaveAs: SaveCsvFileAs(e); break;
    // Goes through the system close command so that Exit asks about unsaved changes exactly as the
    // caption's close button does.
    case kCsvExit: SendMessageA(e.window, WM_SYSCOMMAND, SC_CLOSE, 0); break;
    case kCsvAdd:
      if (e.table.fieldCount != 0) RecordDialog(e, RecordMode::kAdd);
      break;
    case kCsvEdit:
      if (SelectedRow(e) >= 0) RecordDialog(e, RecordMode::kEdit);
      break;
    case kCsvDelete: OnDelete(e); break;
    default: break;  // Escape, Enter and the rest do nothing
  }
}

}  // namespace

int SelectedRow(const CsvEditor& e) {
  // -1 when the grid does not exist, that is before WM_INITDIALOG or after WM_DESTROY.
  // LVS_SINGLESEL allows at most one selected row.
  return e.grid ? ListView_GetNextItem(e.grid, -1, LVNI_SELECTED) : -1;
}

void SetTitle(CsvEditor& e) {
  // For example, fileName "C:\a.csv" gives "CSV File Editor - [C:\a.csv]".
  const std::string title = e.fileName.empty()
                                ? std::string(kCsvCaption)
                                : std::string(kCsvCaption) + " - [" + e.fileName + "]";
  SetWindowTextA(e.window, title.c_str());
}

void ShowRowCount(CsvEditor& e) {
  // LVSICF_NOSCROLL keeps the scroll position. The full repaint is needed because rows that stay
  // in place may now hold different text.
  ListView_SetItemCountEx(e.grid, static_cast<int>(e.table.rows.size()), LVSICF_NOSCROLL);
  InvalidateRect(e.grid, nullptr, TRUE);
}

// Selects the list's own font into its DC so measured widths match the drawn text. The previous
// object is kept so the destructor can put it back before releasing the DC.
ColumnMeasure::ColumnMeasure(HWND list) : list_(list), dc_(GetDC(list)) {
  old_ = SelectObject(dc_, reinterpret_cast<HFONT>(SendMessageA(list, WM_GETFONT, 0, 0)));
}

ColumnMeasure::~ColumnMeasure() {
  SelectObject(dc_, old_);
  ReleaseDC(list_, dc_);
}

int ColumnMeasure::TextWidth(const std::string& text) const {
  SIZE size{};
  GetTextExtentPoint32A(dc_, text.c_str(), static_cast<int>(text.size()), &size);
  return static_cast<int>(size.cx);
}

int ColumnMeasure::Width(const std::string& heading, size_t count,
                         const std::function<size_t(size_t)>& size,
                         const std::function<std::string(size_t)>& shown) const {
  int width = TextWidth(heading);
  size_t longest = 0;
  // The first pass finds the longest character count. Characters stand in for pixels, so only
  // texts near the longest are measured.
  for (size_t i = 0; i < count; ++i) longest = std::max(longest, size(i));
  int measured = 0;
  for (size_t i = 0; i < count && measured < 64; ++i) {
    const size_t n = size(i);
    // With sizes 3, 10, 8 and 7 the longest is 10: 10, 8 and 7 are measured, and 3 is skipped
    // because 3 + 4 < 10. With count 0 the result is the heading's width plus 16.
    if (n + 4 < longest || n == 0) continue;
    width = std::max(width, TextWidth(shown(i)));
    ++measured;
  }
  return std::min(width + 16, 2000);
}

void ShowColumns(CsvEditor& e, bool headingsOnly) {
  // The grid draws nothing while its columns change: a visible list view otherwise lays out and
  // paints its header again for every column.
  SendMessageA(e.grid, WM_SETREDRAW, FALSE, 0);
  // Deleting column 0 until it fails removes every column, whatever their number.
  while (ListView_DeleteColumn(e.grid, 0)) {
  }
  const ColumnMeasure measure(e.grid);
  // For example, 300 headings give 256 columns. The remaining fields appear only in the record
  // dialog.
  const int columns = std::min(static_cast<int>(e.table.headings.size()), kCsvGridColumns);
  for (int c = 0; c < columns; ++c) {
    const std::string heading = e.table.Shown(e.table.headings[c]);
    const int width = measure.Width(
        heading, headingsOnly ? 0 : e.table.rows.size(),
        [&](size_t r) { return e.table.Cell(r, c).size(); },
        [&](size_t r) { return e.table.Shown(e.table.Cell(r, c)); });
    LVCOLUMNA col{};
    col.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    col.fmt = LVCFMT_LEFT;
    col.pszText = const_cast<char*>(heading.c_str());
    col.cx = width;
    // Subitem c is column c, which FillCell reads as row[c].
    col.iSubItem = c;
    SendMessageA(e.grid, LVM_INSERTCOLUMNA, c, reinterpret_cast<LPARAM>(&col));
  }
  SendMessageA(e.grid, WM_SETREDRAW, TRUE, 0);
  // RDW_FRAME and RDW_ALLCHILDREN repaint the header control too, because it is a child of the
  // list.
  RedrawWindow(e.grid, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
}

bool CloseCurrent(CsvEditor& e) {
  // An unmodified table is discarded without asking. On Yes, SaveCsvFile falls back to Save As
  // when the file has no name. A failed or cancelled save returns false and keeps everything.
  if (e.modified) {
    const int answer = MessageBoxA(e.window, "Save current changes?", kCsvCaption,
                                   MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) return false;
    if (answer == IDYES && !SaveCsvFile(e, "")) return false;
  }
  StartFresh(e);
  // The table was just cleared, so this leaves the grid with no columns.
  ShowColumns(e, true);
  ShowRowCount(e);
  SetTitle(e);
  return true;
}

static INT_PTR CsvEditorProcUnguarded(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  CsvEditor& e = Editor();
  switch (msg) {
    case WM_INITDIALOG:
      // The window and grid handles are stored in the shared state before any other message can
      // use them.
      e.window = window;
      e.grid = GetDlgItem(window, kCsvGrid);
      ListView_SetExtendedListViewStyle(e.grid, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
      // The menu is attached here because the in-memory template has none.
      SetMenu(window, EditorMenu());
      DragAcceptFiles(window, TRUE);
      return TRUE;
    case WM_DESTROY:
      DragAcceptFiles(window, FALSE);
      StartFresh(e);
      // Clearing the handles makes SelectedRow return -1 once the window is gone.
      e.window = e.grid = nullptr;
      return FALSE;
    case WM_SIZE: {
      RECT r;
      GetClientRect(window, &r);
      MoveWindow(GetDlgItem(window, kCsvGrid), 0, 0, r.right, r.bottom, TRUE);
      return TRUE;
    }
    case WM_NOTIFY: {
      const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
      if (hdr->idFrom != kCsvGrid) return FALSE;
      if (hdr->code == LVN_GETDISPINFOA)
        FillCell(e, reinterpret_cast<NMLVDISPINFOA*>(lParam));
      else if (hdr->code == NM_DBLCLK)
        SendMessageA(window, WM_COMMAND, kCsvEdit, 0);
      return TRUE;
    }
    case WM_INITMENUPOPUP: SetMenuState(e, reinterpret_cast<HMENU>(wParam)); return TRUE;
    case WM_DROPFILES: OnDropFiles(e, reinterpret_cast<HDROP>(wParam)); return TRUE;
    case WM_SYSCOMMAND:
      // The system uses the low four bits of the command, so they are masked off before comparing.
      if ((wParam & 0xFFF0) != SC_CLOSE) return FALSE;
      if (CloseCurrent(e)) winui::EndModal(window, 0);
      // A result of 0 with TRUE marks the close as handled, so the default processing does not go
      // on to close the window. When CloseCurrent refuses, the editor stays open.
      SetWindowLongPtrA(window, DWLP_MSGRESULT, 0);
      return TRUE;
    case WM_CLOSE: return TRUE;  // closing goes through the system close command only
    case WM_COMMAND: OnCommand(e, LOWORD(wParam)); return TRUE;
    default: return FALSE;
  }
}

// What the system calls: an exception is reported and goes no further.
INT_PTR CALLBACK CsvEditorProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  return winui::GuardedMessage(window, msg, "carry out the command in the CSV editor",
                               INT_PTR(FALSE),
                               [&] { return CsvEditorProcUnguarded(window, msg, wParam, lParam); });
}

// Builds the window modeless and without accelerators. GetModuleHandleA(nullptr) names the
// process's executable.
HWND CreateCsvEditor(HWND owner) {
  StartFresh(Editor());
  const winui::DialogTemplate t = EditorTemplate();
  return CreateDialogIndirectParamA(GetModuleHandleA(nullptr), t.Get(), owner, CsvEditorProc, 0);
}

void RunCsvEditor(HWND owner) {
  // The state is reset before the window exists, so nothing left over from an earlier run can
  // show.
  StartFresh(Editor());
  HACCEL accel = EditorAccelerators();
  winui::RunModal(EditorTemplate(), owner, CsvEditorProc, 0, accel);
  DestroyAcceleratorTable(accel);
}

}  // namespace safe

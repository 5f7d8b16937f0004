// The record dialog, for adding a record and for editing the selected one: a list of the
// fields with their values, a box to edit the chosen value, and Save && Close to put the
// values into the grid.
#include <windows.h>

#include <commctrl.h>

#include "safe/csv_editor/csv_editor.h"
#include "winui/dialog_template.h"
#include "winui/guard.h"
#include "winui/modal_loop.h"
#include "winui/window_text.h"

namespace safe {

namespace {

winui::DialogTemplate RecordTemplate(RecordMode mode) {
  winui::DialogTemplate t(mode == RecordMode::kAdd ? "Add Record" : "Edit Record",
                          WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 0, 0, 0,
                          280, 205);
  const DWORD child = WS_CHILD | WS_VISIBLE;
  t.AddControl("BUTTON", "&Fields", -1, 5, 5, 270, 100, child | BS_GROUPBOX);
  t.AddControl(
      WC_LISTVIEWA, "", kRecordFields, 10, 15, 260, 85,
      child | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER,
      WS_EX_CLIENTEDGE);
  t.AddControl("BUTTON", "&Edit Field Value", -1, 5, 110, 270, 70, child | BS_GROUPBOX);
  t.AddControl("STATIC", "", kRecordLabel, 10, 120, 125, 10, child);
  // Enter in the value box presses the default button (Update/Next Field, and Save && Close
  // after the last field); Ctrl+Enter starts a new line within a value.
  t.AddControl("EDIT", "", kRecordValue, 10, 130, 185, 45,
               child | WS_TABSTOP | ES_MULTILINE | WS_VSCROLL | ES_AUTOVSCROLL, WS_EX_CLIENTEDGE);
  t.AddControl("BUTTON", "&Update/Next Field", kRecordNext, 200, 130, 70, 15,
               child | WS_TABSTOP | BS_DEFPUSHBUTTON);
  t.AddControl("BUTTON", "&Clear Field", kRecordClear, 200, 150, 70, 15,
               child | WS_TABSTOP | BS_PUSHBUTTON);
  t.AddControl("BUTTON", "&Save && Close", kSaveAndClose, 205, 185, 70, 15,
               child | WS_TABSTOP | BS_PUSHBUTTON);
  return t;
}

std::string CellText(HWND list, int row, int column) {
  char buffer[csv::kCsvFieldLimit + 1] = "";
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = buffer;
  item.cchTextMax = sizeof buffer;
  SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
  return buffer;
}

void SetCell(HWND list, int row, int column, const std::string& text) {
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = const_cast<char*>(text.c_str());
  SendMessageA(list, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
}

void AddColumn(HWND list, int index, const char* name) {
  LVCOLUMNA col{};
  col.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH;
  col.fmt = LVCFMT_LEFT;
  col.cx = 100;
  col.pszText = const_cast<char*>(name);
  SendMessageA(list, LVM_INSERTCOLUMNA, index, reinterpret_cast<LPARAM>(&col));
}

void Fill(HWND d, RecordMode mode) {
  const CsvEditor& e = Editor();
  HWND list = GetDlgItem(d, kRecordFields);
  ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  AddColumn(list, 0, "Name");
  AddColumn(list, 1, "Value");
  const int row = SelectedRow(e);
  for (int i = 0; i < e.table.fieldCount; ++i) {
    const std::string name = size_t(i) < e.table.headings.size() ? e.table.headings[i] : "";
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iItem = i;
    item.pszText = const_cast<char*>(name.c_str());
    SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    // The dialog shows a value as the grid does; Save && Close turns what it shows back into
    // the file's own text (CsvTable::Stored).
    if (mode == RecordMode::kEdit && row >= 0)
      SetCell(list, i, 1, e.table.Shown(e.table.Cell(row, i)));
  }
  ListView_SetColumnWidth(list, 0, LVSCW_AUTOSIZE);
  ListView_SetColumnWidth(list, 1,
                          mode == RecordMode::kEdit ? LVSCW_AUTOSIZE : LVSCW_AUTOSIZE_USEHEADER);
  SendDlgItemMessageA(d, kRecordValue, EM_LIMITTEXT, csv::kCsvFieldLimit, 0);
}

void ShowRow(HWND d, int row) {
  HWND list = GetDlgItem(d, kRecordFields);
  SetDlgItemTextA(d, kRecordLabel, (CellText(list, row, 0) + ":").c_str());
  SetDlgItemTextA(d, kRecordValue, CellText(list, row, 1).c_str());
}

void Select(HWND list, int row) {
  ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  ListView_EnsureVisible(list, row, FALSE);
}

void OnNext(HWND d) {
  HWND list = GetDlgItem(d, kRecordFields);
  const int row = ListView_GetNextItem(list, -1, LVNI_SELECTED);
  if (row < 0) {
    if (ListView_GetItemCount(list) > 0) Select(list, 0);
  } else {
    SetCell(list, row, 1, winui::DlgItemText(d, kRecordValue));
    if (row + 1 < ListView_GetItemCount(list))
      Select(list, row + 1);
    else
      SetCsvDefaultButton(d, kSaveAndClose);
  }
  SetFocus(GetDlgItem(d, kRecordValue));
}

void OnSaveAndClose(HWND d, RecordMode mode) {
  CsvEditor& e = Editor();
  HWND list = GetDlgItem(d, kRecordFields);
  const int row = mode == RecordMode::kEdit ? SelectedRow(e) : -1;
  // What the dialog shows is code page 1252; a value left as shown keeps the file's own text.
  std::vector<std::string> values(e.table.fieldCount);
  for (int i = 0; i < e.table.fieldCount; ++i) {
    values[i] = e.table.Stored(CellText(list, i, 1), row >= 0 ? e.table.Cell(row, i) : "");
  }
  if (mode == RecordMode::kEdit) {
    if (row >= 0) {
      for (int i = 0; i < e.table.fieldCount; ++i) {
        if (values[i] != e.table.Cell(row, i)) e.modified = true;
      }
      if (e.modified) e.table.rows[row] = values;
      ListView_RedrawItems(e.grid, row, row);
    }
  } else {
    e.table.rows.push_back(std::move(values));
    e.modified = true;
    ShowRowCount(e);
  }
  winui::EndModal(d, IDOK);
}

struct RecordDialogData {
  RecordMode mode;
};

INT_PTR RecordProcUnguarded(HWND d, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      SetWindowLongPtrA(d, GWLP_USERDATA, lParam);
      Fill(d, reinterpret_cast<RecordDialogData*>(lParam)->mode);
      SendMessageA(d, DM_SETDEFID, kRecordNext, 0);
      return TRUE;
    }
    case WM_NOTIFY: {
      const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
      if (change->hdr.idFrom == kRecordFields && change->hdr.code == LVN_ITEMCHANGED &&
          (change->uNewState & LVIS_SELECTED) && change->iItem >= 0)
        ShowRow(d, change->iItem);
      return TRUE;
    }
    case WM_COMMAND: {
      const auto* data = reinterpret_cast<RecordDialogData*>(GetWindowLongPtrA(d, GWLP_USERDATA));
      switch (LOWORD(wParam)) {
        case kRecordNext: OnNext(d); break;
        case kRecordClear: SetDlgItemTextA(d, kRecordValue, ""); break;
        case kSaveAndClose: OnSaveAndClose(d, data->mode); break;
        case IDCANCEL: winui::EndModal(d, IDCANCEL); break;
        default: break;
      }
      return TRUE;
    }
    default: return FALSE;
  }
}

// What the system calls: an exception is reported and goes no further.
INT_PTR CALLBACK RecordProc(HWND d, UINT msg, WPARAM wParam, LPARAM lParam) {
  return winui::GuardedMessage(d, msg, "edit the record", INT_PTR(FALSE),
                               [&] { return RecordProcUnguarded(d, msg, wParam, lParam); });
}

}  // namespace

void RecordDialog(CsvEditor& e, RecordMode mode) {
  RecordDialogData data{mode};
  winui::RunModal(RecordTemplate(mode), e.window, RecordProc, reinterpret_cast<LPARAM>(&data));
}

}  // namespace safe

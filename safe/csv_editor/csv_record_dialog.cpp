// The record dialog, for adding a record and for editing the selected one: a list of the
// fields with their values, a box to edit the chosen value, and Save && Close to put the
// values into the grid. The list is virtual: the dialog keeps the values and the list asks
// for those it draws, so a record of ten thousand fields opens at once.
#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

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
  t.AddControl(WC_LISTVIEWA, "", kRecordFields, 10, 15, 260, 85,
               child | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                   LVS_NOSORTHEADER | LVS_OWNERDATA,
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

void AddColumn(HWND list, int index, const char* name) {
  LVCOLUMNA col{};
  col.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH;
  col.fmt = LVCFMT_LEFT;
  col.cx = 100;
  col.pszText = const_cast<char*>(name);
  SendMessageA(list, LVM_INSERTCOLUMNA, index, reinterpret_cast<LPARAM>(&col));
}

// What the dialog holds while it is open: the field names and values as the grid shows them
// (code page 1252), one each per field.
struct RecordDialogData {
  RecordMode mode;
  std::vector<std::string> names, values;
};

RecordDialogData& Data(HWND d) {
  return *reinterpret_cast<RecordDialogData*>(GetWindowLongPtrA(d, GWLP_USERDATA));
}

void Fill(HWND d, RecordDialogData& data) {
  const CsvEditor& e = Editor();
  HWND list = GetDlgItem(d, kRecordFields);
  ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  AddColumn(list, 0, "Name");
  AddColumn(list, 1, "Value");
  const int row = data.mode == RecordMode::kEdit ? SelectedRow(e) : -1;
  data.names.resize(e.table.fieldCount);
  data.values.resize(e.table.fieldCount);
  for (int i = 0; i < e.table.fieldCount; ++i) {
    if (size_t(i) < e.table.headings.size()) data.names[i] = e.table.Shown(e.table.headings[i]);
    // The dialog shows a value as the grid does; Save && Close turns what it shows back into
    // the file's own text (CsvTable::Stored).
    if (row >= 0) data.values[i] = e.table.Shown(e.table.Cell(row, i));
  }
  ListView_SetItemCountEx(list, e.table.fieldCount, 0);
  const ColumnMeasure measure(list);
  for (int column = 0; column < 2; ++column) {
    const std::vector<std::string>& texts = column == 0 ? data.names : data.values;
    ListView_SetColumnWidth(
        list, column,
        measure.Width(
            column == 0 ? "" : "Value", texts.size(), [&](size_t i) { return texts[i].size(); },
            [&](size_t i) { return texts[i]; }));
  }
  SendDlgItemMessageA(d, kRecordValue, EM_LIMITTEXT, csv::kCsvFieldLimit, 0);
}

// The text of a field list cell the list is about to draw.
void FillCell(const RecordDialogData& data, NMLVDISPINFOA* info) {
  LVITEMA& item = info->item;
  if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0) return;
  item.pszText[0] = '\0';
  if (item.iItem < 0 || size_t(item.iItem) >= data.names.size()) return;
  const std::string& text = item.iSubItem == 0 ? data.names[item.iItem] : data.values[item.iItem];
  lstrcpynA(item.pszText, text.c_str(), item.cchTextMax);
}

void ShowRow(HWND d, int row) {
  const RecordDialogData& data = Data(d);
  SetDlgItemTextA(d, kRecordLabel, (data.names[row] + ":").c_str());
  SetDlgItemTextA(d, kRecordValue, data.values[row].c_str());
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
    Data(d).values[row] = winui::DlgItemText(d, kRecordValue);
    ListView_RedrawItems(list, row, row);
    if (row + 1 < ListView_GetItemCount(list))
      Select(list, row + 1);
    else
      SetCsvDefaultButton(d, kSaveAndClose);
  }
  SetFocus(GetDlgItem(d, kRecordValue));
}

void OnSaveAndClose(HWND d) {
  CsvEditor& e = Editor();
  const RecordDialogData& data = Data(d);
  const int row = data.mode == RecordMode::kEdit ? SelectedRow(e) : -1;
  // What the dialog shows is code page 1252; a value left as shown keeps the file's own text.
  std::vector<std::string> values(e.table.fieldCount);
  for (int i = 0; i < e.table.fieldCount; ++i) {
    values[i] = e.table.Stored(data.values[i], row >= 0 ? e.table.Cell(row, i) : "");
  }
  if (data.mode == RecordMode::kEdit) {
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

INT_PTR RecordProcUnguarded(HWND d, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      SetWindowLongPtrA(d, GWLP_USERDATA, lParam);
      Fill(d, *reinterpret_cast<RecordDialogData*>(lParam));
      SendMessageA(d, DM_SETDEFID, kRecordNext, 0);
      return TRUE;
    }
    case WM_NOTIFY: {
      const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
      if (change->hdr.idFrom != kRecordFields) return TRUE;
      if (change->hdr.code == LVN_GETDISPINFOA)
        FillCell(Data(d), reinterpret_cast<NMLVDISPINFOA*>(lParam));
      else if (change->hdr.code == LVN_ITEMCHANGED && (change->uNewState & LVIS_SELECTED) &&
               change->iItem >= 0)
        ShowRow(d, change->iItem);
      return TRUE;
    }
    case WM_COMMAND: {
      switch (LOWORD(wParam)) {
        case kRecordNext: OnNext(d); break;
        case kRecordClear: SetDlgItemTextA(d, kRecordValue, ""); break;
        case kSaveAndClose: OnSaveAndClose(d); break;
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
  RecordDialogData data{mode, {}, {}};
  winui::RunModal(RecordTemplate(mode), e.window, RecordProc, reinterpret_cast<LPARAM>(&data));
}

}  // namespace safe

// The New CSV File dialog: the user types field names into a list, and Save && Close makes
// them the grid's columns of a new, unnamed file.
#include <windows.h>

#include <commctrl.h>

#include "safe/csv_editor/csv_editor.h"
#include "winui/dialog_template.h"
#include "winui/guard.h"
#include "winui/message_box.h"
#include "winui/modal_loop.h"
#include "winui/window_text.h"

namespace safe {

namespace {

winui::DialogTemplate NewTemplate() {
  winui::DialogTemplate t("New CSV File",
                          WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 0, 0, 0,
                          166, 120);
  const DWORD child = WS_CHILD | WS_VISIBLE;
  // The mnemonic on each label moves the focus to the control that follows it in tab order. "&&"
  // shows a single ampersand.
  t.AddControl("STATIC", "&Field Name:", -1, 5, 5, 100, 10, child);
  t.AddControl("EDIT", "", kNewFieldName, 5, 15, 100, 13, child | WS_TABSTOP | ES_AUTOHSCROLL,
               WS_EX_CLIENTEDGE);
  t.AddControl("STATIC", "Field &Names:", -1, 5, 35, 100, 10, child);
  // Without LBS_SORT the list keeps names in the order they were added, and that order becomes the
  // column order.
  t.AddControl("LISTBOX", "", kNewFieldList, 5, 45, 100, 75,
               child | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
               WS_EX_CLIENTEDGE);
  t.AddControl("BUTTON", "&Add", kNewAdd, 110, 15, 50, 15, child | WS_TABSTOP | BS_PUSHBUTTON);
  t.AddControl("BUTTON", "&Update", kNewUpdate, 110, 35, 50, 15,
               child | WS_TABSTOP | BS_PUSHBUTTON);
  t.AddControl("BUTTON", "&Delete", kNewDelete, 110, 55, 50, 15,
               child | WS_TABSTOP | BS_PUSHBUTTON);
  t.AddControl("BUTTON", "&Save && Close", kSaveAndClose, 110, 80, 50, 15,
               child | WS_TABSTOP | BS_PUSHBUTTON);
  return t;
}

LRESULT ListSend(HWND d, UINT msg, WPARAM w = 0, LPARAM l = 0) {
  return SendDlgItemMessageA(d, kNewFieldList, msg, w, l);
}

std::string ListText(HWND d, int index) {
  // For a bad index this returns LB_ERR, which gives an empty string.
  const LRESULT n = ListSend(d, LB_GETTEXTLEN, index);
  if (n == LB_ERR) return std::string();
  // One extra byte for the terminator LB_GETTEXT writes; the resize then drops it.
  std::string text(size_t(n) + 1, '\0');
  ListSend(d, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
  text.resize(size_t(n));
  return text;
}

// Makes `id` the default push button (0: none), restyling the buttons so it shows.
void SetDefaultButton(HWND d, int id) {
  // kRecordNext is in this list so the record dialog can use this function through
  // SetCsvDefaultButton. Buttons absent from a dialog return null and are skipped.
  for (int b : {kNewAdd, kNewUpdate, kNewDelete, kSaveAndClose, kRecordNext}) {
    HWND button = GetDlgItem(d, b);
    if (button) SendMessageA(button, BM_SETSTYLE, b == id ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
  }
  // With id 0 every button is restyled as an ordinary push button, but the dialog's default id is
  // left as it was.
  if (id) SendMessageA(d, DM_SETDEFID, id, 0);
}

// The button rule: which buttons are enabled, and the default button by where the focus is.
void ApplyButtonRule(HWND d) {
  const bool hasName = GetWindowTextLengthA(GetDlgItem(d, kNewFieldName)) > 0;
  const bool selected = ListSend(d, LB_GETCURSEL) != LB_ERR;
  const bool hasEntries = ListSend(d, LB_GETCOUNT) > 0;
  EnableWindow(GetDlgItem(d, kNewAdd), hasName);
  EnableWindow(GetDlgItem(d, kNewUpdate), hasName && selected);
  EnableWindow(GetDlgItem(d, kNewDelete), selected);
  EnableWindow(GetDlgItem(d, kSaveAndClose), hasEntries);
  const HWND focus = GetFocus();
  // For example, with a name typed and a list entry selected, Enter presses Update and replaces
  // that entry. With the focus anywhere else, the default button stays as it was.
  if (focus == GetDlgItem(d, kNewFieldName)) {
    if (hasName && selected)
      SetDefaultButton(d, kNewUpdate);
    else if (hasName)
      SetDefaultButton(d, kNewAdd);
  } else if (focus == GetDlgItem(d, kNewFieldList) && selected) {
    SetDefaultButton(d, kNewDelete);
  }
}

void RestartName(HWND d) {
  // Emptying the box sends EN_CHANGE and the focus change sends EN_SETFOCUS, and both run the
  // button rule again.
  SetDlgItemTextA(d, kNewFieldName, "");
  SetFocus(GetDlgItem(d, kNewFieldName));
}

void OnDeleteName(HWND d) {
  const LRESULT sel = ListSend(d, LB_GETCURSEL);
  if (sel == LB_ERR) return;
  if (!winui::AskYesNo(
          d, "Are you sure you want to delete the '" + ListText(d, int(sel)) + "' field name?",
          kCsvCaption))
    return;
  // Deleting the selected entry leaves nothing selected, so the rule that follows disables Delete
  // and Update.
  ListSend(d, LB_DELETESTRING, sel);
  SetDlgItemTextA(d, kNewFieldName, "");
  SetFocus(GetDlgItem(d, kNewFieldList));
  // Called directly because the focus may already be on the list, in which case no LBN_SETFOCUS
  // comes.
  ApplyButtonRule(d);
}

void OnSaveAndClose(HWND d) {
  // Writes straight into the shared editor. The table has headings and no rows, and the file name
  // stays empty as CloseCurrent left it.
  CsvEditor& e = Editor();
  const int count = int(ListSend(d, LB_GETCOUNT));
  e.table.Clear();
  e.table.fieldCount = count;
  for (int i = 0; i < count; ++i) e.table.headings.push_back(ListText(d, i));
  ShowColumns(e, true);
  ShowRowCount(e);
  // Marked modified so that closing or opening another file asks to save the new table.
  e.modified = true;
  winui::EndModal(d, IDOK);
}

void OnCommand(HWND d, int id, int code) {
  switch (id) {
    case kNewAdd: {
      if (GetWindowTextLengthA(GetDlgItem(d, kNewFieldName)) == 0) break;
      const std::string name = winui::DlgItemText(d, kNewFieldName);
      ListSend(d, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
      // Wparam -1 clears the selection, so Update and Delete disable when the button rule runs
      // again.
      ListSend(d, LB_SETCURSEL, WPARAM(-1));
      RestartName(d);
      break;
    }
    case kNewUpdate: {
      const LRESULT sel = ListSend(d, LB_GETCURSEL);
      if (sel == LB_ERR || GetWindowTextLengthA(GetDlgItem(d, kNewFieldName)) == 0) break;
      const std::string name = winui::DlgItemText(d, kNewFieldName);
      ListSend(d, LB_DELETESTRING, sel);
      // Deleting and then inserting at the same index keeps the entry's position in the column
      // order.
      ListSend(d, LB_INSERTSTRING, sel, reinterpret_cast<LPARAM>(name.c_str()));
      RestartName(d);
      break;
    }
    case kNewDelete: OnDeleteName(d); break;
    case kNewFieldList:
      // A double-click deletes the entry after asking. A change of selection copies the name into
      // the box for editing, which also sends EN_CHANGE.
      if (code == LBN_DBLCLK) {
        OnDeleteName(d);
      } else if (code == LBN_SELCHANGE) {
        const LRESULT sel = ListSend(d, LB_GETCURSEL);
        if (sel != LB_ERR) SetDlgItemTextA(d, kNewFieldName, ListText(d, int(sel)).c_str());
      }
      if (code == LBN_SETFOCUS || code == LBN_SELCHANGE) ApplyButtonRule(d);
      break;
    case kNewFieldName:
      if (code == EN_CHANGE || code == EN_SETFOCUS) ApplyButtonRule(d);
      break;
    case kSaveAndClose:
      if (ListSend(d, LB_GETCOUNT) > 0) OnSaveAndClose(d);
      break;
    case IDCANCEL: winui::EndModal(d, IDCANCEL); break;
    default: break;
  }
}

INT_PTR NewProcUnguarded(HWND d, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      // Names are limited to the longest value a load keeps.
      SendDlgItemMessageA(d, kNewFieldName, EM_LIMITTEXT, csv::kCsvFieldLimit, 0);
      SetFocus(GetDlgItem(d, kNewFieldName));
      ApplyButtonRule(d);
      return FALSE;  // the focus was set here
    case WM_COMMAND: OnCommand(d, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    default: return FALSE;
  }
}

// What the system calls: an exception is reported and goes no further.
INT_PTR CALLBACK NewProc(HWND d, UINT msg, WPARAM wParam, LPARAM lParam) {
  return winui::GuardedMessage(d, msg, "make the new CSV file", INT_PTR(FALSE),
                               [&] { return NewProcUnguarded(d, msg, wParam, lParam); });
}

}  // namespace

// Gives the record dialog this file's default-button function.
void SetCsvDefaultButton(HWND dialog, int id) { SetDefaultButton(dialog, id); }

// Runs modal, owned by the editor window, and its result is not used. Cancel leaves the empty
// table that CloseCurrent made.
void NewCsvFileDialog(CsvEditor& e) { winui::RunModal(NewTemplate(), e.window, NewProc, 0); }

}  // namespace safe

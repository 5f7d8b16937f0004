// DRIVELISTX: creation, filling, the owner-drawn items, the drive change and SelectedDrive.
#include "safe/backup_window/drive_list.h"

#include <shellapi.h>

#include <vector>

#include "safe/backup_window/list_control.h"
#include "safe/backup_window/list_rules.h"
#include "winui/guard.h"
#include "winui/window_text.h"

namespace safe {

namespace {

// Per-control instance data. It lives in zero-filled heap memory that CreatePair hangs on the
// outer window. `link` is the window told of drive changes and is set by kDriveListSetLink.
// `saved` is the combo box's own procedure, which ComboProc replaced. `plain` makes selected rows
// button-face instead of highlight.
struct DriveListData {
  HWND link;
  WNDPROC saved;
  BOOL plain;
};

// Goes through the combo's parent, so this returns null before CreatePair stores the data and
// after FreeData clears it. Every caller except CreateDriveList checks for that; CreateDriveList
// runs right after the data is stored.
DriveListData* Data(HWND combo) {
  return static_cast<DriveListData*>(list_control::DataOfInner(combo));
}

// Each item's data is the icon handle SHGetFileInfoA made for it, and the list owns it. Items
// without an icon (0) and CB_ERR are skipped, so an empty list does nothing.
void DestroyItemIcons(HWND combo) {
  const LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const LRESULT icon = SendMessageA(combo, CB_GETITEMDATA, i, 0);
    if (icon != CB_ERR && icon != 0) DestroyIcon(reinterpret_cast<HICON>(icon));
  }
}

// Copies the item texts in order so that the window-free FindDriveItem can search them. The buffer
// has room for the terminator and is then cut to the length actually copied; an error gives "".
std::vector<std::string> ItemTexts(HWND combo) {
  std::vector<std::string> texts;
  const LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const LRESULT n = SendMessageA(combo, CB_GETLBTEXTLEN, i, 0);
    std::string text(n > 0 ? static_cast<size_t>(n) + 1 : 1, '\0');
    const LRESULT got = SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    texts.push_back(text);
  }
  return texts;
}

// When no item starts with the text's first letter, FindDriveItem gives -1 and the current
// selection stays.
void SelectByText(HWND combo, const std::string& text) {
  const int index = FindDriveItem(ItemTexts(combo), text);
  if (index >= 0) SendMessageA(combo, CB_SETCURSEL, index, 0);
}

// Focus-only actions are ignored; the focus rectangle is drawn with every full or selection redraw
// of a selected item instead. itemID -1 (an empty list) draws nothing.
void DrawDriveItem(HWND combo, const DRAWITEMSTRUCT& item) {
  if (item.itemAction != ODA_DRAWENTIRE && item.itemAction != ODA_SELECT) return;
  if (item.itemID == static_cast<UINT>(-1)) return;
  // ODS_COMBOBOXEDIT marks the closed field, which gets no highlight and a 6 px margin instead of
  // 4. A dropped-down row puts its icon at left+4 and its text at left+25; the field puts them at
  // left+6 and left+27. The extra 21 px leave room for the 16 px icon.
  const bool field = (item.itemState & ODS_COMBOBOXEDIT) != 0;
  const DriveListData* data = Data(combo);
  const bool disabled = list_control::PaintItemBackground(item, data && data->plain, field);
  const int margin = field ? 6 : 4;
  char text[MAX_PATH] = "";
  SendMessageA(combo, CB_GETLBTEXT, item.itemID, reinterpret_cast<LPARAM>(text));
  list_control::DrawItemText(item, text, margin + 21, disabled);
  HICON icon = reinterpret_cast<HICON>(item.itemData);
  if (icon) {
    // With DSS_DISABLED the icon is greyed like the text when the control is disabled.
    DrawStateA(item.hDC, nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0,
               item.rcItem.left + margin, item.rcItem.top + 1, 16, 15,
               DST_ICON | (disabled ? DSS_DISABLED : 0));
  }
  if (item.itemState & ODS_SELECTED) DrawFocusRect(item.hDC, &item.rcItem);
}

// Subclass procedure of the inner combo. It handles the two private messages and the WM_DRAWITEM
// that OuterProc passes down, and gives everything else to the saved procedure. Without data there
// is no saved procedure, so DefWindowProcA answers.
LRESULT ComboProcUnguarded(HWND combo, UINT msg, WPARAM wParam, LPARAM lParam) {
  DriveListData* data = Data(combo);
  if (!data) return DefWindowProcA(combo, msg, wParam, lParam);
  switch (msg) {
    case kDriveListSetLink: data->link = reinterpret_cast<HWND>(wParam); return 0;
    case kDriveListSetPlain:
      data->plain = wParam != 0;
      // A nonzero lParam repaints at once instead of waiting for the next paint.
      if (lParam) InvalidateRect(combo, nullptr, TRUE), UpdateWindow(combo);
      return 0;
    // Returning 1 tells the sender the item was drawn.
    case WM_DRAWITEM: DrawDriveItem(combo, *reinterpret_cast<DRAWITEMSTRUCT*>(lParam)); return 1;
    default: return CallWindowProcA(data->saved, combo, msg, wParam, lParam);
  }
}

// What the system calls: an exception is reported and goes no further.
LRESULT CALLBACK ComboProc(HWND combo, UINT msg, WPARAM wParam, LPARAM lParam) {
  return winui::GuardedMessage(combo, msg, "list the drives", LRESULT(0),
                               [&] { return ComboProcUnguarded(combo, msg, wParam, lParam); });
}

// True when the selection ended with a click inside the dropped-down rows or with Enter, and
// Esc is not down.
bool SelectionWasMeant(HWND combo) {
  // The code moves the top of the drop-down rectangle down by the combo's own height, then cuts
  // the bottom to the rows that hold items. For example, with rows 20 px high, 200 px left and 3
  // drives, fit is 10 and is capped to 3. The rectangle is then 60 px tall, so a click in the
  // empty space below the third row does not count.
  RECT rows;
  SendMessageA(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&rows));
  RECT window;
  GetWindowRect(combo, &window);
  rows.top += window.bottom - window.top;
  const LRESULT itemHeight = SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0);
  // A zero or failed item height would divide by zero, so no rows count then.
  LRESULT fit = itemHeight > 0 ? (rows.bottom - rows.top) / itemHeight : 0;
  const LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
  if (fit > count) fit = count;
  rows.bottom = rows.top + static_cast<LONG>(fit * itemHeight);
  POINT mouse;
  GetCursorPos(&mouse);
  const bool aimed = PtInRect(&rows, mouse) || GetKeyState(VK_RETURN) < 0;
  // Holding Esc when the selection ends always rejects it, even after a click on a row.
  return aimed && GetKeyState(VK_ESCAPE) >= 0;
}

// The linked window's folder is read before the drive changes, so the old drive can be selected
// again. If SetCurrentDirectoryA fails, the system's error text is shown.
void ChangeDrive(HWND outer, HWND combo, WPARAM wParam, LPARAM lParam) {
  if (!SelectionWasMeant(combo)) return;
  HWND dialog = GetParent(outer);
  const DriveListData* data = Data(combo);
  HWND link = data ? data->link : nullptr;
  std::string linkFolder;
  if (link) {
    if (const char* folder =
            reinterpret_cast<const char*>(SendMessageA(link, kLinkGetFolder, 0, 0)))
      linkFolder = folder;
  }
  const int id = GetDlgCtrlID(outer);
  // SelectedDrive finds the combo through dialog, outer window and inner window, which all use the
  // same id.
  const std::string root = SelectedDrive(dialog, id);
  if (!SetCurrentDirectoryA(root.c_str())) {
    char text[301] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   GetLastError(), 0, text, sizeof text, nullptr);
    MessageBoxA(dialog, text, "System message", MB_OK | MB_ICONEXCLAMATION);
    if (!linkFolder.empty()) {
      // Selects again by the first letter of the linked folder: "C:\Data" selects the C: item.
      // Returning here means neither the link nor the dialog hears of the change that failed.
      SelectedDrive(dialog, id, linkFolder);
      return;
    }
  }
  // The root, such as "D:\", is passed by address and is valid only for the duration of this call.
  if (link) SendMessageA(link, kLinkSetDrive, 0, reinterpret_cast<LPARAM>(root.c_str()));
  // Passes the original CBN_SELENDOK on; its id is the outer window's as well, so the dialog sees
  // the control it created.
  SendMessageA(dialog, WM_COMMAND, wParam, lParam);
}

// Focus goes on to the combo. Notifications go up to the dialog, and CBN_SELENDOK passes through
// ChangeDrive first.
LRESULT OuterProcUnguarded(HWND outer, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND combo = GetWindow(outer, GW_CHILD);
  switch (msg) {
    case WM_SETFOCUS: SetFocus(combo); return 0;
    case WM_DESTROY:
      if (DriveListData* data = Data(combo)) {
        // The combo's own procedure is put back before FreeData. After that, any further messages
        // to the combo reach its original procedure instead of ComboProc.
        SetWindowLongPtrA(combo, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(data->saved));
        DestroyItemIcons(combo);
      }
      list_control::FreeData(outer);
      return 0;
    case WM_DRAWITEM:
      // The owner-drawn combo sends WM_DRAWITEM to this, its parent, with its id in wParam.
      // GetDlgItem finds it, and ComboProc draws the item.
      SendMessageA(GetDlgItem(outer, static_cast<int>(wParam)), WM_DRAWITEM, wParam, lParam);
      return 1;
    case WM_COMMAND:
      if (HIWORD(wParam) == CBN_SELENDOK) {
        ChangeDrive(outer, combo, wParam, lParam);
      } else {
        SendMessageA(GetParent(outer), WM_COMMAND, wParam, lParam);
      }
      return 0;
    default: return DefWindowProcA(outer, msg, wParam, lParam);
  }
}

// What the system calls: an exception is reported and goes no further.
LRESULT CALLBACK OuterProc(HWND outer, UINT msg, WPARAM wParam, LPARAM lParam) {
  return winui::GuardedMessage(outer, msg, "list the drives", LRESULT(0),
                               [&] { return OuterProcUnguarded(outer, msg, wParam, lParam); });
}

}  // namespace

HWND CreateDriveList(HWND parent, int id, int x, int y, int width, int height, bool dialogUnits,
                     const std::string& initialDrive) {
  if (!list_control::RegisterOuterClass(parent, kDriveListClass, OuterProc)) return nullptr;
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST |
                      CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | CBS_DISABLENOSCROLL;
  HWND combo = list_control::CreatePair(parent, kDriveListClass, "COMBOBOX", style, id, x, y, width,
                                        height, dialogUnits, sizeof(DriveListData));
  if (!combo) return nullptr;
  // At least 20 px per row, because the 15 px icon is drawn one pixel below the row's top.
  if (SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0) < 20)
    SendMessageA(combo, CB_SETITEMHEIGHT, 0, 20);
  // Run after the item height is set, so the outer window takes the combo's size as it is then.
  list_control::FitOuterToInner(combo);
  // Messages sent before this point go to the standard combo procedure only.
  Data(combo)->saved = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(combo, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ComboProc)));
  std::string drive = initialDrive;
  // An empty drive takes the current folder, so "C:\Work" selects the C: item.
  if (drive.empty()) {
    char folder[MAX_PATH] = "";
    GetCurrentDirectoryA(MAX_PATH, folder);
    drive = folder;
  }
  FillDriveList(combo, drive);
  return combo;
}

void FillDriveList(HWND combo, const std::string& drive) {
  const DWORD needed = GetLogicalDriveStringsA(0, nullptr);
  // The first call returns the size needed. The two extra zeros keep the walk below ending even if
  // the second call writes less. The buffer holds roots such as "A:\", each ending in a zero, with
  // an empty string after the last.
  std::vector<char> roots(needed + 2, '\0');
  GetLogicalDriveStringsA(needed, roots.data());
  // A blank drive list from the system keeps the old items and their icons.
  if (roots[0] == '\0') return;
  // The icons are destroyed first because CB_RESETCONTENT drops the item data without freeing the
  // handles.
  DestroyItemIcons(combo);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  for (const char* root = roots.data(); *root; root += strlen(root) + 1) {
    SHFILEINFOA info = {};
    // If SHGetFileInfoA fails, `info` stays zeroed: the item text is just "X:" and no icon is
    // drawn.
    SHGetFileInfoA(root, 0, &info, sizeof info, SHGFI_ICON | SHGFI_SMALLICON | SHGFI_DISPLAYNAME);
    const std::string text = DriveItemText(root[0], info.szDisplayName);
    const LRESULT index =
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (index >= 0) {
      SendMessageA(combo, CB_SETITEMDATA, index, reinterpret_cast<LPARAM>(info.hIcon));
    } else if (info.hIcon) {
      DestroyIcon(info.hIcon);
    }
  }
  // The first item is selected first, so a drive that matches no item leaves it selected.
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
  SelectByText(combo, drive);
}

// With "d:\x" this selects the "D:  (Data)" item and returns "D:\". If nothing is selected it
// returns the text's own letter, "d:\", unchanged in case. With nothing selected and empty text it
// returns ":\".
std::string SelectedDrive(HWND dialog, int id, const std::string& text) {
  HWND combo = GetDlgItem(GetDlgItem(dialog, id), id);
  if (!text.empty()) SelectByText(combo, text);
  const std::string selected = winui::ComboSelectedText(combo);
  return DriveRoot(selected.empty() ? text : selected);
}

}  // namespace safe

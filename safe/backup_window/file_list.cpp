// FILELISTX: creation, filling with the attribute rule, the owner-drawn items that notice a
// vanished file, and the keys the list box takes over.
#include "safe/backup_window/file_list.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "safe/backup_window/list_control.h"
#include "safe/backup_window/list_rules.h"
#include "winui/guard.h"

namespace safe {

namespace {

// Zero-filled instance data: the list box's own procedure, the plain-selection flag, and the
// folder and pattern of the last fill. These are kept for refills, cut to 259 and 19 characters.
struct FileListData {
  WNDPROC saved;
  BOOL plain;
  char folder[260];
  char pattern[20];
};

FileListData* Data(HWND list) {
  return static_cast<FileListData*>(list_control::DataOfInner(list));
}

// Copies `text` into a fixed field, cut to what fits with its terminating zero.
template <size_t N>
void Store(char (&field)[N], const std::string& text) {
  // A 25-character pattern stored in the 20-byte field keeps 19 characters and the terminating
  // zero.
  const size_t n = std::min(text.size(), N - 1);
  memcpy(field, text.data(), n);
  field[n] = '\0';
}

std::string ItemText(HWND list, UINT index) {
  const LRESULT n = SendMessageA(list, LB_GETTEXTLEN, index, 0);
  // An index out of range gives LB_ERR and so an empty name.
  if (n == LB_ERR) return std::string();
  std::string text(static_cast<size_t>(n) + 1, '\0');
  const LRESULT got = SendMessageA(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return text;
}

// A focus-only action just draws the focus rectangle. Every other redraw first checks that the
// item's file still exists in the stored folder.
LRESULT DrawFileItem(HWND list, const DRAWITEMSTRUCT& item) {
  if (item.itemID == static_cast<UINT>(-1)) return 0;
  if (item.itemAction == ODA_FOCUS) {
    DrawFocusRect(item.hDC, &item.rcItem);
    return 1;
  }
  FileListData* data = Data(list);
  const bool disabled = list_control::PaintItemBackground(item, data && data->plain, false);
  const std::string name = ItemText(list, item.itemID);
  // The stored folder ends in a backslash, so "C:\Safe\" and "a.dat" give "C:\Safe\a.dat".
  if (data && !PathExists(data->folder + name)) {
    // The file has gone: refill once this paint is over rather than inside it.
    PostMessageA(list, kFileListSetFolder, 0, reinterpret_cast<LPARAM>(data->folder));
    return 0;
  }
  list_control::DrawItemText(item, name.c_str(), 2, disabled);
  return 1;
}

LRESULT ListProcUnguarded(HWND list, UINT msg, WPARAM wParam, LPARAM lParam) {
  FileListData* data = Data(list);
  if (!data) return DefWindowProcA(list, msg, wParam, lParam);
  // The list's parent is the outer window, and the dialog is the outer window's parent.
  HWND dialog = GetParent(GetParent(list));
  switch (msg) {
    case kFileListSetFolder: {
      const char* folder = reinterpret_cast<const char*>(lParam);
      // A refill always uses the stored pattern and selection 33. A null or empty folder is
      // ignored.
      if (folder && *folder) FillFileList(list, folder, data->pattern, 33);
      return 0;
    }
    case kFileListSetPlain:
      data->plain = wParam != 0;
      if (lParam) InvalidateRect(list, nullptr, TRUE), UpdateWindow(list);
      return 0;
    case WM_ENABLE: {
      RECT client;
      GetClientRect(list, &client);
      HDC dc = GetDC(list);
      // The client area is filled in the colour that matches the new state; the message then still
      // goes to the saved procedure.
      FillRect(dc, &client, GetSysColorBrush(wParam ? COLOR_WINDOW : COLOR_BTNFACE));
      ReleaseDC(list, dc);
      break;
    }
    // Asking for all keys keeps the dialog manager from taking Esc, Enter and Tab, so they arrive
    // below as WM_KEYDOWN.
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) {
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), reinterpret_cast<LPARAM>(list));
        return 0;
      }
      if (wParam == VK_RETURN) {
        // Enter is reported as a double-click on the list's id.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_DBLCLK),
                     reinterpret_cast<LPARAM>(list));
        return 0;
      }
      if (wParam == VK_TAB) {
        const bool back = GetKeyState(VK_SHIFT) < 0;
        // GetNextDlgTabItem needs the dialog's direct child, which is the outer window, not the
        // list.
        SetFocus(GetNextDlgTabItem(dialog, GetParent(list), back));
        return 0;
      }
      break;
    // Returns 0 when the item's file has gone.
    case WM_DRAWITEM: return DrawFileItem(list, *reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    default: break;
  }
  return CallWindowProcA(data->saved, list, msg, wParam, lParam);
}

// What the system calls: an exception is reported and goes no further.
LRESULT CALLBACK ListProc(HWND list, UINT msg, WPARAM wParam, LPARAM lParam) {
  return winui::GuardedMessage(list, msg, "list the files", LRESULT(0),
                               [&] { return ListProcUnguarded(list, msg, wParam, lParam); });
}

LRESULT OuterProcUnguarded(HWND outer, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND list = GetWindow(outer, GW_CHILD);
  switch (msg) {
    case WM_SETFOCUS: SetFocus(list); return 0;
    case WM_DESTROY:
      // The saved procedure is put back before the data holding it is freed.
      if (FileListData* data = Data(list))
        SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(data->saved));
      list_control::FreeData(outer);
      return 0;
    case WM_CTLCOLORLISTBOX:
      // Gives the list box the background brush for its enabled state, the same colour WM_ENABLE
      // fills with.
      return reinterpret_cast<LRESULT>(
          GetSysColorBrush(IsWindowEnabled(list) ? COLOR_WINDOW : COLOR_BTNFACE));
    case WM_DRAWITEM:
      SendMessageA(GetDlgItem(outer, static_cast<int>(wParam)), WM_DRAWITEM, wParam, lParam);
      return 1;
    case WM_COMMAND: SendMessageA(GetParent(outer), WM_COMMAND, wParam, lParam); return 0;
    default: return DefWindowProcA(outer, msg, wParam, lParam);
  }
}

// What the system calls: an exception is reported and goes no further.
LRESULT CALLBACK OuterProc(HWND outer, UINT msg, WPARAM wParam, LPARAM lParam) {
  return winui::GuardedMessage(outer, msg, "list the files", LRESULT(0),
                               [&] { return OuterProcUnguarded(outer, msg, wParam, lParam); });
}

}  // namespace

HWND CreateFileList(HWND parent, int id, int x, int y, int width, int height, DWORD listStyle,
                    bool dialogUnits, const std::string& folder, std::string& pattern) {
  if (!list_control::RegisterOuterClass(parent, kFileListClass, OuterProc)) return nullptr;
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_OWNERDRAWFIXED |
                      LBS_HASSTRINGS | LBS_NOTIFY | listStyle;
  HWND list = list_control::CreatePair(parent, kFileListClass, "LISTBOX", style, id, x, y, width,
                                       height, dialogUnits, sizeof(FileListData));
  if (!list) return nullptr;
  // Subclassed before the size is fitted, so the new procedure is already in place.
  Data(list)->saved = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ListProc)));
  list_control::FitOuterToInner(list);
  std::string where = folder;
  if (where.empty()) {
    char current[MAX_PATH] = "";
    GetCurrentDirectoryA(MAX_PATH, current);
    where = current;
  }
  // `pattern` is a reference, so the caller gets "*.*" back.
  if (pattern.empty()) pattern = "*.*";
  FillFileList(list, where, pattern, 33);
  return list;
}

void FillFileList(HWND list, const std::string& folder, const std::string& pattern,
                  DWORD selection) {
  std::string where = folder;
  // Adds a backslash where one is missing: "C:\Safe" becomes "C:\Safe\".
  if (where.empty() || where.back() != '\\') where += '\\';
  FileListData* data = Data(list);
  if (data) {
    // Only the stored copies are cut to length; the search below uses the full strings.
    Store(data->folder, where);
    Store(data->pattern, pattern);
  }
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  // When nothing matches, the loop is skipped and the list is left empty.
  HANDLE search = FindFirstFileA((where + pattern).c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if (FileListTakes(found.dwFileAttributes, selection)) names.push_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  // Sorted without regard to case before the names are added, so the items end up in this order.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return lstrcmpiA(a.c_str(), b.c_str()) < 0;
  });
  // With redraw off, the list does not repaint once per added name; it is invalidated and updated
  // once at the end.
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  for (const std::string& name : names)
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  UpdateWindow(list);
}

bool PathExists(const std::string& path) {
  WIN32_FIND_DATAA found;
  // A pattern works as well: "C:\Safe\*.dat" is true when any .dat file is there. The search
  // handle is closed at once.
  HANDLE search = FindFirstFileA(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

}  // namespace safe

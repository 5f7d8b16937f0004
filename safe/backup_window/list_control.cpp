// The outer window class, window pair creation, instance data and item colours of the lists.
#include "safe/backup_window/list_control.h"

#include "winui/dialog_units.h"

namespace safe::list_control {

bool RegisterOuterClass(HWND parent, const char* className, WNDPROC proc) {
  // The class is looked up in the parent's module. If it is found, the call succeeds without
  // registering again, so every list of one kind shares one registration.
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(parent, GWLP_HINSTANCE));
  WNDCLASSA existing;
  if (GetClassInfoA(instance, className, &existing)) return true;
  WNDCLASSA wc = {};
  wc.lpfnWndProc = proc;
  // DataOf and FreeData read this slot at offset 0.
  wc.cbWndExtra = sizeof(void*);  // the instance data pointer, full width on x64
  wc.hInstance = instance;
  wc.lpszClassName = className;
  return RegisterClassA(&wc) != 0;
}

HWND CreatePair(HWND parent, const char* outerClass, const char* innerClass, DWORD innerStyle,
                int id, int x, int y, int width, int height, bool dialogUnits, size_t dataSize) {
  // Dialog units become pixels first, and both windows use the pixel numbers.
  if (dialogUnits) winui::DialogUnitsToPixels(parent, x, y, width, height);
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(parent, GWLP_HINSTANCE));
  // Both windows get `id`, so GetDlgItem(dialog, id) finds the outer window and GetDlgItem(outer,
  // id) finds the inner one.
  HMENU menuId = reinterpret_cast<HMENU>(static_cast<INT_PTR>(id));
  HWND outer = CreateWindowExA(0, outerClass, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, x, y, width,
                               height, parent, menuId, instance, nullptr);
  if (!outer) return nullptr;
  HWND inner = CreateWindowExA(WS_EX_CLIENTEDGE, innerClass, "", innerStyle, 0, 0, width, height,
                               outer, menuId, instance, nullptr);
  // Memory is allocated only when the inner window exists. On either failure, destroying the outer
  // window also takes its child. Zero-filling leaves the pointers null and `plain` FALSE until
  // they are set.
  void* data = inner ? HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, dataSize) : nullptr;
  if (!data) {
    DestroyWindow(outer);
    return nullptr;
  }
  SetWindowLongPtrA(outer, 0, reinterpret_cast<LONG_PTR>(data));
  SendMessageA(inner, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(ANSI_VAR_FONT)), 0);
  return inner;
}

void FitOuterToInner(HWND inner) {
  RECT r;
  GetWindowRect(inner, &r);
  SetWindowPos(GetParent(inner), nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A slot that is 0 gives nullptr: before the data is stored and after FreeData.
void* DataOf(HWND outer) { return reinterpret_cast<void*>(GetWindowLongPtrA(outer, 0)); }

void FreeData(HWND outer) {
  if (void* data = DataOf(outer)) HeapFree(GetProcessHeap(), 0, data);
  // Clearing the slot makes later lookups return null instead of freed memory.
  SetWindowLongPtrA(outer, 0, 0);
}

bool PaintItemBackground(const DRAWITEMSTRUCT& item, bool plain, bool fieldItem) {
  const bool disabled = !IsWindowEnabled(item.hwndItem);
  int back = COLOR_WINDOW, text = COLOR_WINDOWTEXT;
  // A disabled control wins over selection, and a field item is never highlighted. For example, a
  // selected row in an enabled plain list gets a button-face background with button text.
  if (disabled) {
    back = COLOR_BTNFACE;
  } else if ((item.itemState & ODS_SELECTED) && !fieldItem) {
    back = plain ? COLOR_BTNFACE : COLOR_HIGHLIGHT;
    text = plain ? COLOR_BTNTEXT : COLOR_HIGHLIGHTTEXT;
  }
  FillRect(item.hDC, &item.rcItem, GetSysColorBrush(back));
  SetBkColor(item.hDC, GetSysColor(back));
  SetTextColor(item.hDC, GetSysColor(text));
  return disabled;
}

void DrawItemText(const DRAWITEMSTRUCT& item, const char* text, int x, bool disabled) {
  SIZE size = {};
  // The height of "Ay" covers ascender and descender. For a row from 0 to 20 with text 14 px high,
  // y is 3.
  GetTextExtentPoint32A(item.hDC, "Ay", 2, &size);
  const int y = (item.rcItem.top + item.rcItem.bottom - size.cy) / 2;
  // Transparent mode keeps the background painted just before; the old mode is restored
  // afterwards.
  const int oldMode = SetBkMode(item.hDC, TRANSPARENT);
  // With DST_PREFIXTEXT, an "&" in the text is treated as a mnemonic prefix.
  const UINT flags = disabled ? DST_PREFIXTEXT | DSS_DISABLED : DST_PREFIXTEXT;
  DrawStateA(item.hDC, nullptr, nullptr, reinterpret_cast<LPARAM>(text), 0, item.rcItem.left + x, y,
             0, 0, flags);
  SetBkMode(item.hDC, oldMode);
}

}  // namespace safe::list_control

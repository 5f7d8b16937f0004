// The main window: built from an in-memory template and run by its own modal loop.
#include "app/main_window.h"

#include <windows.h>

#include "winui/dialog_template.h"
#include "winui/modal_loop.h"

namespace {

constexpr DWORD kMainStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU |
                             WS_MINIMIZEBOX | DS_CENTER | DS_SETFONT | DS_NOFAILCREATE | DS_3DLOOK;
constexpr DWORD kMainExStyle = WS_EX_CONTROLPARENT | WS_EX_WINDOWEDGE;

INT_PTR CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG: {
      HINSTANCE inst = GetModuleHandleA(nullptr);
      SendMessageA(hwnd, WM_SETICON, ICON_BIG,
                   reinterpret_cast<LPARAM>(LoadIconA(inst, "GRA")));
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDCANCEL) {  // Esc and the close box
        winui::EndModal(hwnd, 0);
        return TRUE;
      }
      break;
    case WM_CLOSE:
      winui::EndModal(hwnd, 0);
      return TRUE;
  }
  return FALSE;
}

}  // namespace

void RunMainWindow() {
  winui::DialogTemplate tmpl("Vorlan", kMainStyle, kMainExStyle, 0, 0, 420, 337);
  winui::RunModal(tmpl, nullptr, MainProc, 0);
}

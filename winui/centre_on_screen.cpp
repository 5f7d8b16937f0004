// CentreOnScreen: centres a window on the primary screen.
#include "winui/centre_on_screen.h"

namespace winui {

void CentreOnScreen(HWND window) {
  RECT r;
  if (!GetWindowRect(window, &r)) return;
  int width = r.right - r.left;
  int height = r.bottom - r.top;
  int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  int y = (GetSystemMetrics(SM_CYSCREEN) - (GetSystemMetrics(SM_CYCAPTION) + height)) / 2;
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace winui

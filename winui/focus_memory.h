// Keyboard focus kept across activation: a window that loses activation remembers which of
// its controls had the focus and gives it back when it is activated again.
#pragma once
#include <windows.h>

namespace winui {

class FocusMemory {
 public:
  // Call from WM_ACTIVATE with its wParam.
  void OnActivate(HWND window, WPARAM wParam) {
    if (LOWORD(wParam) == WA_INACTIVE) {
      HWND focus = GetFocus();
      if (focus && IsChild(window, focus)) remembered_ = focus;
    } else if (remembered_) {
      SetFocus(remembered_);
      remembered_ = nullptr;
    }
  }

 private:
  HWND remembered_ = nullptr;
};

}  // namespace winui

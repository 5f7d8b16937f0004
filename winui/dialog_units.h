// Placing a control given in dialog units: the rectangle turned into pixels of its parent
// dialog, as a dialog template's controls are placed.
#pragma once
#include <windows.h>

namespace winui {

// Converts x, y, width and height from dialog units of `dialog` to pixels, in place.
inline void DialogUnitsToPixels(HWND dialog, int& x, int& y, int& width, int& height) {
  RECT r{x, y, x + width, y + height};
  MapDialogRect(dialog, &r);
  x = r.left;
  y = r.top;
  width = r.right - r.left;
  height = r.bottom - r.top;
}

}  // namespace winui

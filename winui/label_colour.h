// Coloured labels: the answer to WM_CTLCOLORSTATIC for a static control or group box whose text
// has a colour of its own.
#pragma once
#include <windows.h>

namespace winui {

// Text in `text` on the window's face colour; returns the brush the handler gives back.
inline INT_PTR LabelColour(HDC dc, COLORREF text) {
  SetTextColor(dc, text);
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
}

// Text in `text` on white (a read-only box shown as a sample).
inline INT_PTR LabelColourOnWhite(HDC dc, COLORREF text) {
  SetTextColor(dc, text);
  SetBkColor(dc, RGB(255, 255, 255));
  return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
}

}  // namespace winui

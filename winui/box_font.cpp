// CreateBoxFont: a 10-point "MS Sans Serif" for the dialogs' entry boxes.
#include "winui/box_font.h"

namespace winui {

HFONT CreateBoxFont(bool underline) {
  HDC screen = GetDC(nullptr);
  int height = -(10 * GetDeviceCaps(screen, LOGPIXELSY)) / 72;
  ReleaseDC(nullptr, screen);
  return CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, underline, FALSE, ANSI_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif");
}

}  // namespace winui

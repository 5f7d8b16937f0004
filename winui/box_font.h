// The 10-point font the windows give their entry boxes.
#pragma once
#include <windows.h>

namespace winui {

// "MS Sans Serif", height -(10 x the screen's vertical pixels per inch) / 72, normal weight,
// underlined when asked (a web link). The caller deletes it (DeleteObject) when the window that
// uses it has closed.
HFONT CreateBoxFont(bool underline = false);

}  // namespace winui

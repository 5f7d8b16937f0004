// Places a window in the middle of the screen.
#pragma once
#include <windows.h>

namespace winui {

// Moves the window so it is centred on the screen, allowing for a caption bar's height even
// when the window has none; its size and Z order stay as they are.
void CentreOnScreen(HWND window);

}  // namespace winui

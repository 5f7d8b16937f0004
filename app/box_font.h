// The 10-point font the Setup and Record Search dialogs give their entry boxes.
#pragma once
#include <windows.h>

// "MS Sans Serif", height -(10 x the screen's vertical pixels per inch) / 72, normal weight.
// The caller deletes it (DeleteObject) when the window that uses it has closed.
HFONT CreateBoxFont();

// The picture window: the splash shown at start-up and the About box of the Help menu.
#pragma once
#include <windows.h>

// Shows the program's picture and version modally and returns when the window has closed.
// Splash (no owner, asAbout false): topmost, closes by itself after 3.5 seconds.
// About box (the main window as owner, asAbout true): the owner is disabled while it is up,
// and only its "Ok" button closes it.
void ShowSplash(HWND owner, bool asAbout);

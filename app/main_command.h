// MainCommand: the main window's command table, carrying out every menu item, accelerator and
// button.
#pragma once
#include <windows.h>

// Carries out command `id` (a menu item, an accelerator or a button) of the main window.
void MainCommand(HWND window, int id);

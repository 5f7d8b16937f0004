// MainCommand: the main window's message handler, carrying out every menu item, accelerator
// and button.
#pragma once
#include <windows.h>

INT_PTR CALLBACK MainCommand(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

// Builds the window's contents during WM_INITDIALOG (main_window.cpp).
void InitMainWindow(HWND window);

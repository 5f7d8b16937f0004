// Reading a window's or a dialog control's whole text into a string.
#pragma once
#include <windows.h>

#include <string>

// The whole text of `window` (empty for a null handle).
inline std::string WindowText(HWND window) {
  int n = GetWindowTextLengthA(window);
  std::string text(static_cast<size_t>(n) + 1, '\0');
  n = GetWindowTextA(window, text.data(), n + 1);
  text.resize(static_cast<size_t>(n > 0 ? n : 0));
  return text;
}

// The whole text of control `id` of `dialog`.
inline std::string DlgItemText(HWND dialog, int id) { return WindowText(GetDlgItem(dialog, id)); }

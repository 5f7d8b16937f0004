// Reading a window's, a dialog control's or a combo box's text into a string.
#pragma once
#include <windows.h>

#include <string>

namespace winui {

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

// The text of the selected entry of a combo box's list; empty when none is selected.
inline std::string ComboSelectedText(HWND combo) {
  LRESULT index = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  if (index == CB_ERR) return std::string();
  LRESULT n = SendMessageA(combo, CB_GETLBTEXTLEN, index, 0);
  if (n == CB_ERR) return std::string();
  std::string text(static_cast<size_t>(n) + 1, '\0');
  n = SendMessageA(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
  text.resize(n == CB_ERR ? 0 : static_cast<size_t>(n));
  return text;
}

}  // namespace winui

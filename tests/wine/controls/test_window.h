// A real top-level parent window for control tests, a message pump that runs the dialog
// keyboard interface, and real mouse and keyboard input through SendInput.
#pragma once

#include <windows.h>

#include <map>

class TestParent {
 public:
  TestParent(int width, int height);
  ~TestParent();
  TestParent(const TestParent&) = delete;
  TestParent& operator=(const TestParent&) = delete;

  HWND hwnd() const { return hwnd_; }
  // Clicks (WM_COMMAND with code 0) received from the child with this id.
  int Clicks(int id) const;
  void ResetClicks() { clicks_.clear(); }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  HWND hwnd_ = nullptr;
  std::map<int, int> clicks_;
};

// Dispatches waiting messages for about `ms` milliseconds (Tab, Enter and Esc go through
// IsDialogMessage of the foreground window, as in the program's dialogs).
void Pump(int ms = 60);

// Pointer to a client point of `hwnd`. The position the program sees can lag behind the
// pointer under Wine, so the move is made, the program catches up, and it is made again.
void MoveTo(HWND hwnd, int x, int y);
void LeftDown();
void LeftUp();
void ClickAt(HWND hwnd, int x, int y);
void KeyDown(WORD vk);
void KeyUp(WORD vk);
void PressKey(WORD vk);
// Pointer to a spot of the screen away from every test window.
void MoveAway();

// A real top-level parent window for control tests, a message pump that runs the dialog
// keyboard interface, and real mouse and keyboard input through SendInput.
#pragma once

#include <windows.h>

#include <functional>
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

// Dispatches every waiting message, paints included, until none is left (Tab, Enter and Esc
// go through IsDialogMessage of the foreground window, as in the program's dialogs).
void Pump();
// Dispatches messages until `done` holds; false when it still does not after `timeoutMs`.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000);

// The input functions below return once this thread has taken the input from its queue and
// handled it; input that never arrives is reported as a test failure.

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

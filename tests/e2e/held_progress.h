// The progress window of a long command that is running (export, import), held in its middle
// so a case can act on it however fast the work runs.
#pragma once
#include <windows.h>

namespace e2e {

// Finds the visible progress window titled `caption` of process `pid` and, once its bar shows
// at least `minPercent`, suspends the program's thread until Release (or destruction), so the
// window is surely in the middle of its work. (The bar answers only when the program dispatches
// the window's messages, which it does at each new percent.) window() is null when none showed.
class HeldProgress {
 public:
  HeldProgress(DWORD pid, const char* caption, int minPercent);
  ~HeldProgress() { Release(); }
  HeldProgress(const HeldProgress&) = delete;
  HeldProgress& operator=(const HeldProgress&) = delete;
  HWND window() const { return window_; }
  int percent() const { return percent_; }
  void Release();

 private:
  HWND window_ = nullptr;
  HANDLE thread_ = nullptr;
  int percent_ = 0;
};

}  // namespace e2e

// The small window shown while a document is built: the document's title, a bar, the page being
// built and an Abort button. It is modeless; its messages are dispatched when the caller reports
// progress or asks whether to stop.
#pragma once
#include <windows.h>

#include <string>

namespace prndoc {

class ProgressWindow {
 public:
  // Shows the window owned by `owner` and disables the owner until Close.
  bool Open(HWND owner, const std::string& title);
  // Removes the window and enables the owner again.
  void Close();
  void SetPercent(int percent);
  void SetPage(int page);
  // Dispatches waiting messages (always when `force`, otherwise at most every 30 ms so a fast
  // caller pays almost nothing). Returns true once Abort has been clicked.
  bool Poll(bool force);
  bool Aborted() const { return aborted_; }
  HWND Window() const { return window_; }

  // Control ids, for tests that click Abort.
  static constexpr int kAbortId = IDCANCEL;
  static constexpr int kBarId = 101;
  static constexpr int kPageId = 102;

 private:
  static INT_PTR CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND window_ = nullptr;
  HWND owner_ = nullptr;
  bool ownerWasEnabled_ = false;
  bool aborted_ = false;
  int percent_ = -1;
  int page_ = 0;
  DWORD lastPoll_ = 0;
};

}  // namespace prndoc

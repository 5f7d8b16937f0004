// Keeps C++ exceptions inside the boundaries that the system or another binary calls into: window
// and dialog procedures and DLL exports. An exception that reaches one is shown to the user and
// the call returns its failure value; the process carries on. What was being done is named by an
// Activity, so running out of memory reads "Not enough memory to open the CSV file."
#pragma once
#include <windows.h>

namespace winui {

// Names what the code in its scope does ("open the CSV file"). When an exception unwinds the
// scope, the innermost Activity it leaves is the one the failure box names.
class Activity {
 public:
  explicit Activity(const char* doing) noexcept;
  ~Activity();
  Activity(const Activity&) = delete;
  Activity& operator=(const Activity&) = delete;

 private:
  const char* doing_;
  int uncaught_;
};

// Shows the exception being handled (call only inside a catch block) in an error box over
// `owner`, captioned with its top-level window's title: "Not enough memory to <doing>." for
// std::bad_alloc, "Could not <doing>: <what>" for any other, where <doing> is that of the
// Activity the exception left, else `fallback`. Allocates nothing, since memory may have run
// out. While one such box is up, later failures (a paint that fails again beneath it) are not
// shown again.
void ReportCaughtException(HWND owner, const char* fallback) noexcept;

// Runs `fn` and returns its result; an exception is reported over `owner` and gives `onFailure`.
template <typename Result, typename Fn>
Result Guarded(HWND owner, const char* doing, Result onFailure, Fn&& fn) noexcept {
  try {
    return fn();
  } catch (...) {
    ReportCaughtException(owner, doing);
    return onFailure;
  }
}

// Guarded for a window procedure handling `msg` on `window`: a paint that failed is validated,
// so it is not asked for again and again.
template <typename Result, typename Fn>
Result GuardedMessage(HWND window, UINT msg, const char* doing, Result onFailure,
                      Fn&& fn) noexcept {
  try {
    return fn();
  } catch (...) {
    if (msg == WM_PAINT) ValidateRect(window, nullptr);
    ReportCaughtException(window, doing);
    return onFailure;
  }
}

}  // namespace winui

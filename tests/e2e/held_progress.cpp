// Holding a running command's progress window in its middle (see held_progress.h).
#include "tests/e2e/held_progress.h"

#include "controls/progress_dialog.h"
#include "controls/tube_bar.h"

namespace e2e {

HeldProgress::HeldProgress(DWORD pid, const char* caption, int minPercent) {
  const DWORD start = GetTickCount();
  HWND found = nullptr;
  DWORD owner = 0;
  DWORD tid = 0;
  while (!found && GetTickCount() - start < 20000) {
    found = FindWindowA(nullptr, caption);
    tid = found ? GetWindowThreadProcessId(found, &owner) : 0;
    // The window is made hidden and shown once its bar is in place.
    if (owner != pid || !IsWindowVisible(found)) found = nullptr;
    if (!found) Sleep(1);
  }
  HWND bar = found ? GetDlgItem(found, kProgressBarId) : nullptr;
  DWORD_PTR position = 0;
  while (bar && IsWindow(bar) && static_cast<int>(position) < minPercent) {
    if (!SendMessageTimeoutA(bar, TBR_GETPOS, 0, 0, SMTO_NORMAL, 5000, &position)) return;
  }
  if (!bar || !IsWindow(bar)) return;
  thread_ = OpenThread(THREAD_SUSPEND_RESUME, FALSE, tid);
  if (thread_ && SuspendThread(thread_) != static_cast<DWORD>(-1)) {
    window_ = found;
    percent_ = static_cast<int>(position);
  }
}

void HeldProgress::Release() {
  if (thread_) {
    ResumeThread(thread_);
    CloseHandle(thread_);
    thread_ = nullptr;
  }
}

}  // namespace e2e

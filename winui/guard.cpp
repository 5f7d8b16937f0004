// The exception boundary helpers (guard.h). The failure text is built in fixed buffers: the
// usual cause is that memory ran out.
#include "winui/guard.h"

#include <cstdio>
#include <exception>
#include <new>

namespace winui {
namespace {

// The doing of the innermost Activity the current exception left, if any; and whether a
// failure box is up on this thread.
thread_local const char* leftActivity = nullptr;
thread_local bool boxShown = false;

// Writes the failure text of the exception being handled into `out`.
void FormatCaught(const char* fallback, char* out, size_t size) noexcept {
  const char* doing = leftActivity ? leftActivity : fallback;
  leftActivity = nullptr;
  try {
    throw;
  } catch (const std::bad_alloc&) {
    std::snprintf(out, size, "Not enough memory to %s.", doing);
  } catch (const std::exception& e) {
    std::snprintf(out, size, "Could not %s: %s", doing, e.what());
  } catch (...) {
    std::snprintf(out, size, "Could not %s.", doing);
  }
}

}  // namespace

Activity::Activity(const char* doing) noexcept
    : doing_(doing), uncaught_(std::uncaught_exceptions()) {
  // One left by an exception that was caught and handled below any boundary is stale now.
  if (uncaught_ == 0) leftActivity = nullptr;
}

Activity::~Activity() {
  if (std::uncaught_exceptions() > uncaught_ && !leftActivity) leftActivity = doing_;
}

void ReportCaughtException(HWND owner, const char* fallback) noexcept {
  char text[512];
  FormatCaught(fallback, text, sizeof text);
  if (boxShown) return;
  char caption[256] = "";
  HWND top = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
  if (!top || !GetWindowTextA(top, caption, sizeof caption))
    std::snprintf(caption, sizeof caption, "Vorlan");
  boxShown = true;
  MessageBoxA(owner, text, caption, MB_OK | MB_ICONERROR);
  boxShown = false;
}

}  // namespace winui

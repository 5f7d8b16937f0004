// Pacing the window updates of a long command (see progress_pacer.h).
#include "app/progress_pacer.h"

#include "controls/progress_dialog.h"
#include "winui/modal_loop.h"

namespace {
constexpr DWORD kMainPumpMs = 50;
}

void ProgressPacer::Step(int percent) {
  const DWORD now = GetTickCount();
  if (percent != shownPercent_ || now - lastPump_ >= kMainPumpMs) {
    winui::PumpMessages(mainWindow_);
    lastPump_ = now;
  }
  shownPercent_ = percent;
  SetProgress(progress_, kProgressBarId, percent);
}

// The window updates of a long command that runs inside the main window's command (export,
// import): the progress window's bar at each step, the main window's messages dispatched at
// every new percent and at least every 50 ms between, not at every step: under Wine each look
// into the queue costs about as much as reading and writing a song.
#pragma once
#include <windows.h>

class ProgressPacer {
 public:
  ProgressPacer(HWND mainWindow, HWND progress)
      : mainWindow_(mainWindow), progress_(progress), lastPump_(GetTickCount()) {}
  // Called after every step with the whole percent done.
  void Step(int percent);

 private:
  HWND mainWindow_, progress_;
  int shownPercent_ = -1;
  DWORD lastPump_;
};

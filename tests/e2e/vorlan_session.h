// Fixture verbs shared by the main program's end-to-end cases: start Vorlan in a fresh
// program folder, wait through the splash for the main window, and read the form.
#pragma once
#include <memory>
#include <string>

#include "tests/e2e/automation.h"

namespace e2e {

struct VorlanSession {
  TempFolder folder;
  std::unique_ptr<App> app;
  HWND main = nullptr;

  // Starts the program (VORLAN.EXE unless another build of it is named) in `folder` and waits
  // for its main window (after the splash).
  bool Start(const std::string& exe = "VORLAN.EXE");
  std::string Field(int id) const { return ControlText(main, id); }
  // Posts a command and returns once the program has carried it out, or once the box or
  // window it opened waits for the user.
  void Command(int id) const;
  // The message box the program shows next, or an empty info after `timeoutMs`.
  MessageBoxInfo NextBox(DWORD timeoutMs = 5000) const;
  // True when the program has handled all it was asked and shows no message box.
  bool NoBox() const;
  // Returns once the program has handled everything queued for it so far (the main window
  // repaints only then), so whatever a closed dialog did on its way out - writing the
  // settings, say - is finished. False when it did not get there in time.
  bool Sync() const;
  // Answers a message box of the program and returns once the program has gone on from it.
  void Answer(const MessageBoxInfo& box, int buttonId) const;
  // Opens Search > Song List; its list of songs once it is drawn, or null.
  HWND OpenSongList() const;
  // Waits until a window of the program has closed and the program has gone on from it.
  [[nodiscard]] bool Closed(HWND window) const;
};

}  // namespace e2e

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

  // Starts VORLAN.EXE in `folder` and waits for its main window (after the splash).
  bool Start();
  std::string Field(int id) const { return ControlText(main, id); }
  // Posts a command and waits a moment for the form to follow.
  void Command(int id, DWORD settleMs = 400);
  // The message box the program shows next, or an empty info after `timeoutMs`.
  MessageBoxInfo NextBox(DWORD timeoutMs = 5000) const;
  // True when no message box appears within `ms`.
  bool NoBoxWithin(DWORD ms) const;
};

}  // namespace e2e

// VorlanSession: start-up and form reading shared by the end-to-end cases.
#include "tests/e2e/vorlan_session.h"

#include <cstdio>

namespace e2e {

bool VorlanSession::Start(const std::string& exe) {
  app = std::make_unique<App>(exe, folder.Path());
  if (!app->Running()) {
    fprintf(stderr, "%s is not running (exit code %lu)\n", exe.c_str(), app->WaitExit(0));
    return false;
  }
  main = WaitWindow("Vorlan", app->Pid(), 30000);
  // The form shows the first song once start-up has run its course.
  return main != nullptr && Sync();
}

void VorlanSession::Command(int id) const {
  PostCommand(main, id);
  Sync();
}

MessageBoxInfo VorlanSession::NextBox(DWORD timeoutMs) const {
  return WaitMessageBox(app->Pid(), timeoutMs);
}

bool VorlanSession::NoBox() const { return Sync() && !HasMessageBox(app->Pid()); }

void VorlanSession::Answer(const MessageBoxInfo& box, int buttonId) const {
  e2e::Answer(box, buttonId);
  WaitGone(box.hwnd, 5000);
  Sync();
}

bool VorlanSession::Closed(HWND window) const { return WaitGone(window, 5000) && Sync(); }

bool VorlanSession::Sync() const { return WaitRepainted(main); }

}  // namespace e2e

// VorlanSession: start-up and form reading shared by the end-to-end cases.
#include "tests/e2e/vorlan_session.h"

#include <cstdio>

namespace e2e {

bool VorlanSession::Start() {
  app = std::make_unique<App>("VORLAN.EXE", folder.Path());
  if (!app->Running()) {
    fprintf(stderr, "VORLAN.EXE is not running (exit code %lu)\n", app->WaitExit(0));
    return false;
  }
  main = WaitWindow("Vorlan", app->Pid(), 30000);
  Settle(300);
  return main != nullptr;
}

void VorlanSession::Command(int id, DWORD settleMs) {
  PostCommand(main, id);
  Settle(settleMs);
}

MessageBoxInfo VorlanSession::NextBox(DWORD timeoutMs) const {
  return WaitMessageBox(app->Pid(), timeoutMs);
}

bool VorlanSession::NoBoxWithin(DWORD ms) const { return NextBox(ms).hwnd == nullptr; }

}  // namespace e2e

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
  // A sent message is handled before posted ones, so the first round trip can come back
  // before the command has run; the second comes back only after it (or once a message box
  // it raised is waiting for an answer).
  Sync();
  Sync();
}

MessageBoxInfo VorlanSession::NextBox(DWORD timeoutMs) const {
  return WaitMessageBox(app->Pid(), timeoutMs);
}

bool VorlanSession::NoBoxWithin(DWORD ms) const { return NextBox(ms).hwnd == nullptr; }

void VorlanSession::Answer(const MessageBoxInfo& box, int buttonId) const {
  e2e::Answer(box, buttonId);
  WaitGone(box.hwnd, 5000);
  Sync();
  Sync();
}

void VorlanSession::Sync() const {
  DWORD_PTR result = 0;
  SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result);
}

}  // namespace e2e

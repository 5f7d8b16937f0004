// VorlanSession: start-up and form reading shared by the end-to-end cases.
#include "tests/e2e/vorlan_session.h"

#include <cstdio>

#include "app/main_window_ids.h"

namespace e2e {

// The exit code is printed only when the program is no longer running just after launch; otherwise
// this waits up to 30 seconds for a window titled "Vorlan" of this process, which appears after
// the splash, and then for its first repaint.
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

// Sync runs first, so a box that the queued work would open has already appeared before the check
// looks for one.
bool VorlanSession::NoBox() const { return Sync() && !HasMessageBox(app->Pid()); }

// This waits up to 5 seconds for the box window to go, then for a repaint, so the next step sees
// what the program did after the answer.
void VorlanSession::Answer(const MessageBoxInfo& box, int buttonId) const {
  e2e::Answer(box, buttonId);
  WaitGone(box.hwnd, 5000);
  Sync();
}

// 102 is the control id of the list inside the Song List window. The result is null if that window
// does not appear within 10 seconds or is never repainted.
HWND VorlanSession::OpenSongList() const {
  constexpr int kSongListView = 102;
  PostCommand(main, kCmdSongList);
  const HWND window = WaitWindow("Song List", app->Pid(), 10000);
  return window && WaitRepainted(window) ? Control(window, kSongListView) : nullptr;
}

bool VorlanSession::Closed(HWND window) const { return WaitGone(window, 5000) && Sync(); }

bool VorlanSession::Sync() const { return WaitRepainted(main); }

}  // namespace e2e

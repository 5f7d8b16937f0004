// RunModal / EndModal: a modal loop that owns its dialog's lifetime, and PumpMessages.
#include "winui/modal_loop.h"

#include <algorithm>
#include <vector>

namespace winui {

namespace {

// One frame per running modal loop; nested dialogs stack up. The frame exists before the
// window does, so calls made during WM_INITDIALOG find it as the top frame.
struct ModalFrame {
  HWND dialog = nullptr;
  HACCEL accel = nullptr;
  INT_PTR result = 0;
  ModalFrame* outer = nullptr;
};

ModalFrame* topFrame = nullptr;  // one user-interface thread per process

ModalFrame* FindFrame(HWND dialog) {
  for (ModalFrame* f = topFrame; f; f = f->outer) {
    if (f->dialog == dialog) return f;
  }
  return (topFrame && !topFrame->dialog) ? topFrame : nullptr;
}

// The modeless windows open at the time; a handful at most.
std::vector<HWND> modelessWindows;

// The modeless window `target` belongs to, or null.
HWND ModelessOf(HWND target) {
  for (HWND w : modelessWindows) {
    if (target == w || IsChild(w, target)) return w;
  }
  return nullptr;
}

}  // namespace

void AddModeless(HWND window) { modelessWindows.push_back(window); }

void RemoveModeless(HWND window) {
  modelessWindows.erase(std::remove(modelessWindows.begin(), modelessWindows.end(), window),
                        modelessWindows.end());
}

INT_PTR RunModal(const DialogTemplate& tmpl, HWND owner, DLGPROC proc, LPARAM param, HACCEL accel) {
  ModalFrame frame;
  frame.accel = accel;
  frame.outer = topFrame;
  topFrame = &frame;

  // The owner is disabled first, as DialogBox does, so it never takes input meanwhile.
  bool ownerWasEnabled = owner && IsWindowEnabled(owner);
  if (ownerWasEnabled) EnableWindow(owner, FALSE);

  HWND dialog =
      CreateDialogIndirectParamA(GetModuleHandleA(nullptr), tmpl.Get(), owner, proc, param);
  frame.dialog = dialog;
  bool quit = false;
  int quitCode = 0;
  if (!dialog) {
    frame.result = -1;
  } else {
    ShowWindow(dialog, SW_SHOW);
    MSG msg;
    while (IsWindow(dialog)) {
      if (GetMessageA(&msg, nullptr, 0, 0) <= 0) {
        quit = true;
        quitCode = static_cast<int>(msg.wParam);
        DestroyWindow(dialog);
        break;
      }
      if (HWND modeless = ModelessOf(msg.hwnd)) {
        if (!IsDialogMessageA(modeless, &msg)) {
          TranslateMessage(&msg);
          DispatchMessageA(&msg);
        }
        continue;
      }
      if (frame.accel && TranslateAcceleratorA(dialog, frame.accel, &msg)) continue;
      if (IsDialogMessageA(dialog, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  topFrame = frame.outer;
  if (ownerWasEnabled) {
    EnableWindow(owner, TRUE);
    SetActiveWindow(owner);
  }
  if (quit) PostQuitMessage(quitCode);
  return frame.result;
}

void EndModal(HWND dialog, INT_PTR result) {
  if (ModalFrame* f = FindFrame(dialog)) f->result = result;
  // The owner is enabled before the window goes, so activation returns to it.
  HWND owner = GetWindow(dialog, GW_OWNER);
  if (owner) EnableWindow(owner, TRUE);
  DestroyWindow(dialog);
}

void SetModalAccelerators(HWND dialog, HACCEL accel) {
  if (ModalFrame* f = FindFrame(dialog)) f->accel = accel;
}

bool PumpMessages() { return PumpMessages(nullptr); }

bool PumpMessages(HWND window) {
  MSG msg;
  while (PeekMessageA(&msg, window, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return true;
}

}  // namespace winui

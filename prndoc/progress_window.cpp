// The progress window: built from an in-memory template, fed by the caller, polled for Abort.
#include "prndoc/progress_window.h"

#include <commctrl.h>

#include "winui/dialog_template.h"

namespace prndoc {

// The progress bar class is registered before the template names PROGRESS_CLASSA, or the dialog
// could not be created.
bool ProgressWindow::Open(HWND owner, const std::string& title) {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&icc);
  winui::DialogTemplate tmpl(title.c_str(), WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_CENTER, 0, 0,
                             0, 200, 70);
  tmpl.AddControl("STATIC", "Preparing the document...", kPageId, 10, 8, 180, 10,
                  WS_CHILD | WS_VISIBLE | SS_LEFT);
  tmpl.AddControl(PROGRESS_CLASSA, "", kBarId, 10, 22, 180, 12, WS_CHILD | WS_VISIBLE | PBS_SMOOTH);
  tmpl.AddControl("BUTTON", "Abort", kAbortId, 75, 44, 50, 16,
                  WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON);
  // `this` travels as the init parameter; Proc stores it at WM_INITDIALOG so Abort can reach
  // `aborted_`.
  window_ = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), tmpl.Get(), owner, Proc,
                                       reinterpret_cast<LPARAM>(this));
  if (!window_) return false;
  owner_ = owner;
  // Only an owner that was enabled is disabled, so Close does not enable an owner some other modal
  // window had disabled.
  ownerWasEnabled_ = owner && IsWindowEnabled(owner);
  if (ownerWasEnabled_) EnableWindow(owner, FALSE);
  ShowWindow(window_, SW_SHOW);
  UpdateWindow(window_);
  SendDlgItemMessageA(window_, kBarId, PBM_SETRANGE32, 0, 100);
  // A forced poll lets the window paint before the caller's work starts.
  Poll(true);
  return true;
}

void ProgressWindow::Close() {
  if (ownerWasEnabled_) EnableWindow(owner_, TRUE);
  ownerWasEnabled_ = false;
  if (window_) DestroyWindow(window_);
  window_ = nullptr;
}

void ProgressWindow::SetPercent(int percent) {
  // `percent_` starts at -1 so the first call always reaches the bar; repeated values send
  // nothing.
  if (!window_ || percent == percent_) return;
  percent_ = percent;
  SendDlgItemMessageA(window_, kBarId, PBM_SETPOS, WPARAM(percent), 0);
}

void ProgressWindow::SetPage(int page) {
  if (!window_ || page == page_) return;
  page_ = page;
  std::string text = "Preparing page " + std::to_string(page);
  SetDlgItemTextA(window_, kPageId, text.c_str());
}

bool ProgressWindow::Poll(bool force) {
  DWORD now = GetTickCount();
  // Unsigned subtraction keeps the 30 ms throttle right across GetTickCount's wraparound; within
  // it the cached flag is returned without pumping.
  if (!window_ || (!force && now - lastPoll_ < 30)) return aborted_;
  lastPoll_ = now;
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // WM_QUIT is posted again so the application's own loop still sees it, and work stops as if
    // aborted.
    if (msg.message == WM_QUIT) {  // leave it for the caller's loop, and stop
      PostQuitMessage(int(msg.wParam));
      aborted_ = true;
      break;
    }
    // IsDialogMessage gives the window keyboard handling; Escape arrives as IDCANCEL, which is
    // kAbortId.
    if (IsDialogMessageA(window_, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return aborted_;
}

INT_PTR CALLBACK ProgressWindow::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrA(window, DWLP_USER, lParam);
    return TRUE;
  }
  // Messages sent before WM_INITDIALOG find no pointer stored, hence the null check below.
  auto* self = reinterpret_cast<ProgressWindow*>(GetWindowLongPtrA(window, DWLP_USER));
  if (message == WM_COMMAND && LOWORD(wParam) == kAbortId && self) {
    self->aborted_ = true;
    EnableWindow(GetDlgItem(window, kAbortId), FALSE);
    SetDlgItemTextA(window, kPageId, "Stopping...");
    return TRUE;
  }
  return FALSE;
}

}  // namespace prndoc

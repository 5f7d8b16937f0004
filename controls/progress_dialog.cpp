// The progress window: its template, the bar's set-up, the abort flag and the update that only
// touches the bar when the whole percent changes.
#include "controls/progress_dialog.h"

#include "controls/tube_bar.h"
#include "winui/dialog_template.h"
#include "winui/modal_loop.h"

namespace {

// One progress window at a time on the one user-interface thread.
bool abortFlag = false;
HWND lastDialog = nullptr;
int lastPercent = -1;

// The module this code is linked into: the bar's class is registered there.
HINSTANCE OwnModule() {
  HMODULE module = nullptr;
  GetModuleHandleExA(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCSTR>(&OpenProgressDialog), &module);
  return module;
}

INT_PTR CALLBACK ProgressProc(HWND, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG: return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == kProgressAbortId && HIWORD(wParam) == BN_CLICKED) abortFlag = true;
      return TRUE;
  }
  return FALSE;
}

void SetUpBar(HWND bar) {
  TbrSetMax(bar, 100);
  TbrSetDirection(bar, TBR_FROM_LEFT);
  TbrSetGradient(bar, 0);
  TbrSetScheme(bar, TBR_RED);
  TbrSetBackColor(bar, RGB(191, 191, 191));
  TbrSetBackTextColor(bar, RGB(255, 0, 0));
  TbrSetBarTextColor(bar, RGB(255, 255, 0));
  TbrSetTextMode(bar, TBR_TEXT_PERCENT);
  TbrBuild(bar);
}

}  // namespace

HWND OpenProgressDialog(HWND owner, const char* caption, bool abortDisabled) {
  // No system menu: the window closes only when the work is done.
  winui::DialogTemplate tmpl(caption, WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_CENTER, 0, 0, 0,
                             375, 63);
  tmpl.AddControl(
      "BUTTON", "&Abort", kProgressAbortId, 160, 40, 55, 18,
      WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | (abortDisabled ? WS_DISABLED : 0));
  HWND dialog = CreateDialogIndirectParamA(OwnModule(), tmpl.Get(), owner, ProgressProc, 0);
  if (!dialog) return nullptr;
  if (HWND bar = CreateProgressBar3D(dialog, kProgressBarId, "", 10, 10, 355, 20,
                                     WS_CHILD | WS_VISIBLE, WS_EX_CLIENTEDGE, true)) {
    SetUpBar(bar);
  }
  ShowWindow(dialog, SW_SHOW);
  winui::PumpMessages(dialog);
  abortFlag = false;
  return dialog;
}

void SetProgress(HWND dialog, int barId, int percent) {
  if (dialog == lastDialog && percent == lastPercent) return;
  lastDialog = dialog;
  lastPercent = percent;
  if (!dialog) return;  // no window could be made: the work goes on without one
  HWND bar = GetDlgItem(dialog, barId);
  TbrSetPos(bar, percent);
  TbrRefresh(bar);
  winui::PumpMessages(dialog);
}

bool ProgressAborted() { return abortFlag; }

void CloseProgressDialog(HWND dialog) {
  if (dialog) DestroyWindow(dialog);
}

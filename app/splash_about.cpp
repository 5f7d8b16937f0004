// ShowSplash: one borderless picture window serving as the start-up splash and as the About
// box. Neither Esc, Alt+F4 nor minimising closes it: only its timer or its "Ok" button.
#include "app/splash_about.h"

#include "app/file_info.h"
#include "winui/centre_on_screen.h"
#include "winui/guard.h"
#include "winui/modal_loop.h"

namespace {

constexpr int kPictureId = 100;
constexpr int kOkId = 100;  // the same id as the picture, which sends no commands
constexpr int kVersionId = 120;
constexpr int kPictureWidth = 400;  // pixels, the size of the "SPL" bitmap
constexpr int kPictureHeight = 300;
constexpr UINT_PTR kSplashTimerId = 110;
constexpr UINT kSplashMilliseconds = 3500;
constexpr COLORREF kVersionColour = RGB(0, 0, 255);

// The running splash timer, as the system returned it, so destruction can kill it.
UINT_PTR splashTimer = 0;

// Creates a child control at a position given in dialog units, in the dialog's font.
HWND AddControl(HWND dialog, const char* className, const char* text, int id, int x, int y, int cx,
                int cy, DWORD style, DWORD exStyle) {
  RECT r = {x, y, x + cx, y + cy};
  MapDialogRect(dialog, &r);
  HWND control = CreateWindowExA(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, r.left,
                                 r.top, r.right - r.left, r.bottom - r.top, dialog,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 GetModuleHandleA(nullptr), nullptr);
  SendMessageA(control, WM_SETFONT, SendMessageA(dialog, WM_GETFONT, 0, 0), FALSE);
  return control;
}

void OnInitDialog(HWND dialog, bool asAbout) {
  SetWindowPos(dialog, nullptr, 0, 0, kPictureWidth, kPictureHeight,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

  // The picture first, covering the whole window; the static loads "SPL" from our resources.
  RECT client;
  GetClientRect(dialog, &client);
  CreateWindowExA(0, "STATIC", "SPL", WS_CHILD | WS_VISIBLE | SS_BITMAP, 0, 0, client.right,
                  client.bottom, dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPictureId)),
                  GetModuleHandleA(nullptr), nullptr);
  winui::CentreOnScreen(dialog);

  if (asAbout) {
    AddControl(dialog, "BUTTON", "Ok", kOkId, 25, 95, 50, 14, WS_TABSTOP | BS_PUSHBUTTON, 0);
  }
  // The version is drawn over the picture: WS_EX_TRANSPARENT has it painted after the
  // siblings beneath it, and its colour message leaves its background alone.
  AddControl(dialog, "STATIC", VersionText("").c_str(), kVersionId, 20, 80, 50, 10, SS_LEFT,
             WS_EX_TRANSPARENT);

  if (!asAbout) {
    SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    splashTimer = SetTimer(dialog, kSplashTimerId, kSplashMilliseconds, nullptr);
  }
}

// Refuses minimising silently and closing (Alt+F4) with the exclamation beep.
bool OnSysCommand(WPARAM command) {
  switch (command & 0xFFF0) {
    case SC_MINIMIZE: return true;
    case SC_CLOSE: MessageBeep(MB_ICONEXCLAMATION); return true;
    default: return false;
  }
}

INT_PTR SplashDlgProcUnguarded(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: OnInitDialog(dialog, lParam != 0); return TRUE;
    case WM_CTLCOLORSTATIC:
      if (GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) != kVersionId) return FALSE;
      SetTextColor(reinterpret_cast<HDC>(wParam), kVersionColour);
      SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
      return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
    case WM_TIMER:
      if (wParam != kSplashTimerId) return FALSE;
      winui::EndModal(dialog, 0);
      return TRUE;
    case WM_COMMAND:
      // Only the "Ok" button closes the About box; Enter and Esc arrive here as IDOK and
      // IDCANCEL and are ignored.
      if (LOWORD(wParam) == kOkId && HIWORD(wParam) <= 1) winui::EndModal(dialog, 0);
      return TRUE;
    case WM_SYSCOMMAND:
      if (!OnSysCommand(wParam)) return FALSE;
      SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
      return TRUE;
    case WM_DESTROY:
      SetWindowPos(dialog, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      if (splashTimer) {
        KillTimer(dialog, splashTimer);
        splashTimer = 0;
      }
      return FALSE;
  }
  return FALSE;
}

// What the system calls: an exception is reported and goes no further.
INT_PTR CALLBACK SplashDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  return winui::GuardedMessage(dialog, msg, "show the picture window", INT_PTR(FALSE),
                               [&] { return SplashDlgProcUnguarded(dialog, msg, wParam, lParam); });
}

}  // namespace

void ShowSplash(HWND owner, bool asAbout) {
  winui::DialogTemplate tmpl("", WS_POPUP | DS_CENTER, WS_EX_WINDOWEDGE, 0, 0, 100, 75);
  winui::RunModal(tmpl, owner, SplashDlgProc, asAbout ? 1 : 0);
}

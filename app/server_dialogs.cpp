// AskServerPassword and AskAfterConnectFailure: two in-memory dialogs with plain buttons.
#include "app/server_dialogs.h"

#include "winui/box_font.h"
#include "winui/dialog_template.h"
#include "winui/guard.h"
#include "winui/modal_loop.h"
#include "winui/window_text.h"

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// Both boxes use this style. WS_SYSMENU gives them a close box, which the dialog manager turns
// into IDCANCEL; the Connect box treats that as cancel and the failure box treats it as Quit.
constexpr DWORD kBox = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_CENTER | WS_SYSMENU;

// Lives on AskServerPassword's stack and reaches the handler as the WM_INITDIALOG lParam, kept in
// the window's user data. `where` is shown in the box; `password` is filled only when Connect is
// pressed.
struct ConnectData {
  std::string where;
  std::string password;
};

INT_PTR ConnectProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      // Stored first, so that WM_COMMAND can find the same ConnectData later through
      // GWLP_USERDATA.
      SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
      auto* data = reinterpret_cast<ConnectData*>(lParam);
      SetDlgItemTextA(dialog, kIdConnectWhere, data->where.c_str());
      SetFocus(GetDlgItem(dialog, kIdConnectPassword));
      // FALSE because the focus was already put in the password box; returning TRUE would let the
      // system move it to the first tab stop.
      return FALSE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      // The box is read before EndModal, while the control still exists. Cancel leaves
      // data.password empty.
      if (id == IDOK) {
        auto* data = reinterpret_cast<ConnectData*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
        data->password = winui::DlgItemText(dialog, kIdConnectPassword);
        winui::EndModal(dialog, IDOK);
      } else if (id == IDCANCEL) {
        winui::EndModal(dialog, IDCANCEL);
      }
      // Every command is claimed, including the edit box's notifications. Only IDOK and IDCANCEL
      // end the box.
      return TRUE;
    }
  }
  return FALSE;
}

INT_PTR CALLBACK ConnectDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  return winui::GuardedMessage(dialog, msg, "connect to the server", INT_PTR(FALSE),
                               [&] { return ConnectProc(dialog, msg, wParam, lParam); });
}

INT_PTR FailedProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      // lParam is message.c_str() from AskAfterConnectFailure, whose `message` outlives the whole
      // modal run.
      SetDlgItemTextA(dialog, kIdConnectFailedText, reinterpret_cast<const char*>(lParam));
      MessageBeep(MB_ICONHAND);
      // TRUE lets the system focus the first tab stop, the default Try Again button.
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id == kIdTryAgain || id == kIdOpenSetup || id == kIdQuit) winui::EndModal(dialog, id);
      // Esc and the close box come as IDCANCEL and end the box as Quit.
      if (id == IDCANCEL) winui::EndModal(dialog, kIdQuit);
      return TRUE;
    }
  }
  return FALSE;
}

INT_PTR CALLBACK FailedDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  return winui::GuardedMessage(dialog, msg, "connect to the server", INT_PTR(FALSE),
                               [&] { return FailedProc(dialog, msg, wParam, lParam); });
}

}  // namespace

bool AskServerPassword(HWND owner, const std::string& where, const std::string& user,
                       std::string& password) {
  winui::DialogTemplate t("Connect to Server", kBox, 0, 0, 0, 230, 90);
  t.AddControl("STATIC", "", kIdConnectWhere, 10, 10, 210, 20, kChild | SS_LEFT);
  t.AddControl("STATIC", ("Password for " + user + ":").c_str(), kIdConnectUserLabel, 10, 35, 210,
               10, kChild | SS_LEFT);
  t.AddControl("EDIT", "", kIdConnectPassword, 10, 46, 210, 13,
               kChild | WS_TABSTOP | ES_PASSWORD | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE);
  t.AddControl("BUTTON", "Connect", IDOK, 60, 68, 50, 14, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON);
  t.AddControl("BUTTON", "Quit", IDCANCEL, 120, 68, 50, 14, kChild | WS_TABSTOP);
  ConnectData data{"Connect to " + where, ""};
  // Any result but IDOK (Quit, Esc, the close box) returns false and leaves the caller's
  // `password` untouched.
  if (winui::RunModal(t, owner, ConnectDlgProc, reinterpret_cast<LPARAM>(&data)) != IDOK) {
    return false;
  }
  password = std::move(data.password);
  return true;
}

ConnectChoice AskAfterConnectFailure(HWND owner, const std::string& message) {
  winui::DialogTemplate t("Cannot Connect", kBox, 0, 0, 0, 260, 120);
  t.AddControl("STATIC", "", kIdConnectFailedText, 10, 10, 240, 75, kChild | SS_LEFT);
  t.AddControl("BUTTON", "Try Again", kIdTryAgain, 25, 96, 60, 14,
               kChild | WS_TABSTOP | BS_DEFPUSHBUTTON);
  t.AddControl("BUTTON", "Setup...", kIdOpenSetup, 100, 96, 60, 14, kChild | WS_TABSTOP);
  t.AddControl("BUTTON", "Quit", kIdQuit, 175, 96, 60, 14, kChild | WS_TABSTOP);
  // Any other result, including one from a failed run, falls to the default and counts as Quit.
  switch (winui::RunModal(t, owner, FailedDlgProc, reinterpret_cast<LPARAM>(message.c_str()))) {
    case kIdTryAgain: return ConnectChoice::kTryAgain;
    case kIdOpenSetup: return ConnectChoice::kSetup;
    default: return ConnectChoice::kQuit;
  }
}

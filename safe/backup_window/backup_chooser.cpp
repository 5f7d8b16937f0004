// The chooser of backup files: a double click or Enter on a name, or Ok with a name selected,
// ends it with that name; Cancel ends it without one.
#include "safe/backup_window/backup_chooser.h"

#include "safe/backup_window/file_list.h"
#include "safe/backup_window/safe_dialog_style.h"
#include "winui/centre_on_screen.h"
#include "winui/guard.h"
#include "winui/modal_loop.h"

namespace safe {

namespace {

struct ChooserState {
  std::string drive;
  std::string chosen;
};

std::string SelectedName(HWND dialog) {
  HWND list = GetDlgItem(GetDlgItem(dialog, kChooserListId), kChooserListId);
  const LRESULT index = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (index == LB_ERR) return std::string();
  char name[MAX_PATH] = "";
  SendMessageA(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(name));
  return name;
}

INT_PTR ChooserProcUnguarded(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<ChooserState*>(GetWindowLongPtrA(dialog, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      state = reinterpret_cast<ChooserState*>(lParam);
      std::string pattern = "\\VORLAN*.BKP";
      HWND list = CreateFileList(dialog, kChooserListId, 6, 6, 140, 70, 0, true,
                                 state->drive + "\\", pattern);
      // First in the tab order, as it is first in the dialog.
      if (list) SetWindowPos(GetParent(list), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      winui::CentreOnScreen(dialog);
      if (list) SetFocus(list);
      return FALSE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      if (id == kChooserListId && code == LBN_DBLCLK) {
        state->chosen = SelectedName(dialog);
        winui::EndModal(dialog, 1);
      } else if (id == IDOK && code == BN_CLICKED) {
        state->chosen = SelectedName(dialog);
        if (!state->chosen.empty()) winui::EndModal(dialog, 1);
      } else if (id == IDCANCEL && code == BN_CLICKED) {
        state->chosen.clear();
        winui::EndModal(dialog, 0);
      }
      return TRUE;
    }
    default: return FALSE;
  }
}

// What the system calls: an exception is reported and goes no further.
INT_PTR CALLBACK ChooserProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  return winui::GuardedMessage(dialog, msg, "choose the backup", INT_PTR(FALSE),
                               [&] { return ChooserProcUnguarded(dialog, msg, wParam, lParam); });
}

}  // namespace

std::string ShowBackupChooser(HWND owner, const std::string& drive) {
  winui::DialogTemplate tmpl("Choose Backup File", kSafeDialogStyle, 0, 0, 0, 200, 80);
  tmpl.AddControl("BUTTON", "Cancel", IDCANCEL, 152, 25, 40, 16,
                  WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON);
  tmpl.AddControl("BUTTON", "Ok", IDOK, 152, 50, 40, 16,
                  WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON);
  ChooserState state{drive, {}};
  const INT_PTR result =
      winui::RunModal(tmpl, owner, ChooserProc, reinterpret_cast<LPARAM>(&state));
  return result == 1 ? state.chosen : std::string();
}

}  // namespace safe

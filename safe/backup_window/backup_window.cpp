// The backup window, its library-wide state, and the dialogue through which the backup and
// restore passes show their messages, status and progress in it.
#include "safe/backup_window/backup_window.h"

#include <commctrl.h>

#include <string>

#include "controls/tube_bar.h"
#include "safe/backup/backup_pass.h"
#include "safe/backup/restore_pass.h"
#include "safe/backup/win32_volume.h"
#include "safe/backup_window/backup_chooser.h"
#include "safe/backup_window/drive_list.h"
#include "safe/backup_window/exe_folder.h"
#include "safe/backup_window/safe_dialog_style.h"
#include "winui/centre_on_screen.h"
#include "winui/guard.h"
#include "winui/label_colour.h"
#include "winui/modal_loop.h"

// The linker places this symbol at the start of this module's image, and its address serves as the
// library's own instance handle, so the icon below is loaded from the library rather than the host
// program.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace safe {

namespace {

// The lock file is held open by the copy that owns the data; a copy that cannot take it runs with
// Backup and Restore off.
constexpr char kLockFile[] = "NODE.LCK";

// The one backup window there can be, and what it works with.
struct WindowState {
  // Set for the whole of RunBackupWindow, so a second call while the window is up returns at once.
  bool open = false;
  HWND window = nullptr;
  std::string programFolder, dataFolder;
  int32_t restoreAllowed = 0;
  // The last percent sent to the bar; SetBackupProgress skips a repeat of it.
  uint16_t lastPercent = 0;
  HANDLE lock = INVALID_HANDLE_VALUE;
  bool nodesRunning = false;
};
// Shared by the window procedure, the dialogue and SetBackupProgress, which reaches the bar
// through state.window.
WindowState state;

// The buttons pick the base style and the icon is added on top; e.g. kYesNoDefaultNo with
// kQuestion gives MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION.
UINT BoxStyle(const Message& message) {
  UINT style = MB_OK;
  switch (message.buttons) {
    case Buttons::kOk: style = MB_OK; break;
    case Buttons::kOkCancel: style = MB_OKCANCEL; break;
    case Buttons::kYesNo: style = MB_YESNO; break;
    case Buttons::kYesNoDefaultNo: style = MB_YESNO | MB_DEFBUTTON2; break;
    case Buttons::kAbortRetryIgnore: style = MB_ABORTRETRYIGNORE; break;
  }
  switch (message.icon) {
    case Icon::kNone: break;
    case Icon::kStop: style |= MB_ICONSTOP; break;
    case Icon::kExclamation: style |= MB_ICONEXCLAMATION; break;
    case Icon::kQuestion: style |= MB_ICONQUESTION; break;
  }
  return style;
}

Answer AnswerOf(int button) {
  switch (button) {
    case IDCANCEL: return Answer::kCancel;
    case IDYES: return Answer::kYes;
    case IDNO: return Answer::kNo;
    case IDABORT: return Answer::kAbort;
    case IDRETRY: return Answer::kRetry;
    case IDIGNORE: return Answer::kIgnore;
    // IDOK, and any result not named above, comes back as Ok.
    default: return Answer::kOk;
  }
}

// Shows the passes' messages in boxes owned by the window, its texts in the status bar and
// its progress in the bar.
class WindowDialogue : public Dialogue {
 public:
  explicit WindowDialogue(HWND window) : window_(window) {}

  Answer Show(const Message& message) override {
    return AnswerOf(
        MessageBoxA(window_, message.text.c_str(), message.caption.c_str(), BoxStyle(message)));
  }
  void SetStatus(const std::string& text) override {
    SetDlgItemTextA(window_, kBackupStatusId, text.c_str());
  }
  void SetProgress(unsigned percent) override {
    // Clamped before narrowing, so e.g. 70000 becomes 100 rather than wrapping to 4464.
    SetBackupProgress(static_cast<uint16_t>(percent > 100 ? 100 : percent));
  }
  void Pump() override { winui::PumpMessages(); }
  // The list of names is not used: the chooser reads the drive's root itself.
  std::string ChooseBackupFile(const std::string& drive, const std::vector<std::string>&) override {
    return ShowBackupChooser(window_, drive);
  }
  void SetBusy(bool busy) override {
    // The drive list first, then Backup, Restore and Close, letting the window repaint between.
    HWND combo = GetDlgItem(GetDlgItem(window_, kBackupDriveId), kBackupDriveId);
    const int buttons[] = {kBackupButtonId, kRestoreButtonId, IDOK};
    EnableWindow(combo, !busy);
    Pump();
    for (int id : buttons) {
      // When busy ends, Restore comes back only if the caller allowed restoring.
      const bool enable = !busy && (id != kRestoreButtonId || state.restoreAllowed != 0);
      EnableWindow(GetDlgItem(window_, id), enable);
      Pump();
    }
  }

 private:
  HWND window_;
};

LocalTime Now() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  // The fields are copied in order, from year down to milliseconds, in the local time that
  // GetLocalTime gives.
  return LocalTime{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

void RunPass(HWND window, void (*pass)(SafeSession&)) {
  // A fresh volume is made for each pass, so the system's error boxes are off only while the pass
  // runs.
  Win32Volume volume;
  WindowDialogue ui(window);
  const std::string root = SelectedDrive(window, kBackupDriveId);
  SafeSession session{volume,
                      ui,
                      state.programFolder,
                      state.dataFolder,
                      root == ":\\" ? std::string() : root.substr(0, 2),
                      Now};
  pass(session);
}

void CloseBackupWindow(HWND window) {
  // The work files are deleted straight through the system before the modal loop ends, so none are
  // left behind when the window goes.
  for (const char* name : {"RAWDATA.BKP", "Footer.BKP"})
    DeleteFileA((state.programFolder + name).c_str());
  winui::EndModal(window, 0);
}

void CreateProgressBar(HWND window) {
  // The rectangle is in dialog units and is mapped to pixels for the window's font; the bar's
  // maximum is 100, so its position is a percent.
  RECT r = {15, 55, 15 + 220, 55 + 15};
  MapDialogRect(window, &r);
  HWND bar = CreateProgressBar3D(window, kBackupBarId, "", r.left, r.top, r.right - r.left,
                                 r.bottom - r.top, WS_CHILD | WS_VISIBLE, WS_EX_CLIENTEDGE, false);
  if (!bar) return;
  SendMessageA(bar, TBR_SETMAX, 100, 0);
  SendMessageA(bar, TBR_SETDIRECTION, TBR_FROM_LEFT, 0);
  SendMessageA(bar, TBR_SETGRADIENT, 0, 0);
  SendMessageA(bar, TBR_SETSCHEME, TBR_RED, 0);
  SendMessageA(bar, TBR_SETBACKCOLOR, RGB(191, 191, 191), 0);
  SendMessageA(bar, TBR_SETBACKTEXTCOLOR, RGB(255, 0, 0), 0);
  SendMessageA(bar, TBR_SETBARTEXTCOLOR, RGB(255, 255, 0), 0);
  SendMessageA(bar, TBR_SETTEXTMODE, 0, TBR_TEXT_PERCENT);
  SendMessageA(bar, TBR_BUILD, 0, 0);
}

void InitWindow(HWND window) {
  state.window = window;
  HICON icon = LoadIconA(reinterpret_cast<HINSTANCE>(&__ImageBase), "FLOPIC");
  // Every static icon child gets the same icon; the loop does nothing when loading the icon
  // failed.
  for (HWND c = GetWindow(window, GW_CHILD); icon && c; c = GetWindow(c, GW_HWNDNEXT)) {
    if ((GetWindowLongA(c, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
      SendMessageA(c, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
  }
  CreateProgressBar(window);
  HWND combo = CreateDriveList(window, kBackupDriveId, 145, 25, 90, 100, true, "A:\\");
  // The drive list sits in the tab order where it stands in the window: before the buttons.
  if (combo)
    SetWindowPos(GetParent(combo), GetDlgItem(window, kBackupLabelId), 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Without the lock, neither pass can be started.
  if (state.nodesRunning) {
    EnableWindow(GetDlgItem(window, kBackupButtonId), FALSE);
    EnableWindow(GetDlgItem(window, kRestoreButtonId), FALSE);
  }
  if (state.restoreAllowed == 0) EnableWindow(GetDlgItem(window, kRestoreButtonId), FALSE);
  const char* status = state.nodesRunning ? "Idle - Nodes Are Running!" : "Idle";
  // The status bar takes kBackupStatusId, the id that SetStatus writes to; its first text tells
  // whether the lock was held.
  CreateWindowExA(0, STATUSCLASSNAMEA, status, 0x54400010, 0, 0, 0, 0, window,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kBackupStatusId)),
                  reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE)), nullptr);
  winui::CentreOnScreen(window);
}

INT_PTR WindowProcUnguarded(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: InitWindow(window); return TRUE;
    case WM_CTLCOLORSTATIC:
      // Only the label gets its own colour; other statics get the default colour by returning
      // FALSE.
      if (GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == kBackupLabelId)
        return winui::LabelColour(reinterpret_cast<HDC>(wParam), RGB(0, 128, 200));
      return FALSE;
    case WM_COMMAND:
      // Only clicks count; other notifications go to default handling.
      if (HIWORD(wParam) != BN_CLICKED) return FALSE;
      switch (LOWORD(wParam)) {
        // IDOK is the Close button.
        case IDOK: CloseBackupWindow(window); return TRUE;
        case kBackupButtonId: RunPass(window, RunBackup); return TRUE;
        case kRestoreButtonId: RunPass(window, RunRestore); return TRUE;
        default: return TRUE;  // Esc (IDCANCEL) does nothing: only Close ends the window
      }
    default: return FALSE;
  }
}

// What the system calls: an exception is reported and goes no further.
INT_PTR CALLBACK WindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  return winui::GuardedMessage(window, msg, "back up or restore the files", INT_PTR(FALSE),
                               [&] { return WindowProcUnguarded(window, msg, wParam, lParam); });
}

winui::DialogTemplate WindowTemplate() {
  // Sizes and positions are in dialog units. Close is the default button, so Enter closes the
  // window.
  winui::DialogTemplate t("Backup / Restore Vorlan", kSafeDialogStyle, 0, 0, 0, 250, 118);
  const DWORD child = WS_CHILD | WS_VISIBLE;
  t.AddControl("BUTTON", "Data Backup/Restore", -1, 5, 7, 240, 94, child | BS_GROUPBOX);
  t.AddControl("STATIC", "", -1, 20, 22, 21, 20, child | SS_ICON);
  t.AddControl("STATIC", "Backup Drive", -1, 145, 15, 55, 10, child | SS_LEFT);
  t.AddControl("STATIC", "Backup or Restore Vorlan Data files.", kBackupLabelId, 52, 20, 85, 20,
               child | SS_LEFT);
  t.AddControl("BUTTON", "&Close", IDOK, 15, 79, 55, 15, child | WS_TABSTOP | BS_DEFPUSHBUTTON);
  t.AddControl("BUTTON", "&Backup", kBackupButtonId, 97, 79, 55, 15,
               child | WS_TABSTOP | BS_PUSHBUTTON);
  t.AddControl("BUTTON", "&Restore", kRestoreButtonId, 180, 79, 55, 15,
               child | WS_TABSTOP | BS_PUSHBUTTON);
  return t;
}

// Takes NODE.LCK unless another copy of the program holds it; false when it does (or the
// lock file cannot be opened).
bool TakeLock() {
  const std::string path = state.programFolder + kLockFile;
  // When another copy holds the lock, this returns false before any handle is taken.
  if (IsFileInUse(path)) return false;
  // Opened with no sharing, so other opens of the file fail while this copy holds it; OPEN_ALWAYS
  // creates the file when it is missing.
  state.lock = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  return state.lock != INVALID_HANDLE_VALUE;
}

void ReleaseLock() {
  // A copy that never got the lock returns here and leaves the other copy's file in place.
  if (state.lock == INVALID_HANDLE_VALUE) return;
  CloseHandle(state.lock);
  state.lock = INVALID_HANDLE_VALUE;
  // Closed before deleting, because a file held open without delete sharing cannot be deleted.
  DeleteFileA((state.programFolder + kLockFile).c_str());
}

}  // namespace

void RunBackupWindow(HWND owner, int32_t restoreAllowed) {
  if (state.open) return;
  state.open = true;
  state.restoreAllowed = restoreAllowed;
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);
  state.programFolder = ExeFolder();
  // Keeps the rule that the program folder ends in a backslash, so file names can be appended
  // directly.
  if (state.programFolder.empty() || state.programFolder.back() != '\\')
    state.programFolder += '\\';
  state.dataFolder = state.programFolder + "DATA\\";
  // The lock is taken before the window exists, because InitWindow reads nodesRunning when the
  // dialog is created.
  state.nodesRunning = !TakeLock();
  // Returns once the modal loop ends; only then is the lock released and the state cleared.
  winui::RunModal(WindowTemplate(), owner, WindowProc, 0);
  ReleaseLock();
  state.window = nullptr;
  state.open = false;
}

void SetBackupProgress(uint16_t percent) {
  if (percent > 100) percent = 100;
  // An unchanged percent returns early, which saves a repaint each time a pass reports the same
  // value.
  if (percent == state.lastPercent) return;
  state.lastPercent = percent;
  HWND bar = GetDlgItem(state.window, kBackupBarId);
  SendMessageA(bar, TBR_SETPOS, percent, 0);
  // Messages are pumped after each step so the bar repaints while the pass is still running.
  winui::PumpMessages();
  SendMessageA(bar, TBR_REFRESH, 0, 0);
  winui::PumpMessages();
}

}  // namespace safe

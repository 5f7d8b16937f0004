// The end-to-end automation library: processes, windows, controls, keys, message boxes and
// screenshots, all through the plain Win32 API from outside the program under test.
#include "tests/e2e/automation.h"

#include <commctrl.h>

#include <cstdio>
#include <cstring>

#include "tests/wine/controls/picture.h"

namespace e2e {

namespace {

// Drives the program under test from outside through plain Win32 calls. It starts the program in a
// temporary folder alongside its DLLs. It finds top-level windows and message boxes by enumerating
// all windows with a FindArgs record that the callbacks fill in. It reads and sets control text
// with window messages. Every wait polls a condition through WaitFor every 10 ms until it holds or
// the timeout passes, and key presses go through SendInput only once the target is in front,
// followed by a wait until it has repainted.
struct FindArgs {
  const std::string* caption;
  // 0 lets FindTopLevel match a window of any process; FindMessageBoxWindow always requires this
  // exact process.
  DWORD pid;
  // Must start null: the callbacks only set it on a match, so null afterwards means nothing was
  // found.
  HWND found;
  bool hiddenToo = false;  // message boxes: one not shown yet counts
};

BOOL CALLBACK FindTopLevel(HWND hwnd, LPARAM lp) {
  auto* args = reinterpret_cast<FindArgs*>(lp);
  // Returning TRUE goes on to the next window; FALSE stops the enumeration at the first match.
  if (!IsWindowVisible(hwnd)) return TRUE;
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (args->pid && pid != args->pid) return TRUE;
  if (GetText(hwnd) != *args->caption) return TRUE;
  args->found = hwnd;
  return FALSE;
}

BOOL CALLBACK FindMessageBoxWindow(HWND hwnd, LPARAM lp) {
  auto* args = reinterpret_cast<FindArgs*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  // "#32770" is the system dialog class, so only dialogs of the program's process are checked
  // further.
  if (pid != args->pid || ClassName(hwnd) != "#32770") return TRUE;
  if (!args->hiddenToo && !IsWindowVisible(hwnd)) return TRUE;
  // A message box's text is a static with id 0xFFFF; a dialog's group box may carry that id too.
  HWND text = GetDlgItem(hwnd, 0xFFFF);
  if (!text || ClassName(text) != "Static") return TRUE;
  args->found = hwnd;
  return FALSE;
}

void DeleteTree(const std::string& dir) {
  WIN32_FIND_DATAA fd;
  // dir must end with a backslash, since "*" and every name are appended to it directly.
  HANDLE h = FindFirstFileA((dir + "*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      std::string name = fd.cFileName;
      if (name == "." || name == "..") continue;
      std::string full = dir + name;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        DeleteTree(full + "\\");
      } else {
        // Clearing read-only lets DeleteFileA succeed; any failure is ignored and leaves
        // RemoveDirectoryA failing quietly.
        SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(full.c_str());
      }
    } while (FindNextFileA(h, &fd));
    FindClose(h);
  }
  RemoveDirectoryA(dir.c_str());
}

}  // namespace

std::string BinFolder() {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string s(path, n);
  // Keeps the trailing backslash, so callers append file names directly.
  return s.substr(0, s.find_last_of('\\') + 1);
}

TempFolder::TempFolder() {
  char base[MAX_PATH];
  GetTempPathA(MAX_PATH, base);
  // Counts every folder this process makes, so two made within one counter tick still differ.
  static int serial = 0;
  for (;;) {
    char name[MAX_PATH];
    // Wine reuses small process ids from run to run, so the clock makes names unique too.
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    snprintf(name, sizeof name, "%svorlan-e2e-%lu-%llx-%d\\", base, GetCurrentProcessId(),
             static_cast<unsigned long long>(now.QuadPart), ++serial);
    // Loops until a name is new; path_ ends with a backslash, which DeleteTree and App rely on.
    if (CreateDirectoryA(name, nullptr)) {
      path_ = name;
      return;
    }
  }
}

TempFolder::~TempFolder() { DeleteTree(path_); }

App::App(const std::string& exe, const std::string& folder) {
  std::string bin = BinFolder();
  // A folder that has the program already (a second copy started there) keeps it.
  if (!CopyFileA((bin + exe).c_str(), (folder + exe).c_str(), TRUE) &&
      GetLastError() != ERROR_FILE_EXISTS) {
    fprintf(stderr, "cannot copy %s to %s: error %lu\n", exe.c_str(), folder.c_str(),
            GetLastError());
  }
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((bin + "*.DLL").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      // TRUE refuses to overwrite, so a DLL already in the folder is kept.
      CopyFileA((bin + fd.cFileName).c_str(), (folder + fd.cFileName).c_str(), TRUE);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
  }
  std::string cmd = "\"" + folder + exe + "\"";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  // The working directory is the folder, so the program's relative paths resolve there; the
  // command line must be a writable buffer.
  if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si,
                      &pi_)) {
    fprintf(stderr, "cannot start %s: error %lu\n", cmd.c_str(), GetLastError());
    // Zeroed so Running, WaitExit and the destructor see no process and close no handles.
    pi_ = {};
  }
}

App::~App() {
  Kill();
  if (pi_.hProcess) CloseHandle(pi_.hProcess);
  if (pi_.hThread) CloseHandle(pi_.hThread);
}

bool App::Running() const {
  return pi_.hProcess && WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT;
}

DWORD App::WaitExit(DWORD timeoutMs) {
  // STILL_ACTIVE stands for no process and for a timeout alike.
  if (!pi_.hProcess) return STILL_ACTIVE;
  if (WaitForSingleObject(pi_.hProcess, timeoutMs) != WAIT_OBJECT_0) return STILL_ACTIVE;
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(pi_.hProcess, &code);
  return code;
}

void App::Kill() {
  if (Running()) {
    TerminateProcess(pi_.hProcess, 1);
    // Waits up to 5 s for the process to end before returning.
    WaitForSingleObject(pi_.hProcess, 5000);
  }
}

bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    // The condition is checked before the time is, so even a zero timeout checks it once.
    if (done()) return true;
    // Unsigned subtraction keeps the elapsed time right across a GetTickCount wrap.
    if (GetTickCount() - start >= timeoutMs) return false;
    Sleep(10);
  }
}

HWND WaitWindow(const std::string& caption, DWORD pid, DWORD timeoutMs) {
  FindArgs args{&caption, pid, nullptr};
  WaitFor(
      [&args] {
        EnumWindows(FindTopLevel, reinterpret_cast<LPARAM>(&args));
        return args.found != nullptr;
      },
      timeoutMs);
  return args.found;
}

bool WaitGone(HWND hwnd, DWORD timeoutMs) {
  return WaitFor([hwnd] { return !IsWindow(hwnd); }, timeoutMs);
}

namespace {

bool HasUpdateRegion(HWND hwnd) { return GetUpdateRect(hwnd, nullptr, FALSE) != FALSE; }

BOOL CALLBACK FindUnpainted(HWND child, LPARAM lp) {
  // Any child with a pending paint stops the enumeration and marks the window unpainted.
  if (!HasUpdateRegion(child)) return TRUE;
  *reinterpret_cast<bool*>(lp) = true;
  return FALSE;
}

}  // namespace

bool WaitRepainted(HWND window, DWORD timeoutMs) {
  // Invalidating the window and all its children makes the wait cover a full repaint after the
  // last input.
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  return WaitPainted(window, timeoutMs);
}

bool WaitPainted(HWND window, DWORD timeoutMs) {
  bool painted = false;
  WaitFor(
      [window, &painted] {
        // A closed or hidden window ends the wait early, but the result below is then false.
        if (!IsWindow(window) || !IsWindowVisible(window)) return true;
        bool unpainted = HasUpdateRegion(window);
        if (!unpainted)
          EnumChildWindows(window, FindUnpainted, reinterpret_cast<LPARAM>(&unpainted));
        painted = !unpainted;
        return painted;
      },
      timeoutMs);
  return painted && IsWindow(window) && IsWindowVisible(window);
}

std::string GetText(HWND hwnd) {
  // WM_GETTEXT converts correctly across processes; the length is asked for first.
  LRESULT n = SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0);
  // One extra byte for the terminating zero; the resize keeps only what WM_GETTEXT copied.
  std::string s(static_cast<size_t>(n) + 1, '\0');
  n = SendMessageA(hwnd, WM_GETTEXT, s.size(), reinterpret_cast<LPARAM>(s.data()));
  s.resize(static_cast<size_t>(n));
  return s;
}

void SetText(HWND hwnd, const std::string& text) {
  SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

HWND Control(HWND dialog, int id) { return GetDlgItem(dialog, id); }

std::string ControlText(HWND dialog, int id) { return GetText(Control(dialog, id)); }

std::string ClassName(HWND hwnd) {
  char name[256] = "";
  GetClassNameA(hwnd, name, sizeof name);
  return name;
}

// Posted rather than sent, so the test is not blocked while the command shows a modal box.
void PostCommand(HWND window, int id) { PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

void Click(HWND button) { PostMessageA(button, BM_CLICK, 0, 0); }

std::string ListCellText(HWND list, int row, int column) {
  DWORD pid = 0;
  GetWindowThreadProcessId(list, &pid);
  HANDLE process =
      OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (!process) return "<no access>";
  constexpr size_t kTextSize = 512;
  char* remote = static_cast<char*>(VirtualAllocEx(process, nullptr, sizeof(LVITEMA) + kTextSize,
                                                   MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  std::string text = "<no access>";
  if (remote) {
    LVITEMA item = {};
    item.mask = LVIF_TEXT;
    item.iSubItem = column;
    // The text buffer lies right after the item in the block allocated in the list's process,
    // because the list writes through this pointer in its own address space.
    item.pszText = remote + sizeof(LVITEMA);
    item.cchTextMax = kTextSize;
    char buffer[kTextSize] = "";
    if (WriteProcessMemory(process, remote, &item, sizeof item, nullptr)) {
      SendMessageA(list, LVM_GETITEMTEXTA, WPARAM(row), reinterpret_cast<LPARAM>(remote));
      if (ReadProcessMemory(process, item.pszText, buffer, kTextSize, nullptr)) {
        // strnlen bounds the copy when the list wrote no terminator.
        text.assign(buffer, strnlen(buffer, kTextSize));
      }
    }
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  }
  CloseHandle(process);
  return text;
}

void ClickColumnHead(HWND list, int column) {
  HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
  int x = 0;
  // x is the widths of the earlier columns plus half this one's: widths 100 and 80 with column 1
  // give 100 + 40 = 140.
  for (int c = 0; c < column; ++c) x += int(SendMessageA(list, LVM_GETCOLUMNWIDTH, c, 0));
  x += int(SendMessageA(list, LVM_GETCOLUMNWIDTH, column, 0)) / 2;
  RECT r;
  GetClientRect(header, &r);
  const LPARAM at = MAKELPARAM(x, r.bottom / 2);
  // A posted press and release at the middle of the header's height, without moving the real
  // mouse.
  PostMessageA(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageA(header, WM_LBUTTONUP, 0, at);
}

bool SendKeys(HWND target, WORD vk, std::vector<WORD> modifiers) {
  const bool inFront = WaitFor(
      [target] {
        if (GetForegroundWindow() == target) return true;
        // Retried every 10 ms for up to 5 s, as the system may refuse a foreground change.
        SetForegroundWindow(target);
        return false;
      },
      5000);
  if (!inFront) {
    HWND front = GetForegroundWindow();
    fprintf(stderr, "keys not sent: the window in front is \"%s\" (%s), not \"%s\"\n",
            GetText(front).c_str(), ClassName(front).c_str(), GetText(target).c_str());
    return false;
  }
  std::vector<INPUT> in;
  auto key = [&in](WORD k, bool up) {
    INPUT i{};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = k;
    i.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    in.push_back(i);
  };
  for (WORD m : modifiers) key(m, false);
  key(vk, false);
  key(vk, true);
  // Modifiers are pressed in order and released in reverse, as a person holds them.
  for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) key(*it, true);
  SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
  WaitRepainted(target);
  return true;
}

HWND WaitFileDialog(const std::string& caption, DWORD pid, DWORD timeoutMs) {
  HWND dialog = WaitWindow(caption, pid, timeoutMs);
  // The dialog appears before its file-name box exists, so both the box and a full repaint are
  // awaited before it is returned.
  if (!dialog ||
      !WaitFor([dialog] { return Control(dialog, kFileNameBox) != nullptr; }, timeoutMs) ||
      !WaitRepainted(dialog, timeoutMs)) {
    return nullptr;
  }
  return dialog;
}

void AnswerFileDialog(HWND dialog, const std::string& name) {
  if (name.empty()) {
    // An empty name cancels the dialog.
    Click(Control(dialog, IDCANCEL));
  } else {
    SetText(Control(dialog, kFileNameBox), name);
    Click(Control(dialog, IDOK));
  }
}

MessageBoxInfo WaitMessageBox(DWORD pid, DWORD timeoutMs) {
  MessageBoxInfo info;
  std::string none;
  FindArgs args{&none, pid, nullptr};
  if (!WaitFor(
          [&args] {
            EnumWindows(FindMessageBoxWindow, reinterpret_cast<LPARAM>(&args));
            return args.found != nullptr;
          },
          timeoutMs)) {
    return info;
  }
  info.hwnd = args.found;
  info.caption = GetText(args.found);
  info.text = GetText(GetDlgItem(args.found, 0xFFFF));
  // The icon static; a box without an icon keeps it, empty.
  HWND icon = GetDlgItem(args.found, 1088);
  // True only when the icon static exists and has an icon set.
  info.hasIcon = icon != nullptr && SendMessageA(icon, STM_GETICON, 0, 0) != 0;
  return info;
}

bool HasMessageBox(DWORD pid) {
  std::string none;
  // hiddenToo counts a box that is not yet shown, so a box still opening is reported.
  FindArgs args{&none, pid, nullptr, true};
  EnumWindows(FindMessageBoxWindow, reinterpret_cast<LPARAM>(&args));
  return args.found != nullptr;
}

void Answer(const MessageBoxInfo& box, int buttonId) {
  // Carries the button's handle, as a real click's notification does.
  PostMessageA(box.hwnd, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(box.hwnd, buttonId)));
}

bool Screenshot(HWND hwnd, const std::string& name) {
  if (!IsWindow(hwnd)) return false;
  const std::string dir = ScreenshotDir();
  // Failure because the directory already exists is ignored.
  CreateDirectoryA(dir.c_str(), nullptr);
  return SavePng(CaptureWindow(hwnd), dir + "\\" + name + ".png");
}

}  // namespace e2e

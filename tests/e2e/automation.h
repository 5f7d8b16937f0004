// A small automation library for the end-to-end tests: it starts our programs in a fresh
// program folder and drives their windows from outside, as a user's actions would.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace e2e {

// Folder of the test program, ending in a backslash; the built binaries sit there.
std::string BinFolder();

// A fresh, empty temporary folder (deleted with its contents by the destructor).
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return path_; }  // ends in a backslash
  std::string File(const std::string& name) const { return path_ + name; }

 private:
  std::string path_;
};

// A program started in a program folder. The destructor ends it if it still runs.
class App {
 public:
  // Copies `exe` and every DLL of the bin folder into `folder`, then starts it there.
  App(const std::string& exe, const std::string& folder);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  bool Running() const;
  DWORD Pid() const { return pi_.dwProcessId; }
  // Waits for the process to end; returns its exit code, or STILL_ACTIVE on time-out.
  DWORD WaitExit(DWORD timeoutMs = 15000);
  void Kill();

 private:
  PROCESS_INFORMATION pi_{};
};

// Asks `done` again and again until it holds or `timeoutMs` has passed; true when it held.
bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs);

// Waits for a visible top-level window of process `pid` (0: any) with exactly this caption.
HWND WaitWindow(const std::string& caption, DWORD pid = 0, DWORD timeoutMs = 15000);
// Waits until `hwnd` is gone.
bool WaitGone(HWND hwnd, DWORD timeoutMs = 15000);

// Has `window` and its children repaint and waits until they have. A thread paints only when
// no input and no posted message waits for it, so by then everything queued for it earlier -
// commands, clicks, keys - has been handled, and a text just set is on the screen. Returns
// false when the window went away or was hidden instead, or after `timeoutMs`.
bool WaitRepainted(HWND window, DWORD timeoutMs = 15000);
// Waits until what `window` and its children have marked for drawing is drawn, asking for
// nothing more: a part the program forgot to mark keeps its old pixels.
bool WaitPainted(HWND window, DWORD timeoutMs = 15000);

std::string GetText(HWND hwnd);
void SetText(HWND hwnd, const std::string& text);
HWND Control(HWND dialog, int id);
std::string ControlText(HWND dialog, int id);
std::string ClassName(HWND hwnd);

// The text of a report list view's cell in another process. The list view takes a pointer to
// its item record, so the record and the text's buffer are placed in that process's memory.
std::string ListCellText(HWND list, int row, int column);
// Clicks the head of a report list view's column with the left button (posted to its header,
// at the head's middle); does not wait for the click to be handled.
void ClickColumnHead(HWND list, int column);

// Posts a command as a menu item or accelerator would (never waits for it to be handled).
void PostCommand(HWND window, int id);
// Posts a button click (BM_CLICK) without waiting for it.
void Click(HWND button);
// Presses and releases a key with the given modifiers held (VK_CONTROL, VK_SHIFT, VK_MENU) as
// real keyboard input, which goes to the foreground window: `target` is brought forward first.
// Returns once the target's thread has handled the keys (or the target went away meanwhile).
// False, with nothing pressed, when `target` did not become the foreground window.
[[nodiscard]] bool SendKeys(HWND target, WORD vk, std::vector<WORD> modifiers = {});

// The system's Open or Save As dialog of process `pid` with this caption, once its file name box
// is there and drawn (the dialog fills itself in after it shows); null when it did not come.
HWND WaitFileDialog(const std::string& caption, DWORD pid, DWORD timeoutMs = 10000);
// Types `name` into the file dialog's name box and presses its Open or Save button, or presses
// Cancel when `name` is empty. Does not wait for the dialog to close.
void AnswerFileDialog(HWND dialog, const std::string& name);
// The file dialog's name box.
inline constexpr int kFileNameBox = 1148;

// A message box of process `pid`: its caption, text and buttons.
struct MessageBoxInfo {
  HWND hwnd = nullptr;
  std::string caption;
  std::string text;
  bool hasIcon = false;
};
MessageBoxInfo WaitMessageBox(DWORD pid, DWORD timeoutMs = 15000);
// True when process `pid` has a message box, shown or about to be shown.
bool HasMessageBox(DWORD pid);
// Presses one of a message box's buttons by id (IDOK, IDYES, IDNO, ...).
void Answer(const MessageBoxInfo& box, int buttonId);

// Saves a picture of the top-level window (frame and caption included) as
// build/<preset>/screenshots/<name>.png.
bool Screenshot(HWND hwnd, const std::string& name);

}  // namespace e2e

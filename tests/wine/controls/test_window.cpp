// Parent window, message pump and input injection for the control tests.
#include "test_window.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

constexpr char kParentClass[] = "VorlanTestParent";

// Every input this file sends carries a serial number in its extra information, so the pump
// can tell when the thread has taken it from the queue.
ULONG_PTR lastInputSent = 0;
ULONG_PTR lastInputTaken = 0;
// Screen point of the last pointer move the pump took.
POINT lastMoveTaken{-1, -1};

void Note(const MSG& m) {
  const bool key = m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST;
  const bool mouse = m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST;
  if (key || mouse) {
    if (const auto info = static_cast<ULONG_PTR>(GetMessageExtraInfo())) lastInputTaken = info;
  }
  if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) lastMoveTaken = m.pt;
}

}  // namespace

TestParent::TestParent(int width, int height) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  if (!GetClassInfoExA(instance, kParentClass, &wc)) {
    wc = WNDCLASSEXA{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = Proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = kParentClass;
    RegisterClassExA(&wc);
  }
  hwnd_ = CreateWindowExA(WS_EX_CONTROLPARENT, kParentClass, "Round buttons",
                          WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 40, 40, width, height, nullptr,
                          nullptr, instance, this);
  // Keys go to the foreground window: the tests type into this one.
  const bool inFront = PumpUntil([this] {
    if (GetForegroundWindow() == hwnd_) return true;
    SetForegroundWindow(hwnd_);
    return false;
  });
  if (!inFront) ADD_FAILURE() << "the test window did not come to the front";
}

TestParent::~TestParent() {
  DestroyWindow(hwnd_);
  Pump();
}

int TestParent::Clicks(int id) const {
  auto it = clicks_.find(id);
  return it == clicks_.end() ? 0 : it->second;
}

LRESULT CALLBACK TestParent::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  auto* self = reinterpret_cast<TestParent*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (msg == WM_COMMAND && HIWORD(wParam) == 0 && lParam != 0 && self) {
    ++self->clicks_[LOWORD(wParam)];
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

void Pump() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    Note(m);
    HWND top = GetForegroundWindow();
    if (top && IsDialogMessageA(top, &m)) continue;
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    Pump();
    if (done()) return true;
    const DWORD spent = GetTickCount() - start;
    if (spent >= timeoutMs) return false;
    // Wakes for the next message; what is not a message (the pointer) is asked again soon.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, std::min<DWORD>(timeoutMs - spent, 20),
                              QS_ALLINPUT);
  }
}

namespace {

// Sends one input and returns its serial number.
ULONG_PTR Send(INPUT in) {
  const ULONG_PTR serial = ++lastInputSent;
  (in.type == INPUT_MOUSE ? in.mi.dwExtraInfo : in.ki.dwExtraInfo) = serial;
  SendInput(1, &in, sizeof in);
  return serial;
}

// Pumps until the input with this serial number has been taken and handled.
void AwaitInput(ULONG_PTR serial, const char* what) {
  if (!PumpUntil([serial] { return lastInputTaken >= serial; })) {
    ADD_FAILURE() << what << " never reached the test window";
  }
}

ULONG_PTR SendMouse(DWORD flags, int screenX = 0, int screenY = 0) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  if (flags & MOUSEEVENTF_MOVE) {
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    in.mi.dx = MulDiv(screenX, 65535, w - 1);
    in.mi.dy = MulDiv(screenY, 65535, h - 1);
    flags |= MOUSEEVENTF_ABSOLUTE;
  }
  in.mi.dwFlags = flags;
  return Send(in);
}

bool OverThisThread(POINT p) {
  HWND under = WindowFromPoint(p);
  return under && GetWindowThreadProcessId(under, nullptr) == GetCurrentThreadId();
}

// A move over one of our windows is waited for as the pointer message at that point; one
// elsewhere as the pointer position.
void MoveToScreen(POINT p) {
  for (int round = 0; round < 2; ++round) {
    SetCursorPos(p.x, p.y);
    SendMouse(MOUSEEVENTF_MOVE, p.x, p.y);
    const bool arrived = PumpUntil([p] {
      if (!OverThisThread(p)) {
        POINT now;
        return GetCursorPos(&now) && now.x == p.x && now.y == p.y;
      }
      return lastMoveTaken.x == p.x && lastMoveTaken.y == p.y;
    });
    if (!arrived) ADD_FAILURE() << "the pointer did not get to " << p.x << "," << p.y;
  }
}

void SendKey(WORD vk, DWORD flags) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = flags;
  AwaitInput(Send(in), "a key");
}

}  // namespace

void MoveTo(HWND hwnd, int x, int y) {
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  MoveToScreen(p);
}

void MoveAway() {
  MoveToScreen(POINT{GetSystemMetrics(SM_CXSCREEN) - 5, GetSystemMetrics(SM_CYSCREEN) - 5});
}

void LeftDown() { AwaitInput(SendMouse(MOUSEEVENTF_LEFTDOWN), "a button press"); }

void LeftUp() { AwaitInput(SendMouse(MOUSEEVENTF_LEFTUP), "a button release"); }

void ClickAt(HWND hwnd, int x, int y) {
  MoveTo(hwnd, x, y);
  LeftDown();
  LeftUp();
}

void KeyDown(WORD vk) { SendKey(vk, 0); }
void KeyUp(WORD vk) { SendKey(vk, KEYEVENTF_KEYUP); }

void PressKey(WORD vk) {
  KeyDown(vk);
  KeyUp(vk);
}

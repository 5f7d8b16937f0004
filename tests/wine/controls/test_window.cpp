// Parent window, message pump and input injection for the control tests.
#include "test_window.h"

namespace {
constexpr char kParentClass[] = "VorlanTestParent";
}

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
  SetForegroundWindow(hwnd_);
  Pump(100);
}

TestParent::~TestParent() {
  DestroyWindow(hwnd_);
  Pump(20);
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

void Pump(int ms) {
  const DWORD end = GetTickCount() + static_cast<DWORD>(ms);
  do {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      HWND top = GetForegroundWindow();
      if (top && IsDialogMessageA(top, &m)) continue;
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    Sleep(5);
  } while (static_cast<int>(end - GetTickCount()) > 0);
}

namespace {

void SendMouse(DWORD flags, int screenX = 0, int screenY = 0) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  if (flags & MOUSEEVENTF_MOVE) {
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    in.mi.dx = MulDiv(screenX, 65535, w - 1);
    in.mi.dy = MulDiv(screenY, 65535, h - 1);
    flags |= MOUSEEVENTF_ABSOLUTE;
  }
  in.mi.dwFlags = flags;
  SendInput(1, &in, sizeof in);
}

void MoveToScreen(POINT p) {
  for (int round = 0; round < 2; ++round) {
    SetCursorPos(p.x, p.y);
    SendMouse(MOUSEEVENTF_MOVE, p.x, p.y);
    Pump(40);
  }
}

void SendKey(WORD vk, DWORD flags) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = flags;
  SendInput(1, &in, sizeof in);
  Pump(40);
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

void LeftDown() {
  SendMouse(MOUSEEVENTF_LEFTDOWN);
  Pump(40);
}

void LeftUp() {
  SendMouse(MOUSEEVENTF_LEFTUP);
  Pump(40);
}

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

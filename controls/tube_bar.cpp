// The TUBEBAR3D window procedure: class registration, creation and destruction, and the
// dispatch of painting and the property messages, which live beside it.
#include "controls/tube_bar.h"

#include <new>

#include "controls/tube_bar_state.h"
#include "winui/dialog_units.h"

using namespace tubebar::detail;

namespace {

// Returning -1 fails window creation when the state cannot be allocated; the brush starts from the
// state's default background colour.
LRESULT OnCreate(HWND hwnd) {
  auto* s = new (std::nothrow) ProgressBarState{};
  if (!s) return -1;
  s->backgroundBrush = CreateSolidBrush(s->backgroundColour);
  SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(s));
  return 0;
}

// The extra bytes are cleared before the delete, so messages arriving after WM_DESTROY find no
// state and go to DefWindowProcA.
void OnDestroy(HWND hwnd, ProgressBarState* s) {
  ReleaseSurfaces(s);
  if (s->textFont) DeleteObject(s->textFont);
  if (s->backgroundBrush) DeleteObject(s->backgroundBrush);
  if (s->palette) DeleteObject(s->palette);
  SetWindowLongPtrA(hwnd, 0, 0);
  delete s;
}

LRESULT CALLBACK TubeBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // WM_CREATE is taken before StateOf because the state does not exist until OnCreate stores it.
  if (msg == WM_CREATE) {
    if (OnCreate(hwnd) != 0) return -1;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  ProgressBarState* s = StateOf(hwnd);
  if (!s) return DefWindowProcA(hwnd, msg, wParam, lParam);
  switch (msg) {
    // No erase: the paint copies the whole client from the off-screen surface, so there is nothing
    // to clear first.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return OnPaint(hwnd, s);
    case WM_PRINTCLIENT: PaintTo(hwnd, s, reinterpret_cast<HDC>(wParam)); return 0;
    case WM_DESTROY: OnDestroy(hwnd, s); return DefWindowProcA(hwnd, msg, wParam, lParam);
    default:
      // Messages from WM_USER up that OnProperty leaves unhandled fall through to DefWindowProcA.
      if (msg >= WM_USER) {
        bool handled = false;
        const LRESULT r = OnProperty(hwnd, s, msg, wParam, lParam, handled);
        if (handled) return r;
      }
      break;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

bool RegisterTubeBarClass(HINSTANCE instance) {
  WNDCLASSEXA existing{};
  existing.cbSize = sizeof existing;
  // A class already registered in this module counts as success, so repeated creation registers it
  // only once.
  if (GetClassInfoExA(instance, kTubeBarClass, &existing)) return true;
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = TubeBarProc;
  // The extra bytes hold the state pointer, so they are pointer-sized (8 bytes on x64).
  wc.cbWndExtra = sizeof(LONG_PTR);
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = kTubeBarClass;
  return RegisterClassExA(&wc) != 0;
}

HWND CreateProgressBar3D(HWND parent, int id, const char* text, int x, int y, int width, int height,
                         DWORD style, DWORD exStyle, bool asDialogControl) {
  auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(parent, GWLP_HINSTANCE));
  if (!RegisterTubeBarClass(instance)) return nullptr;
  // Converts the four values in place from dialog units to pixels.
  if (asDialogControl) winui::DialogUnitsToPixels(parent, x, y, width, height);
  HWND bar = CreateWindowExA(exStyle, kTubeBarClass, "", style, x, y, width, height, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  // The window is created untitled; a non-empty text is set afterwards.
  if (bar && text && *text) SetWindowTextA(bar, text);
  return bar;
}

// The ROUNDBTN window procedure: class registration, creation and destruction, mouse and
// keyboard handling and the hover timer. Painting and the property messages live beside it.
#include "controls/round_button.h"

#include <new>

#include "controls/round_button_state.h"
#include "winui/dialog_units.h"

using namespace roundbtn::detail;

namespace {

// Every 10 ms the hover timer checks whether the pointer has left the button's shape.
constexpr int kHoverPeriodMs = 10;
// Returned for Enter so the dialog manager passes the key to the button instead of pressing the
// dialog's default button.
constexpr UINT kDlgCodeWantMessage = DLGC_WANTMESSAGE;  // 4

bool IsInert(const RoundButtonState* s) { return roundbtn::IsInert(s->frameStyle, s->interactive); }

// The hover timer is identified by the button's id.
UINT_PTR TimerId(const RoundButtonState* s) {
  // Going through unsigned keeps a negative id from sign-extending on 64-bit builds; SetTimer,
  // KillTimer and the WM_TIMER check all use this one value, so they agree.
  return static_cast<UINT_PTR>(static_cast<unsigned>(s->id));
}

// ---- small helpers ------------------------------------------------------------------------

bool PointInButton(const RoundButtonState* s, POINT client) {
  // Hit test against the button's region, not its rectangle; with no region yet, no point counts
  // as inside.
  return s->region && PtInRegion(s->region, client.x, client.y);
}

// For the timer and WM_SETCURSOR, which carry no pointer position, so the current cursor is read
// instead.
bool CursorInButton(const RoundButtonState* s) {
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(s->window, &p);
  return PointInButton(s, p);
}

// The casts to short keep coordinates left of or above the client area negative while the mouse is
// captured, e.g. 0xFFFB becomes -5.
POINT PointOf(LPARAM lParam) {
  return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

// Looks as the handlers set them: 0 plain, 1 hover, 2 pressed. Repainting only on a change stops
// every mouse move from redrawing.
void SetLook(RoundButtonState* s, int look) {
  if (s->look == look) return;
  s->look = look;
  Repaint(s);
}

// `toggled` is flipped before the parent is told, so its handler reads the new state; the
// notification code 0 is BN_CLICKED.
void Click(RoundButtonState* s) {
  s->toggled = ~s->toggled;
  SendMessageA(s->parent, WM_COMMAND, MAKEWPARAM(s->id, 0), reinterpret_cast<LPARAM>(s->window));
}

// ---- lifecycle ----------------------------------------------------------------------------

LRESULT OnCreate(HWND hwnd, const CREATESTRUCTA* cs) {
  // Returning -1 from WM_CREATE makes CreateWindowExA fail and return null.
  auto* s = new (std::nothrow) RoundButtonState{};
  if (!s) return -1;
  s->window = hwnd;
  s->id = static_cast<int>(reinterpret_cast<INT_PTR>(cs->hMenu));
  s->instance = cs->hInstance;
  s->parent = cs->hwndParent;
  s->cursor = LoadCursorA(nullptr, IDC_ARROW);
  s->faceColour = roundbtn::LighterFace(GetSysColor(COLOR_BTNFACE));
  s->textColour = s->pressedTextColour = s->hotTextColour = GetSysColor(COLOR_WINDOWTEXT);
  // The state must be in place before RDB_SETCORNER, which this same procedure handles through the
  // state.
  SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(s));
  SendMessageA(hwnd, RDB_SETCORNER, kDefaultCorner, 0);
  return 0;
}

void OnDestroy(HWND hwnd, RoundButtonState* s) {
  if (s->hoverTimer) KillTimer(hwnd, TimerId(s));
  if (s->palette) DeleteObject(s->palette);
  if (s->faceBrush) DeleteObject(s->faceBrush);
  if (s->region) DeleteObject(s->region);
  ReleaseImage(s->image, s->imageType);
  ReleaseImage(s->hotImage, s->imageType);
  ReleaseImage(s->pressedImage, s->imageType);
  ReleaseImage(s->disabledImage, s->imageType);
  // The slot is cleared before the delete so the window never holds a freed pointer.
  SetWindowLongPtrA(hwnd, 0, 0);
  delete s;
}

void OnSetFocus(RoundButtonState* s) {
  s->look = 0;
  // An inert button passes focus on to the next tab stop, or to the previous one while Shift is
  // down (Shift+Tab), unless it is the only one.
  if (IsInert(s)) {
    const bool backwards = GetKeyState(VK_SHIFT) < 0;
    HWND next = GetNextDlgTabItem(s->parent, s->window, backwards);
    if (next && next != s->window) SetFocus(next);
  }
  Repaint(s);
}

// ---- mouse and keyboard -------------------------------------------------------------------

void StartHoverTimer(RoundButtonState* s) {
  // At most one timer per button, and only for frame style 0, the only style that shows the hover
  // look.
  if (s->hoverTimer == 0 && s->frameStyle == 0) {
    s->hoverTimer = SetTimer(s->window, TimerId(s), kHoverPeriodMs, nullptr);
  }
}

// The pointer's position comes with each mouse message; the hit test uses it rather than the
// cursor position read later, so a press or release is judged where it happened.
LRESULT OnLButtonDown(RoundButtonState* s, WPARAM wParam, LPARAM lParam) {
  if (!PointInButton(s, PointOf(lParam)))
    return DefWindowProcA(s->window, WM_LBUTTONDOWN, wParam, lParam);
  // Capture is taken even for an inert button, so the release comes back here.
  SetCapture(s->window);
  if (IsInert(s)) return 0;
  // While Space holds the button down, the mouse is left to the default handling.
  if (s->pressMode == 2) return DefWindowProcA(s->window, WM_LBUTTONDOWN, wParam, lParam);
  s->pressMode = 1;
  if ((s->frameStyle == 0 || s->interactive == 1) && GetFocus() != s->window) SetFocus(s->window);
  s->look = 2;
  Repaint(s);
  return 0;
}

LRESULT OnMouseMove(RoundButtonState* s, WPARAM wParam, LPARAM lParam) {
  const bool inside = PointInButton(s, PointOf(lParam));
  if (IsInert(s)) {
    if (inside) SetCursor(s->cursor);
    return 0;
  }
  if (s->pressMode == 2) return DefWindowProcA(s->window, WM_MOUSEMOVE, wParam, lParam);
  if (inside) {
    if (GetCursor() != s->cursor) SetCursor(s->cursor);
    StartHoverTimer(s);
    // Dragging back inside while pressed shows the pressed look again.
    SetLook(s, s->pressMode != 0 ? 2 : (s->frameStyle == 0 ? 1 : 0));
  } else {
    if (GetCursor() == s->cursor) SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    SetLook(s, 0);
  }
  return 0;
}

// With no leave notification handled, this tick is how the button learns that the pointer has
// gone: it stops the timer and drops the hover look.
void OnHoverTick(RoundButtonState* s) {
  if (CursorInButton(s)) return;
  KillTimer(s->window, TimerId(s));
  s->hoverTimer = 0;
  s->look = 0;
  Repaint(s);
}

LRESULT OnLButtonUp(RoundButtonState* s, LPARAM lParam) {
  ReleaseCapture();
  if (IsInert(s) || s->pressMode == 0) return 0;
  // A nonzero look means the pointer was still inside at the last move. For example: press (look
  // 2), move out (look 0), release, and no click is sent.
  const int lookBefore = s->look;
  s->pressMode = 0;
  if (PointInButton(s, PointOf(lParam))) {
    s->look = s->frameStyle == 0 ? 1 : 0;
    StartHoverTimer(s);  // the hot look must end when the pointer leaves
  } else {
    s->look = 0;
  }
  Repaint(s);
  // The click follows the repaint, so the button already shows released while the parent handles
  // the command.
  if (lookBefore != 0 && IsWindowEnabled(s->window)) Click(s);
  return 0;
}

LRESULT OnKeyDown(RoundButtonState* s, WPARAM key, LPARAM lParam) {
  // A held Space's auto-repeat arrives with pressMode 2 and goes to the default handling, so it
  // never re-presses.
  if (s->pressMode != 0) return DefWindowProcA(s->window, WM_KEYDOWN, key, lParam);
  // Enter clicks at once; Space only presses, and the click comes when a key is released.
  if (key == VK_RETURN) {
    Click(s);
  } else if (key == VK_SPACE) {
    s->look = 2;
    s->pressMode = 2;
    Repaint(s);
  }
  return 0;
}

LRESULT OnKeyUp(RoundButtonState* s, WPARAM key, LPARAM lParam) {
  // Any key's release ends a Space press; if focus was lost meanwhile, the look is already 0 and
  // no click is sent.
  if (s->pressMode != 2) return DefWindowProcA(s->window, WM_KEYUP, key, lParam);
  s->pressMode = 0;
  if (s->look != 0) {
    s->look = 0;
    Repaint(s);
    if (IsWindowEnabled(s->window)) Click(s);
  }
  s->look = 0;
  Repaint(s);
  return 0;
}

bool OnSetCursor(RoundButtonState* s) {
  if (!CursorInButton(s)) return false;
  SetCursor(s->cursor);
  return true;
}

LRESULT CALLBACK RoundButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CREATE) return OnCreate(hwnd, reinterpret_cast<const CREATESTRUCTA*>(lParam));
  RoundButtonState* s = StateOf(hwnd);
  // Messages before WM_CREATE or after WM_DESTROY find no state.
  if (!s) return DefWindowProcA(hwnd, msg, wParam, lParam);

  switch (msg) {
    case WM_SIZE:
      FillSystemFace(hwnd);
      // The region follows the new size, because the class repaints the whole window on any
      // resize.
      RebuildRegion(s);
      return 0;
    case WM_SETFONT:
      // A null font handle leaves the current font in place.
      if (wParam) {
        s->font = reinterpret_cast<HFONT>(wParam);
        RepaintIf(s, lParam);
      }
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_ENABLE: Repaint(s); return 0;
    // Nothing is erased; painting covers the whole face, which avoids flicker.
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE:
      if (wParam == VK_RETURN) return kDlgCodeWantMessage;
      break;
    case WM_COMMAND: SendMessageA(s->parent, WM_COMMAND, wParam, lParam); break;
    case WM_SETFOCUS: OnSetFocus(s); return 0;
    case WM_KILLFOCUS:
      s->look = 0;
      s->pressMode = 0;
      Repaint(s);
      return 0;
    case WM_PAINT: return OnPaint(s);
    case WM_PRINTCLIENT: PaintTo(s, reinterpret_cast<HDC>(wParam)); return 0;
    case WM_SETCURSOR:
      if (LOWORD(lParam) == HTCLIENT && OnSetCursor(s)) return TRUE;
      break;
    case WM_LBUTTONDOWN: return OnLButtonDown(s, wParam, lParam);
    case WM_MOUSEMOVE: return OnMouseMove(s, wParam, lParam);
    case WM_LBUTTONUP: return OnLButtonUp(s, lParam);
    case WM_TIMER:
      if (s->hoverTimer && wParam == TimerId(s)) OnHoverTick(s);
      return 0;
    case WM_KEYDOWN: return OnKeyDown(s, wParam, lParam);
    case WM_KEYUP: return OnKeyUp(s, wParam, lParam);
    case BM_SETIMAGE: return OnSetImage(s, wParam, lParam);
    case WM_DESTROY: OnDestroy(hwnd, s); return 0;
    default:
      // Property messages in the WM_USER range go to OnProperty; those it does not handle fall
      // through to DefWindowProcA.
      if (msg >= WM_USER) {
        bool handled = false;
        LRESULT r = OnProperty(s, msg, wParam, lParam, handled);
        if (handled) return r;
      }
      break;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

bool RegisterRoundButtonClass(HINSTANCE instance) {
  WNDCLASSEXA existing{};
  existing.cbSize = sizeof existing;
  // Registration happens once per module instance; later calls find the class and succeed.
  if (GetClassInfoExA(instance, kRoundButtonClass, &existing)) return true;
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = RoundButtonProc;
  // The extra bytes hold the state pointer, so they are pointer-sized: the 4 bytes of a
  // 32-bit build would cut a 64-bit pointer in half.
  wc.cbWndExtra = sizeof(LONG_PTR);
  wc.hInstance = instance;
  wc.lpszClassName = kRoundButtonClass;
  return RegisterClassExA(&wc) != 0;
}

HWND CreateRoundButton(HWND parent, int id, const char* caption, int x, int y, int width,
                       int height, DWORD style, DWORD exStyle, bool asDialogControl) {
  // The class is registered in, and the button created for, the parent's module.
  auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(parent, GWLP_HINSTANCE));
  if (!RegisterRoundButtonClass(instance)) return nullptr;
  if (asDialogControl) winui::DialogUnitsToPixels(parent, x, y, width, height);
  HWND button =
      CreateWindowExA(exStyle, kRoundButtonClass, caption, style | WS_CHILD, x, y, width, height,
                      parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  if (button && asDialogControl) {
    // The new button takes the parent's font without a redraw, since it has not been drawn yet.
    if (auto font = static_cast<WPARAM>(SendMessageA(parent, WM_GETFONT, 0, 0))) {
      SendMessageA(button, WM_SETFONT, font, FALSE);
    }
  }
  return button;
}

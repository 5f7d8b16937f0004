// The ROUNDBTN window procedure: state record, class registration, creation, the property
// messages, mouse and keyboard handling, the hover timer and the double-buffered paint.
#include "controls/round_button.h"

#include <cstring>
#include <new>

#include "controls/round_button_geometry.h"

using roundbtn::Frame;
using roundbtn::Margins;

namespace {

constexpr int kHoverPeriodMs = 10;
constexpr int kDefaultCorner = 20;
constexpr int kDefaultImageSize = 16;
constexpr UINT kDefaultTextFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;  // 0x25
constexpr int kMaxCaption = 1023;
constexpr int kSwatchCount = 4;
constexpr UINT kDlgCodeWantMessage = DLGC_WANTMESSAGE;  // 4

// One per window, kept in the window's extra bytes.
struct RoundButtonState {
  HWND window = nullptr;           // the button itself
  int id = 0;                      // child identifier, sent with every click
  HINSTANCE instance = nullptr;    // module the button belongs to; named images load from it
  HWND parent = nullptr;           // receives clicks and frame notifications
  HBRUSH faceBrush = nullptr;      // solid brush of faceColour, made at the first paint
  HFONT font = nullptr;            // caption font set by the owner; not ours to delete
  HRGN region = nullptr;           // rounded outline (0, 0, w + 1, h + 1), client pixels
  UINT_PTR hoverTimer = 0;         // non-zero while the hover timer runs
  int cornerSize = 0;              // width and height of the corner ellipse, px
  HCURSOR cursor = nullptr;        // shown while the pointer is over the button
  COLORREF faceColour = 0;         // face of the button
  int textBackMode = TRANSPARENT;  // caption background: TRANSPARENT (1) or OPAQUE (2)
  COLORREF textBackColour = 0;     // caption background in opaque mode
  COLORREF textColour = 0;         // caption, normal state
  COLORREF pressedTextColour = 0;  // caption while pressed
  COLORREF hotTextColour = 0;      // caption while hot
  int textShadow = 0;              // non-zero: caption shadowed in the 3D highlight colour
  int isDefault = 0;               // 0 or 1: raised when idle, shows the focus ring
  int interactive = 1;             // 0 with a non-zero frameStyle: inert
  int look = 0;                    // 0 normal, 1 hot, 2 pressed
  int pressMode = 0;               // 0 none, 1 by the mouse, 2 by the Space key
  int toggled = 0;                 // all bits inverted on every click
  int frameStyle = 0;              // RdbFrameStyle: 0 3D, 1 flat, 2 raised, 3 sunken
  HANDLE image = nullptr;          // normal image; the four images are owned by the button
  HANDLE hotImage = nullptr;
  HANDLE pressedImage = nullptr;
  HANDLE disabledImage = nullptr;
  UINT imageType = RDB_BITMAP;  // RDB_BITMAP, any other value an icon
  int imageX = 0;               // explicit image position, px (imagePlace 0)
  int imageY = 0;
  int imageWidth = kDefaultImageSize;  // icon drawing size, px
  int imageHeight = kDefaultImageSize;
  int imagePlace = -4;                   // placement code -1..-9, or 0 for imageX/imageY
  int imageFixed = 0;                    // non-zero: the image does not sink when pressed
  Margins imageMargin;                   // px, for the placement codes
  UINT textFormat = kDefaultTextFormat;  // DrawText flags of the caption
  Margins textMargin;                    // caption insets, px
  HPALETTE palette = nullptr;            // only on palette displays
  COLORREF colours[kSwatchCount] = {};   // face, darker face, info background, scroll bar
  COLORREF lastSystemFace = 0;           // system face seen at the last colour update
};

RoundButtonState* StateOf(HWND hwnd) {
  return reinterpret_cast<RoundButtonState*>(GetWindowLongPtrA(hwnd, 0));
}

bool IsInert(const RoundButtonState* s) { return roundbtn::IsInert(s->frameStyle, s->interactive); }

// The hover timer is identified by the button's id.
UINT_PTR TimerId(const RoundButtonState* s) {
  return static_cast<UINT_PTR>(static_cast<unsigned>(s->id));
}

// ---- small helpers ------------------------------------------------------------------------

bool PointInButton(const RoundButtonState* s, POINT client) {
  return s->region && PtInRegion(s->region, client.x, client.y);
}

bool CursorInButton(const RoundButtonState* s) {
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(s->window, &p);
  return PointInButton(s, p);
}

POINT PointOf(LPARAM lParam) {
  return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

void Repaint(RoundButtonState* s) {
  InvalidateRect(s->window, nullptr, FALSE);
  UpdateWindow(s->window);
}

void RepaintIf(RoundButtonState* s, LPARAM flag) {
  if (flag) Repaint(s);
}

void SetLook(RoundButtonState* s, int look) {
  if (s->look == look) return;
  s->look = look;
  Repaint(s);
}

void Click(RoundButtonState* s) {
  s->toggled = ~s->toggled;
  SendMessageA(s->parent, WM_COMMAND, MAKEWPARAM(s->id, 0), reinterpret_cast<LPARAM>(s->window));
}

void FillSystemFace(HWND hwnd) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  if (HDC dc = GetDC(hwnd)) {
    FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
    ReleaseDC(hwnd, dc);
  }
}

void RebuildRegion(RoundButtonState* s) {
  RECT rc;
  GetClientRect(s->window, &rc);
  if (s->region) DeleteObject(s->region);
  s->region = CreateRoundRectRgn(0, 0, rc.right + 1, rc.bottom + 1, s->cornerSize, s->cornerSize);
}

void ReleaseImage(HANDLE& image, UINT type) {
  if (!image) return;
  if (type == RDB_BITMAP) {
    DeleteObject(image);
  } else {
    DestroyIcon(static_cast<HICON>(image));
  }
  image = nullptr;
}

bool IsPaletteDisplay(HDC dc) {
  return GetDeviceCaps(dc, NUMCOLORS) != -1 && (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE);
}

// ---- colours ------------------------------------------------------------------------------

// Brings the face colours in line with the system scheme and remakes the face brush.
void UpdateColours(RoundButtonState* s) {
  const COLORREF system = GetSysColor(COLOR_BTNFACE);
  s->faceColour = roundbtn::FollowSystemFace(s->faceColour, s->lastSystemFace, system);
  s->colours[0] = s->faceColour;
  s->colours[1] = roundbtn::DarkerFace(system);
  s->colours[2] = GetSysColor(COLOR_INFOBK);
  s->colours[3] = GetSysColor(COLOR_SCROLLBAR);
  s->lastSystemFace = system;

  HDC screen = GetDC(nullptr);
  const bool paletteDisplay = screen && IsPaletteDisplay(screen);
  if (screen) ReleaseDC(nullptr, screen);
  if (paletteDisplay) {
    struct {
      LOGPALETTE head;
      PALETTEENTRY more[kSwatchCount - 1];
    } pal{};
    pal.head.palVersion = 0x300;
    pal.head.palNumEntries = kSwatchCount;
    PALETTEENTRY* entries = pal.head.palPalEntry;
    for (int i = 0; i < kSwatchCount; ++i) {
      entries[i] = PALETTEENTRY{GetRValue(s->colours[i]), GetGValue(s->colours[i]),
                                GetBValue(s->colours[i]), 0};
      s->colours[i] =
          PALETTERGB(GetRValue(s->colours[i]), GetGValue(s->colours[i]), GetBValue(s->colours[i]));
    }
    if (s->palette) DeleteObject(s->palette);
    s->palette = CreatePalette(&pal.head);
    s->faceColour = s->colours[0];
  }
  if (s->faceBrush) DeleteObject(s->faceBrush);
  s->faceBrush = CreateSolidBrush(s->faceColour);
}

// ---- images -------------------------------------------------------------------------------

// Bitmaps load at their own size. Icons load at the size they are drawn (`size` px square),
// so a multi-size icon gives its small picture instead of having the large one shrunk.
HANDLE LoadButtonImage(const RoundButtonState* s, UINT type, LPCSTR name, int size) {
  const bool fromFile = !IS_INTRESOURCE(name) && std::strchr(name, '.') != nullptr;
  const bool bitmap = type == RDB_BITMAP;
  UINT flags = LR_LOADMAP3DCOLORS;
  if (fromFile) flags |= LR_LOADFROMFILE;
  const int cx = bitmap ? 0 : size;
  return LoadImageA(fromFile ? nullptr : s->instance, name, bitmap ? IMAGE_BITMAP : IMAGE_ICON, cx,
                    cx, flags);
}

HANDLE* ImageSlot(RoundButtonState* s, UINT msg) {
  switch (msg) {
    case RDB_LOADIMAGE: return &s->image;
    case RDB_LOADHOTIMAGE: return &s->hotImage;
    case RDB_LOADPRESSEDIMAGE: return &s->pressedImage;
    default: return &s->disabledImage;
  }
}

LRESULT OnLoadImage(RoundButtonState* s, UINT msg, WPARAM type, LPARAM name) {
  HANDLE* slot = ImageSlot(s, msg);
  if (name == 0) {
    ReleaseImage(*slot, s->imageType);
  } else {
    s->imageType = static_cast<UINT>(type);
    ReleaseImage(*slot, s->imageType);
    const int size =
        (msg == RDB_LOADIMAGE || s->imageWidth <= 0) ? kDefaultImageSize : s->imageWidth;
    *slot = LoadButtonImage(s, s->imageType, reinterpret_cast<LPCSTR>(name), size);
  }
  if (msg == RDB_LOADIMAGE) {
    s->imageWidth = s->imageHeight = *slot ? kDefaultImageSize : 0;
  }
  return 0;
}

SIZE ImageSize(const RoundButtonState* s, HANDLE image) {
  if (s->imageType != RDB_BITMAP) return SIZE{s->imageWidth, s->imageHeight};
  BITMAP bm{};
  GetObjectA(image, sizeof bm, &bm);
  return SIZE{bm.bmWidth, bm.bmHeight};
}

void DrawButtonImage(const RoundButtonState* s, HDC dc, HANDLE image, int x, int y) {
  if (!image) return;
  if (s->imageType == RDB_BITMAP) {
    DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(image), 0, x, y, 0, 0,
               DST_BITMAP | DSS_NORMAL);
  } else {
    DrawIconEx(dc, x, y, static_cast<HICON>(image), s->imageWidth, s->imageHeight, 0, nullptr,
               DI_NORMAL);
  }
}

HANDLE FirstImage(HANDLE a, HANDLE b, HANDLE c) { return a ? a : (b ? b : c); }

// ---- paint --------------------------------------------------------------------------------

// A rounded outline from (inset, inset) to (w - trim, h - trim), filled with the face brush.
void RoundOutline(const RoundButtonState* s, HDC dc, int w, int h, int inset, int trim,
                  COLORREF colour) {
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  RoundRect(dc, inset, inset, w - trim, h - trim, s->cornerSize, s->cornerSize);
  SelectObject(dc, old);
  DeleteObject(pen);
}

void Notify(const RoundButtonState* s, UINT code) {
  SendMessageA(s->parent, code, reinterpret_cast<WPARAM>(s->window), s->id);
}

void DrawFrame(const RoundButtonState* s, HDC dc, int w, int h) {
  const Frame frame = roundbtn::ChooseFrame(s->frameStyle, s->look, s->isDefault != 0);
  const bool ring = roundbtn::FocusRingShown(frame, s->interactive != 0, GetFocus() == s->window,
                                             s->isDefault != 0, s->frameStyle);
  const COLORREF light = GetSysColor(COLOR_3DHIGHLIGHT);
  const COLORREF dark = GetSysColor(COLOR_BTNSHADOW);
  switch (frame) {
    case Frame::Raised:
    case Frame::Sunken: {
      // A raised frame is lit from the top left; a sunken one has the two lines swapped.
      const int raised = frame == Frame::Raised ? 1 : 0;
      Notify(s, raised ? RDBN_RAISED : RDBN_SUNKEN);
      RoundOutline(s, dc, w, h, 1 - raised, raised, light);
      RoundOutline(s, dc, w, h, raised, 1 - raised, dark);
      RoundOutline(s, dc, w, h, 1, 1, s->faceColour);
      if (ring) RoundOutline(s, dc, w, h, 2, 2, s->colours[1]);
      break;
    }
    case Frame::Flat:
      if (!s->isDefault) Notify(s, RDBN_FLAT);
      RoundOutline(s, dc, w, h, 0, s->frameStyle == 0 ? 1 : 0, s->faceColour);
      if (ring) RoundOutline(s, dc, w, h, 1, 2, s->colours[1]);
      break;
  }
}

void DrawCaption(const RoundButtonState* s, HDC dc, const char* text, int w, int h, bool pressed,
                 COLORREF colour, bool shadow) {
  auto draw = [&](bool shadowRect, COLORREF c) {
    const roundbtn::Rect r =
        roundbtn::CaptionRect(w, h, s->textMargin, pressed, s->frameStyle, shadowRect);
    RECT rc{r.left, r.top, r.right, r.bottom};
    SetTextColor(dc, c);
    DrawTextA(dc, text, -1, &rc, s->textFormat);
  };
  if (shadow) draw(true, GetSysColor(COLOR_3DHIGHLIGHT));
  draw(false, colour);
}

// Composes the whole button on `dc`, a w x h surface clipped to the region.
void ComposeButton(RoundButtonState* s, HDC dc, int w, int h) {
  char caption[kMaxCaption + 1] = "";
  GetWindowTextA(s->window, caption, sizeof caption);

  RECT all{0, 0, w, h};
  FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
  SelectClipRgn(dc, s->region);
  HGDIOBJ oldFont = s->font ? SelectObject(dc, s->font) : nullptr;
  HGDIOBJ oldBrush = SelectObject(dc, s->faceBrush);
  SetBkMode(dc, s->textBackMode);
  SetBkColor(dc, s->textBackColour);

  roundbtn::Point at{};
  if (s->image) {
    const SIZE is = ImageSize(s, s->image);
    at = roundbtn::PlaceImage(s->imagePlace, w, h, is.cx, is.cy, s->imageMargin, s->imageX,
                              s->imageY);
  }
  DrawFrame(s, dc, w, h);

  const bool shadow = s->textShadow != 0;
  if (s->look == 2) {
    DrawCaption(s, dc, caption, w, h, true, s->pressedTextColour, shadow);
    const int sink = (s->frameStyle != 0 || s->imageFixed) ? 0 : 1;
    DrawButtonImage(s, dc, FirstImage(s->pressedImage, s->hotImage, s->image), at.x + sink,
                    at.y + sink);
  } else if (s->look == 1) {
    DrawCaption(s, dc, caption, w, h, false, s->hotTextColour, shadow);
    DrawButtonImage(s, dc, FirstImage(s->hotImage, s->pressedImage, s->image), at.x, at.y);
  } else if (!IsWindowEnabled(s->window)) {
    DrawCaption(s, dc, caption, w, h, false, GetSysColor(COLOR_BTNSHADOW), true);
    if (s->image)
      DrawButtonImage(s, dc, s->disabledImage ? s->disabledImage : s->image, at.x, at.y);
  } else {
    DrawCaption(s, dc, caption, w, h, false, s->textColour, shadow);
    DrawButtonImage(s, dc, s->image, at.x, at.y);
  }

  SelectObject(dc, oldBrush);
  if (oldFont) SelectObject(dc, oldFont);
  SelectClipRgn(dc, nullptr);
}

// Paints through an off-screen surface so hovering and pressing do not flicker. The corners
// outside the region are copied too (as the plain system face), so they are repainted when
// the window is uncovered instead of keeping whatever was there.
void PaintTo(RoundButtonState* s, HDC target) {
  if (!s->faceBrush || GetSysColor(COLOR_BTNFACE) != s->lastSystemFace) UpdateColours(s);
  RECT rc;
  GetClientRect(s->window, &rc);
  const int w = rc.right;
  const int h = rc.bottom;
  if (w <= 0 || h <= 0) return;

  HPALETTE oldPal = nullptr;
  if (s->palette) {
    oldPal = SelectPalette(target, s->palette, TRUE);
    RealizePalette(target);
  }
  HDC mem = CreateCompatibleDC(target);
  HBITMAP bmp = CreateCompatibleBitmap(target, w, h);
  if (mem && bmp) {
    HGDIOBJ oldBmp = SelectObject(mem, bmp);
    HPALETTE memPal = s->palette ? SelectPalette(mem, s->palette, TRUE) : nullptr;
    if (s->palette) RealizePalette(mem);
    ComposeButton(s, mem, w, h);
    BitBlt(target, 0, 0, w, h, mem, 0, 0, SRCCOPY);
    if (memPal) SelectPalette(mem, memPal, TRUE);
    SelectObject(mem, oldBmp);
  }
  if (bmp) DeleteObject(bmp);
  if (mem) DeleteDC(mem);
  if (oldPal) SelectPalette(target, oldPal, TRUE);
}

LRESULT OnPaint(RoundButtonState* s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(s->window, &ps);
  if (dc) PaintTo(s, dc);
  EndPaint(s->window, &ps);
  return 0;
}

// ---- lifecycle ----------------------------------------------------------------------------

LRESULT OnCreate(HWND hwnd, const CREATESTRUCTA* cs) {
  auto* s = new (std::nothrow) RoundButtonState{};
  if (!s) return -1;
  s->window = hwnd;
  s->id = static_cast<int>(reinterpret_cast<INT_PTR>(cs->hMenu));
  s->instance = cs->hInstance;
  s->parent = cs->hwndParent;
  s->cursor = LoadCursorA(nullptr, IDC_ARROW);
  s->faceColour = roundbtn::LighterFace(GetSysColor(COLOR_BTNFACE));
  s->textColour = s->pressedTextColour = s->hotTextColour = GetSysColor(COLOR_WINDOWTEXT);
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
  SetWindowLongPtrA(hwnd, 0, 0);
  delete s;
}

void OnSetFocus(RoundButtonState* s) {
  s->look = 0;
  if (IsInert(s)) {
    const bool backwards = GetKeyState(VK_SHIFT) < 0;
    HWND next = GetNextDlgTabItem(s->parent, s->window, backwards);
    if (next && next != s->window) SetFocus(next);
  }
  Repaint(s);
}

// ---- mouse and keyboard -------------------------------------------------------------------

void StartHoverTimer(RoundButtonState* s) {
  if (s->hoverTimer == 0 && s->frameStyle == 0) {
    s->hoverTimer = SetTimer(s->window, TimerId(s), kHoverPeriodMs, nullptr);
  }
}

// The pointer's position comes with each mouse message; the hit test uses it rather than the
// cursor position read later, so a press or release is judged where it happened.
LRESULT OnLButtonDown(RoundButtonState* s, WPARAM wParam, LPARAM lParam) {
  if (!PointInButton(s, PointOf(lParam)))
    return DefWindowProcA(s->window, WM_LBUTTONDOWN, wParam, lParam);
  SetCapture(s->window);
  if (IsInert(s)) return 0;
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
    SetLook(s, s->pressMode != 0 ? 2 : (s->frameStyle == 0 ? 1 : 0));
  } else {
    if (GetCursor() == s->cursor) SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    SetLook(s, 0);
  }
  return 0;
}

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
  const int lookBefore = s->look;
  s->pressMode = 0;
  if (PointInButton(s, PointOf(lParam))) {
    s->look = s->frameStyle == 0 ? 1 : 0;
    StartHoverTimer(s);  // the hot look must end when the pointer leaves
  } else {
    s->look = 0;
  }
  Repaint(s);
  if (lookBefore != 0 && IsWindowEnabled(s->window)) Click(s);
  return 0;
}

LRESULT OnKeyDown(RoundButtonState* s, WPARAM key, LPARAM lParam) {
  if (s->pressMode != 0) return DefWindowProcA(s->window, WM_KEYDOWN, key, lParam);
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

// ---- property messages --------------------------------------------------------------------

int SignedParam(WPARAM w) { return static_cast<int>(static_cast<INT_PTR>(w)); }

// Setters and getters of the WM_USER range; `handled` is cleared for anything else.
LRESULT OnProperty(RoundButtonState* s, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) {
  handled = true;
  const int value = SignedParam(wParam);
  if (msg >= RDB_SETTEXTMARGIN && msg <= RDB_SETTEXTMARGIN + RDB_BOTTOM) {
    (&s->textMargin.left)[msg - RDB_SETTEXTMARGIN] = value;
    RepaintIf(s, lParam);
    return 0;
  }
  if (msg >= RDB_SETIMAGEMARGIN && msg <= RDB_SETIMAGEMARGIN + RDB_BOTTOM) {
    (&s->imageMargin.left)[msg - RDB_SETIMAGEMARGIN] = value;
    RepaintIf(s, lParam);
    return 0;
  }
  if (msg >= RDB_GETTEXTMARGIN && msg <= RDB_GETTEXTMARGIN + RDB_BOTTOM)
    return (&s->textMargin.left)[msg - RDB_GETTEXTMARGIN];
  if (msg >= RDB_GETIMAGEMARGIN && msg <= RDB_GETIMAGEMARGIN + RDB_BOTTOM)
    return (&s->imageMargin.left)[msg - RDB_GETIMAGEMARGIN];
  if (msg >= RDB_LOADIMAGE && msg <= RDB_LOADDISABLEDIMAGE)
    return OnLoadImage(s, msg, wParam, lParam);

  switch (msg) {
    case RDB_SETCORNER:
      s->cornerSize = value > 0 ? value : 0;
      FillSystemFace(s->window);
      RebuildRegion(s);
      break;
    case RDB_SETFACECOLOR:
      s->faceColour = static_cast<COLORREF>(wParam);
      UpdateColours(s);
      break;
    case RDB_SETTEXTBKMODE: s->textBackMode = value; break;
    case RDB_SETTEXTBKCOLOR: s->textBackColour = static_cast<COLORREF>(wParam); break;
    case RDB_SETTEXTCOLOR: s->textColour = static_cast<COLORREF>(wParam); break;
    case RDB_SETPRESSEDTEXTCOLOR: s->pressedTextColour = static_cast<COLORREF>(wParam); break;
    case RDB_SETHOTTEXTCOLOR: s->hotTextColour = static_cast<COLORREF>(wParam); break;
    case RDB_SETTEXTSHADOW: s->textShadow = value; break;
    case RDB_SETDEFAULT: s->isDefault = wParam != 0 ? 1 : 0; break;
    case RDB_SETFRAMESTYLE:
      s->frameStyle = value;
      if (value != 0) s->interactive = 0;
      break;
    case RDB_SETCURSOR:
      s->cursor = lParam ? reinterpret_cast<HCURSOR>(lParam)
                         : LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(wParam));
      return 0;
    case RDB_SETINTERACTIVE: s->interactive = value; break;
    case RDB_REDRAW: Repaint(s); return 0;
    case RDB_SETTEXTFORMAT: s->textFormat = static_cast<UINT>(wParam); break;
    case RDB_SETIMAGEPLACE:
      if (value < 0) {
        s->imagePlace = value;
      } else {
        s->imagePlace = 0;
        s->imageX = value;
        s->imageY = static_cast<int>(lParam);
      }
      return 0;
    case RDB_SETIMAGESIZE:
      s->imageWidth = value;
      s->imageHeight = static_cast<int>(lParam);
      return 0;
    case RDB_SETIMAGEFIXED: s->imageFixed = value; return 0;

    case RDB_GETCORNER: return s->cornerSize;
    case RDB_GETFACECOLOR: return s->faceColour;
    case RDB_GETFACEBRUSH: return reinterpret_cast<LRESULT>(s->faceBrush);
    case RDB_GETTEXTBKMODE: return s->textBackMode;
    case RDB_GETTEXTBKCOLOR: return s->textBackColour;
    case RDB_GETTEXTCOLOR: return s->textColour;
    case RDB_GETPRESSEDTEXTCOLOR: return s->pressedTextColour;
    case RDB_GETHOTTEXTCOLOR: return s->hotTextColour;
    case RDB_GETTEXTSHADOW: return s->textShadow;
    case RDB_GETDEFAULT: return s->isDefault;
    case RDB_GETFRAMESTYLE: return s->frameStyle;
    case RDB_GETINTERACTIVE: return s->interactive;
    case RDB_GETTEXTFORMAT: return s->textFormat;
    case RDB_GETIMAGEPLACE: return s->imagePlace;
    case RDB_GETIMAGEWIDTH: return s->imageWidth;
    case RDB_GETIMAGEHEIGHT: return s->imageHeight;
    default: handled = false; return 0;
  }
  RepaintIf(s, lParam);
  return 0;
}

LRESULT OnSetImage(RoundButtonState* s, WPARAM type, LPARAM image) {
  HANDLE previous = s->image;
  s->imageType = static_cast<UINT>(type);
  s->image = reinterpret_cast<HANDLE>(image);
  s->imageWidth = s->imageHeight = s->image ? kDefaultImageSize : 0;
  return reinterpret_cast<LRESULT>(previous);
}

LRESULT CALLBACK RoundButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CREATE) return OnCreate(hwnd, reinterpret_cast<const CREATESTRUCTA*>(lParam));
  RoundButtonState* s = StateOf(hwnd);
  if (!s) return DefWindowProcA(hwnd, msg, wParam, lParam);

  switch (msg) {
    case WM_SIZE:
      FillSystemFace(hwnd);
      RebuildRegion(s);
      return 0;
    case WM_SETFONT:
      if (wParam) {
        s->font = reinterpret_cast<HFONT>(wParam);
        RepaintIf(s, lParam);
      }
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_ENABLE: Repaint(s); return 0;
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
  auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(parent, GWLP_HINSTANCE));
  if (!RegisterRoundButtonClass(instance)) return nullptr;
  if (asDialogControl) {
    RECT rc{x, y, x + width, y + height};
    MapDialogRect(parent, &rc);
    x = rc.left;
    y = rc.top;
    width = rc.right - rc.left;
    height = rc.bottom - rc.top;
  }
  HWND button =
      CreateWindowExA(exStyle, kRoundButtonClass, caption, style | WS_CHILD, x, y, width, height,
                      parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  if (button && asDialogControl) {
    if (auto font = static_cast<WPARAM>(SendMessageA(parent, WM_GETFONT, 0, 0))) {
      SendMessageA(button, WM_SETFONT, font, FALSE);
    }
  }
  return button;
}

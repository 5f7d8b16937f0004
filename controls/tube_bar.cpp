// The TUBEBAR3D window procedure: state record, class registration, creation, the property
// messages, the build of the tube image and the paint that composes background, texts and
// filled part off screen and copies them to the window in one go.
#include "controls/tube_bar.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "controls/tube_bar_geometry.h"
#include "winui/dialog_units.h"

namespace {

constexpr int kTextBytes = 255;  // NUL included
constexpr UINT kDefaultTextFormat = 0x925;
constexpr COLORREF kPaletteRelative = 0x02000000;

// A memory drawing surface with the bitmap it draws on, and the bitmap the surface came with.
struct Surface {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ replaced = nullptr;
};

// One per window, kept in the window's extra bytes.
struct ProgressBarState {
  int position = 0;                    // current value
  int maximum = 0;                     // value of a full bar; the creator sets it
  HBRUSH backgroundBrush = nullptr;    // solid brush of backgroundColour
  Surface barSurface;                  // the full tube image
  Surface barTextSurface;              // the tube image with the bar text on it
  Surface composeSurface;              // what the next paint copies to the window
  HFONT textFont = nullptr;            // made by TBR_SETANGLE; none until then
  int direction = tubebar::kFromLeft;  // TbrDirection
  int gradient = 0;                    // 0 lines across (ramp top to bottom), else down
  int textAngle = 0;                   // degrees
  COLORREF backgroundColour = RGB(128, 128, 128);
  int rampStart = tubebar::RampStart(0);       // ramp index of the scheme's darkest colour
  COLORREF barTextColour = RGB(0, 0, 0);       // text over the filled part
  COLORREF backTextColour = RGB(255, 255, 0);  // text over the empty part
  int textMode = TBR_TEXT_NONE;
  UINT textFormat = kDefaultTextFormat;  // DrawText flags of both texts
  char backText[kTextBytes] = "";
  char barText[kTextBytes] = "";
  HPALETTE palette = nullptr;                 // only on palette displays
  COLORREF ramp[tubebar::kRampEntries] = {};  // entries 1..192, filled at each build
};

ProgressBarState* StateOf(HWND hwnd) {
  return reinterpret_cast<ProgressBarState*>(GetWindowLongPtrA(hwnd, 0));
}

int SignedParam(WPARAM w) { return static_cast<int>(static_cast<INT_PTR>(w)); }

bool IsPaletteDisplay(HDC dc) {
  return GetDeviceCaps(dc, NUMCOLORS) != -1 && (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE);
}

void Refresh(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, FALSE);
  UpdateWindow(hwnd);
}

// ---- surfaces -----------------------------------------------------------------------------

void ReleaseSurface(Surface& s) {
  if (s.dc) {
    if (s.replaced) SelectObject(s.dc, s.replaced);
    DeleteDC(s.dc);
  }
  if (s.bitmap) DeleteObject(s.bitmap);
  s = Surface{};
}

bool MakeSurface(Surface& s, HDC display, int w, int h) {
  s.dc = CreateCompatibleDC(display);
  s.bitmap = CreateCompatibleBitmap(display, w, h);
  if (!s.dc || !s.bitmap) return false;
  s.replaced = SelectObject(s.dc, s.bitmap);
  return true;
}

void ReleaseSurfaces(ProgressBarState* s) {
  ReleaseSurface(s->barSurface);
  ReleaseSurface(s->barTextSurface);
  ReleaseSurface(s->composeSurface);
}

bool Built(const ProgressBarState* s) {
  return s->barSurface.dc && s->barTextSurface.dc && s->composeSurface.dc;
}

// ---- build --------------------------------------------------------------------------------

// On a palette display the 192 ramp colours become a logical palette and the ramp holds
// palette-relative colours from then on.
void MakePalette(ProgressBarState* s) {
  if (s->palette) DeleteObject(s->palette);
  constexpr int kColours = tubebar::kRampEntries - 1;
  std::vector<BYTE> bytes(sizeof(LOGPALETTE) + (kColours - 1) * sizeof(PALETTEENTRY));
  auto* pal = reinterpret_cast<LOGPALETTE*>(bytes.data());
  pal->palVersion = 0x300;
  pal->palNumEntries = kColours;
  PALETTEENTRY* entries = pal->palPalEntry;
  for (int i = 1; i <= kColours; ++i) {
    const COLORREF c = s->ramp[i];
    entries[i - 1] = PALETTEENTRY{GetRValue(c), GetGValue(c), GetBValue(c), 0};
    s->ramp[i] = c | kPaletteRelative;
  }
  s->palette = CreatePalette(pal);
  for (Surface* surface : {&s->barSurface, &s->barTextSurface}) {
    SelectPalette(surface->dc, s->palette, FALSE);
    RealizePalette(surface->dc);
  }
}

void DrawTube(ProgressBarState* s, int w, int h) {
  const bool across = s->gradient == 0;
  const std::vector<int> lines = tubebar::LineRampIndices(across ? h : w, s->rampStart);
  HDC dc = s->barSurface.dc;
  for (size_t i = 0; i < lines.size(); ++i) {
    HPEN pen = CreatePen(PS_SOLID, 1, s->ramp[lines[i]]);
    HGDIOBJ old = SelectObject(dc, pen);
    const int at = static_cast<int>(i);
    MoveToEx(dc, across ? 0 : at, across ? at : 0, nullptr);
    LineTo(dc, across ? w : at, across ? at : h);
    SelectObject(dc, old);
    DeleteObject(pen);
  }
}

void Build(HWND hwnd, ProgressBarState* s) {
  ReleaseSurfaces(s);
  RECT rc;
  GetClientRect(hwnd, &rc);
  const int w = rc.right;
  const int h = rc.bottom;
  HDC display = GetDC(hwnd);
  if (!display) return;
  const bool made = MakeSurface(s->barSurface, display, w, h) &&
                    MakeSurface(s->barTextSurface, display, w, h) &&
                    MakeSurface(s->composeSurface, display, w, h);
  if (!made) {
    ReleaseSurfaces(s);
    ReleaseDC(hwnd, display);
    return;
  }
  SetBkMode(s->composeSurface.dc, TRANSPARENT);
  SetBkMode(s->barTextSurface.dc, TRANSPARENT);
  const tubebar::Ramp ramp = tubebar::BuildRamp();
  std::memcpy(s->ramp, ramp.data(), sizeof s->ramp);
  if (IsPaletteDisplay(display)) MakePalette(s);
  ReleaseDC(hwnd, display);
  DrawTube(s, w, h);
}

// ---- paint --------------------------------------------------------------------------------

void CopyPart(const Surface& to, const Surface& from, const tubebar::Rect& r) {
  BitBlt(to.dc, r.left, r.top, r.right - r.left, r.bottom - r.top, from.dc, r.left, r.top, SRCCOPY);
}

// Background, back text, and the filled part (with the bar text on it) on composeSurface.
// Returns the fonts the surfaces had before, for the caller to put back.
void Compose(ProgressBarState* s, int w, int h, HGDIOBJ& oldComposeFont, HGDIOBJ& oldBarFont) {
  RECT all{0, 0, w, h};
  FillRect(s->composeSurface.dc, &all, s->backgroundBrush);
  const tubebar::Rect filled = tubebar::FilledRect(s->direction, w, h, s->position, s->maximum);
  if (s->textMode == TBR_TEXT_NONE) {
    CopyPart(s->composeSurface, s->barSurface, filled);
    return;
  }
  if (s->textMode == TBR_TEXT_PERCENT) {
    std::snprintf(s->barText, sizeof s->barText, "%d%%", s->position);
    std::memcpy(s->backText, s->barText, sizeof s->backText);
  }
  RECT textRect = all;
  if (s->textFont) {
    oldComposeFont = SelectObject(s->composeSurface.dc, s->textFont);
    oldBarFont = SelectObject(s->barTextSurface.dc, s->textFont);
    SIZE extent{};
    GetTextExtentPoint32A(s->barTextSurface.dc, s->barText,
                          static_cast<int>(std::strlen(s->barText)), &extent);
    const tubebar::TextPlace place = tubebar::PlaceText(s->direction, tubebar::Rect{0, 0, w, h},
                                                        extent.cx, extent.cy, s->textFormat);
    s->textFormat = place.format;
    textRect = RECT{place.rect.left, place.rect.top, place.rect.right, place.rect.bottom};
  }
  BitBlt(s->barTextSurface.dc, 0, 0, w, h, s->barSurface.dc, 0, 0, SRCCOPY);
  SetTextColor(s->barTextSurface.dc, s->barTextColour);
  RECT r = textRect;
  DrawTextA(s->barTextSurface.dc, s->barText, -1, &r, s->textFormat);
  SetTextColor(s->composeSurface.dc, s->backTextColour);
  r = textRect;
  DrawTextA(s->composeSurface.dc, s->backText, -1, &r, s->textFormat);
  CopyPart(s->composeSurface, s->barTextSurface, filled);
}

void PaintTo(HWND hwnd, ProgressBarState* s, HDC target) {
  if (!Built(s)) return;
  RECT rc;
  GetClientRect(hwnd, &rc);
  const int w = rc.right;
  const int h = rc.bottom;
  HGDIOBJ oldComposeFont = nullptr;
  HGDIOBJ oldBarFont = nullptr;
  Compose(s, w, h, oldComposeFont, oldBarFont);
  HPALETTE oldPalette = nullptr;
  if (s->palette) {
    oldPalette = SelectPalette(target, s->palette, FALSE);
    RealizePalette(target);
  }
  BitBlt(target, 0, 0, w, h, s->composeSurface.dc, 0, 0, SRCCOPY);
  if (oldPalette) SelectPalette(target, oldPalette, FALSE);
  if (oldComposeFont) SelectObject(s->composeSurface.dc, oldComposeFont);
  if (oldBarFont) SelectObject(s->barTextSurface.dc, oldBarFont);
}

LRESULT OnPaint(HWND hwnd, ProgressBarState* s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc) PaintTo(hwnd, s, dc);
  EndPaint(hwnd, &ps);
  return 0;
}

// ---- properties ---------------------------------------------------------------------------

// The control's font (or the stock variable-pitch font) made bold Arial at `degrees`.
void MakeTextFont(HWND hwnd, ProgressBarState* s, int degrees) {
  auto font = reinterpret_cast<HFONT>(SendMessageA(hwnd, WM_GETFONT, 0, 0));
  if (!font) font = static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
  LOGFONTA lf{};
  GetObjectA(font, sizeof lf, &lf);
  lf.lfEscapement = lf.lfOrientation = degrees * 10;
  lf.lfWeight = FW_BOLD;
  std::strncpy(lf.lfFaceName, "Arial", LF_FACESIZE - 1);
  lf.lfFaceName[LF_FACESIZE - 1] = '\0';
  HFONT made = CreateFontIndirectA(&lf);
  if (s->textFont) DeleteObject(s->textFont);
  s->textFont = made;
}

void CopyText(char (&to)[kTextBytes], WPARAM text) {
  const char* from = reinterpret_cast<const char*>(text);
  std::strncpy(to, from ? from : "", kTextBytes - 1);
  to[kTextBytes - 1] = '\0';
}

void RebuildIf(HWND hwnd, LPARAM flag) {
  if (flag) SendMessageA(hwnd, TBR_BUILD, 0, 1);
}

void RefreshIf(HWND hwnd, LPARAM flag) {
  if (flag) SendMessageA(hwnd, TBR_REFRESH, 0, 0);
}

// Setters and getters of the WM_USER range; `handled` is cleared for anything else.
LRESULT OnProperty(HWND hwnd, ProgressBarState* s, UINT msg, WPARAM wParam, LPARAM lParam,
                   bool& handled) {
  handled = true;
  const int value = SignedParam(wParam);
  switch (msg) {
    case TBR_SETMAX: s->maximum = value; return 0;
    case TBR_STEPUP:
      if (s->position < s->maximum) {
        ++s->position;
        Refresh(hwnd);
      }
      return 0;
    case TBR_STEPDOWN:
      if (s->position > 0) {
        --s->position;
        Refresh(hwnd);
      }
      return 0;
    case TBR_SETPOS:
      s->position = tubebar::ClampPosition(value, s->maximum);
      RefreshIf(hwnd, lParam);
      return 0;
    case TBR_BUILD:
      Build(hwnd, s);
      RefreshIf(hwnd, lParam);
      return 0;
    case TBR_REFRESH: Refresh(hwnd); return 0;
    case TBR_GETMAX: return s->maximum;
    case TBR_GETPOS: return s->position;
    case TBR_GETTEXTMODE: return s->textMode;
    case TBR_GETTEXTFORMAT: return s->textFormat;
    case TBR_GETBARTEXTCOLOR: return s->barTextColour;
    case TBR_GETBACKTEXTCOLOR: return s->backTextColour;
    case TBR_GETBACKCOLOR: return s->backgroundColour;
    case TBR_GETSCHEME: return tubebar::SchemeOf(s->rampStart);
    case TBR_GETDIRECTION: return s->direction;
    case TBR_GETGRADIENT: return s->gradient;
    case TBR_GETANGLE: return s->textAngle;
    case TBR_SETTEXTMODE: s->textMode = static_cast<int>(lParam); return 0;
    case TBR_SETBARTEXT:
      CopyText(s->barText, wParam);
      RefreshIf(hwnd, lParam);
      return 0;
    case TBR_SETBACKTEXT:
      CopyText(s->backText, wParam);
      RefreshIf(hwnd, lParam);
      return 0;
    case TBR_SETTEXTFORMAT: s->textFormat = static_cast<UINT>(wParam); return 0;
    case TBR_SETBARTEXTCOLOR: s->barTextColour = static_cast<COLORREF>(wParam); return 0;
    case TBR_SETBACKTEXTCOLOR: s->backTextColour = static_cast<COLORREF>(wParam); return 0;
    case TBR_SETBACKCOLOR: {
      s->backgroundColour = static_cast<COLORREF>(wParam);
      HBRUSH brush = CreateSolidBrush(s->backgroundColour);
      if (s->backgroundBrush) DeleteObject(s->backgroundBrush);
      s->backgroundBrush = brush;
      break;
    }
    case TBR_SETSCHEME: s->rampStart = tubebar::RampStart(value); break;
    case TBR_SETDIRECTION: s->direction = value; break;
    case TBR_SETGRADIENT: s->gradient = value; break;
    case TBR_SETANGLE:
      s->textAngle = value;
      MakeTextFont(hwnd, s, value);
      break;
    default: handled = false; return 0;
  }
  RebuildIf(hwnd, lParam);
  return 0;
}

// ---- lifecycle ----------------------------------------------------------------------------

LRESULT OnCreate(HWND hwnd) {
  auto* s = new (std::nothrow) ProgressBarState{};
  if (!s) return -1;
  s->backgroundBrush = CreateSolidBrush(s->backgroundColour);
  SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(s));
  return 0;
}

void OnDestroy(HWND hwnd, ProgressBarState* s) {
  ReleaseSurfaces(s);
  if (s->textFont) DeleteObject(s->textFont);
  if (s->backgroundBrush) DeleteObject(s->backgroundBrush);
  if (s->palette) DeleteObject(s->palette);
  SetWindowLongPtrA(hwnd, 0, 0);
  delete s;
}

LRESULT CALLBACK TubeBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CREATE) {
    if (OnCreate(hwnd) != 0) return -1;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  ProgressBarState* s = StateOf(hwnd);
  if (!s) return DefWindowProcA(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return OnPaint(hwnd, s);
    case WM_PRINTCLIENT: PaintTo(hwnd, s, reinterpret_cast<HDC>(wParam)); return 0;
    case WM_DESTROY: OnDestroy(hwnd, s); return DefWindowProcA(hwnd, msg, wParam, lParam);
    default:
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
  if (asDialogControl) winui::DialogUnitsToPixels(parent, x, y, width, height);
  HWND bar = CreateWindowExA(exStyle, kTubeBarClass, "", style, x, y, width, height, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  if (bar && text && *text) SetWindowTextA(bar, text);
  return bar;
}

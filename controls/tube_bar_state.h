// Private to the TUBEBAR3D files: the state record each bar keeps in its window extra bytes, the
// off-screen surfaces it draws on, and the helpers the window procedure, the property messages
// and the painting share.
#pragma once

#include <windows.h>

#include "controls/tube_bar.h"
#include "controls/tube_bar_geometry.h"

namespace tubebar::detail {

inline constexpr int kTextBytes = 255;  // NUL included
inline constexpr UINT kDefaultTextFormat = 0x925;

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

inline ProgressBarState* StateOf(HWND hwnd) {
  return reinterpret_cast<ProgressBarState*>(GetWindowLongPtrA(hwnd, 0));
}

// Invalidates the whole bar and paints it before returning.
inline void Refresh(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, FALSE);
  UpdateWindow(hwnd);
}

// ---- images and painting (tube_bar_paint.cpp) ----

// Frees the three surfaces; the bar paints nothing until the next build.
void ReleaseSurfaces(ProgressBarState* s);
// Makes the surfaces at the client size, the ramp (a palette on palette displays) and the tube
// image. On failure the bar is left without surfaces.
void Build(HWND hwnd, ProgressBarState* s);
// Composes background, texts and filled part off screen and copies them onto `target`.
void PaintTo(HWND hwnd, ProgressBarState* s, HDC target);
LRESULT OnPaint(HWND hwnd, ProgressBarState* s);

// ---- properties (tube_bar_props.cpp) ----

// Setters and getters of the WM_USER range; `handled` is cleared for anything else.
LRESULT OnProperty(HWND hwnd, ProgressBarState* s, UINT msg, WPARAM wParam, LPARAM lParam,
                   bool& handled);

}  // namespace tubebar::detail

// Private to the ROUNDBTN files: the state record each button keeps in its window extra bytes,
// the defaults it starts from, and the helpers the window procedure, the property messages and
// the painting share.
#pragma once

#include <windows.h>

#include "controls/round_button.h"
#include "controls/round_button_geometry.h"

namespace roundbtn::detail {

inline constexpr int kDefaultCorner = 20;
inline constexpr int kDefaultImageSize = 16;
inline constexpr UINT kDefaultTextFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;  // 0x25
inline constexpr int kSwatchCount = 4;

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

inline RoundButtonState* StateOf(HWND hwnd) {
  return reinterpret_cast<RoundButtonState*>(GetWindowLongPtrA(hwnd, 0));
}

// ---- painting (round_button_paint.cpp) ----

// Invalidates the whole button and paints it before returning.
void Repaint(RoundButtonState* s);
inline void RepaintIf(RoundButtonState* s, LPARAM flag) {
  if (flag) Repaint(s);
}
// Fills the client area with the system face, under whatever the next paint leaves uncovered.
void FillSystemFace(HWND hwnd);
// Brings the face colours in line with the system scheme and remakes the face brush.
void UpdateColours(RoundButtonState* s);
// Paints the button onto `target` through an off-screen surface.
void PaintTo(RoundButtonState* s, HDC target);
LRESULT OnPaint(RoundButtonState* s);

// ---- properties (round_button_props.cpp) ----

// Remakes the rounded region from the client size and the corner size.
void RebuildRegion(RoundButtonState* s);
// Frees one of the button's images (a bitmap or an icon after `type`) and clears the slot.
void ReleaseImage(HANDLE& image, UINT type);
// Setters and getters of the WM_USER range; `handled` is cleared for anything else.
LRESULT OnProperty(RoundButtonState* s, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled);
// BM_SETIMAGE: takes over `image` as the normal image and hands back the previous one.
LRESULT OnSetImage(RoundButtonState* s, WPARAM type, LPARAM image);

}  // namespace roundbtn::detail

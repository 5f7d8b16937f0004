// ROUNDBTN painting: the face colours, then the frame, caption and image composed on an
// off-screen surface and copied to the window in one go.
#include <windows.h>

#include "controls/round_button_state.h"

namespace roundbtn::detail {

namespace {

// Caption buffer length; one extra char holds the terminator.
constexpr int kMaxCaption = 1023;

bool IsPaletteDisplay(HDC dc) {
  return GetDeviceCaps(dc, NUMCOLORS) != -1 && (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE);
}

SIZE ImageSize(const RoundButtonState* s, HANDLE image) {
  // Icons are drawn at the configured size; a bitmap's own width and height are read from the
  // object.
  if (s->imageType != RDB_BITMAP) return SIZE{s->imageWidth, s->imageHeight};
  BITMAP bm{};
  GetObjectA(image, sizeof bm, &bm);
  return SIZE{bm.bmWidth, bm.bmHeight};
}

void DrawButtonImage(const RoundButtonState* s, HDC dc, HANDLE image, int x, int y) {
  if (!image) return;
  if (s->imageType == RDB_BITMAP) {
    // Zero width and height make DrawState take the bitmap's own size.
    DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(image), 0, x, y, 0, 0,
               DST_BITMAP | DSS_NORMAL);
  } else {
    DrawIconEx(dc, x, y, static_cast<HICON>(image), s->imageWidth, s->imageHeight, 0, nullptr,
               DI_NORMAL);
  }
}

HANDLE FirstImage(HANDLE a, HANDLE b, HANDLE c) { return a ? a : (b ? b : c); }

// A rounded outline from (inset, inset) to (w - trim, h - trim), filled with the face brush.
void RoundOutline(const RoundButtonState* s, HDC dc, int w, int h, int inset, int trim,
                  COLORREF colour) {
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  // Each call also fills the interior with the brush selected into dc, so a later, smaller outline
  // paints over the inner part of the earlier ones.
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
      // Raised: light from (0,0) to (w-1,h-1) and dark from (1,1) to (w,h); the face outline at
      // (1,1,w-1,h-1) then covers their inner halves, leaving light on the top and left edges and
      // dark on the bottom and right edges.
      RoundOutline(s, dc, w, h, 1 - raised, raised, light);
      RoundOutline(s, dc, w, h, raised, 1 - raised, dark);
      RoundOutline(s, dc, w, h, 1, 1, s->faceColour);
      // The ring uses colours[1], the darker form of the system face.
      if (ring) RoundOutline(s, dc, w, h, 2, 2, s->colours[1]);
      break;
    }
    case Frame::Flat:
      if (!s->isDefault) Notify(s, RDBN_FLAT);
      // A 3D button's flat outline stops one pixel short, the same box as a raised light line; a
      // fixed flat style fills the whole client.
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
  // The shadow goes first, one pixel right and down in the highlight colour, so the real caption
  // is drawn over it.
  if (shadow) draw(true, GetSysColor(COLOR_3DHIGHLIGHT));
  draw(false, colour);
}

// Composes the whole button on `dc`, a w x h surface clipped to the region.
void ComposeButton(RoundButtonState* s, HDC dc, int w, int h) {
  char caption[kMaxCaption + 1] = "";
  // Longer captions are cut to kMaxCaption characters.
  GetWindowTextA(s->window, caption, sizeof caption);

  RECT all{0, 0, w, h};
  // Filled before the clip is set, so the corners outside the region get the plain system face.
  FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
  SelectClipRgn(dc, s->region);
  HGDIOBJ oldFont = s->font ? SelectObject(dc, s->font) : nullptr;
  HGDIOBJ oldBrush = SelectObject(dc, s->faceBrush);
  SetBkMode(dc, s->textBackMode);
  SetBkColor(dc, s->textBackColour);

  roundbtn::Point at{};
  // Without an image, `at` stays at (0,0) and the draw calls below return at once on a null image.
  if (s->image) {
    const SIZE is = ImageSize(s, s->image);
    at = roundbtn::PlaceImage(s->imagePlace, w, h, is.cx, is.cy, s->imageMargin, s->imageX,
                              s->imageY);
  }
  DrawFrame(s, dc, w, h);

  const bool shadow = s->textShadow != 0;
  if (s->look == 2) {
    DrawCaption(s, dc, caption, w, h, true, s->pressedTextColour, shadow);
    // The image sinks with the caption only in the 3D style, unless it was made fixed.
    const int sink = (s->frameStyle != 0 || s->imageFixed) ? 0 : 1;
    // A missing pressed image falls back to the hot image, then the normal one.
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

}  // namespace

void Repaint(RoundButtonState* s) {
  // No erase is needed because PaintTo covers every client pixel; UpdateWindow paints before
  // returning.
  InvalidateRect(s->window, nullptr, FALSE);
  UpdateWindow(s->window);
}

void FillSystemFace(HWND hwnd) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  if (HDC dc = GetDC(hwnd)) {
    FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
    ReleaseDC(hwnd, dc);
  }
}

void UpdateColours(RoundButtonState* s) {
  const COLORREF system = GetSysColor(COLOR_BTNFACE);
  s->faceColour = roundbtn::FollowSystemFace(s->faceColour, s->lastSystemFace, system);
  s->colours[0] = s->faceColour;
  // The ring colour derives from the system face, not from an owner-chosen face.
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
      // LOGPALETTE holds one entry, so the extra array lets palPalEntry be indexed up to
      // kSwatchCount.
      PALETTEENTRY more[kSwatchCount - 1];
    } pal{};
    pal.head.palVersion = 0x300;
    pal.head.palNumEntries = kSwatchCount;
    PALETTEENTRY* entries = pal.head.palPalEntry;
    for (int i = 0; i < kSwatchCount; ++i) {
      entries[i] = PALETTEENTRY{GetRValue(s->colours[i]), GetGValue(s->colours[i]),
                                GetBValue(s->colours[i]), 0};
      // Swatches become palette-relative colours, and the face is copied back from colours[0] so
      // the brush uses the same form.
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

// Paints through an off-screen surface so hovering and pressing do not flicker. The corners
// outside the region are copied too (as the plain system face), so they are repainted when
// the window is uncovered instead of keeping whatever was there.
void PaintTo(RoundButtonState* s, HDC target) {
  // Colours and brush are rebuilt on the first paint and whenever the system face has changed
  // since the last build.
  if (!s->faceBrush || GetSysColor(COLOR_BTNFACE) != s->lastSystemFace) UpdateColours(s);
  RECT rc;
  GetClientRect(s->window, &rc);
  const int w = rc.right;
  const int h = rc.bottom;
  // An empty client area paints nothing.
  if (w <= 0 || h <= 0) return;

  HPALETTE oldPal = nullptr;
  if (s->palette) {
    oldPal = SelectPalette(target, s->palette, TRUE);
    RealizePalette(target);
  }
  HDC mem = CreateCompatibleDC(target);
  HBITMAP bmp = CreateCompatibleBitmap(target, w, h);
  // If either object could not be made, nothing is drawn, but whatever was made is still freed
  // below.
  if (mem && bmp) {
    HGDIOBJ oldBmp = SelectObject(mem, bmp);
    HPALETTE memPal = s->palette ? SelectPalette(mem, s->palette, TRUE) : nullptr;
    if (s->palette) RealizePalette(mem);
    ComposeButton(s, mem, w, h);
    BitBlt(target, 0, 0, w, h, mem, 0, 0, SRCCOPY);
    // The palette and bitmap are deselected before the bitmap and DC are deleted.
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
  // EndPaint is still called when BeginPaint returned no DC.
  if (dc) PaintTo(s, dc);
  EndPaint(s->window, &ps);
  return 0;
}

}  // namespace roundbtn::detail

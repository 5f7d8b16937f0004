// TUBEBAR3D images and painting: the surfaces, the tube image built from the colour ramp (a
// logical palette on palette displays), and the paint that composes background, texts and
// filled part off screen and copies them to the window in one go.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "controls/tube_bar_state.h"

namespace tubebar::detail {

namespace {

// The PALETTERGB flag bit: a COLORREF carrying it picks the nearest entry of the selected logical
// palette.
constexpr COLORREF kPaletteRelative = 0x02000000;

// NUMCOLORS is -1 above 8 bits per pixel, so only a palette-capable device of 8 bits or fewer
// qualifies.
bool IsPaletteDisplay(HDC dc) {
  return GetDeviceCaps(dc, NUMCOLORS) != -1 && (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE);
}

// The bitmap the DC came with is put back before the DC is deleted, and the struct is emptied so
// Built reports false until the next Build.
void ReleaseSurface(Surface& s) {
  if (s.dc) {
    if (s.replaced) SelectObject(s.dc, s.replaced);
    DeleteDC(s.dc);
  }
  if (s.bitmap) DeleteObject(s.bitmap);
  s = Surface{};
}

// On failure the handles already made stay in `s` for the caller to release; replaced keeps the
// DC's original bitmap for ReleaseSurface.
bool MakeSurface(Surface& s, HDC display, int w, int h) {
  s.dc = CreateCompatibleDC(display);
  s.bitmap = CreateCompatibleBitmap(display, w, h);
  if (!s.dc || !s.bitmap) return false;
  s.replaced = SelectObject(s.dc, s.bitmap);
  return true;
}

bool Built(const ProgressBarState* s) {
  return s->barSurface.dc && s->barTextSurface.dc && s->composeSurface.dc;
}

// On a palette display the 192 ramp colours become a logical palette and the ramp holds
// palette-relative colours from then on.
void MakePalette(ProgressBarState* s) {
  if (s->palette) DeleteObject(s->palette);
  constexpr int kColours = tubebar::kRampEntries - 1;
  // LOGPALETTE already holds one PALETTEENTRY, so 191 more are allocated for the 192 ramp colours.
  std::vector<BYTE> bytes(sizeof(LOGPALETTE) + (kColours - 1) * sizeof(PALETTEENTRY));
  auto* pal = reinterpret_cast<LOGPALETTE*>(bytes.data());
  pal->palVersion = 0x300;
  pal->palNumEntries = kColours;
  PALETTEENTRY* entries = pal->palPalEntry;
  for (int i = 1; i <= kColours; ++i) {
    const COLORREF c = s->ramp[i];
    entries[i - 1] = PALETTEENTRY{GetRValue(c), GetGValue(c), GetBValue(c), 0};
    // Ramp entry i becomes palette index i - 1, and the ramp switches to palette-relative values
    // for the pens DrawTube makes.
    s->ramp[i] = c | kPaletteRelative;
  }
  s->palette = CreatePalette(pal);
  // The palette goes only into the bar and bar-text surfaces; the compose surface receives their
  // pixels by BitBlt.
  for (Surface* surface : {&s->barSurface, &s->barTextSurface}) {
    SelectPalette(surface->dc, s->palette, FALSE);
    RealizePalette(surface->dc);
  }
}

// Draws one 1-pixel line per ramp index: gradient 0 draws horizontal lines at y = i across the
// width, and any other gradient draws vertical lines at x = i.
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
  // Percent mode writes the position into both texts, so position 37 gives "37%" and overwrites
  // any text set by message.
  if (s->textMode == TBR_TEXT_PERCENT) {
    std::snprintf(s->barText, sizeof s->barText, "%d%%", s->position);
    std::memcpy(s->backText, s->barText, sizeof s->backText);
  }
  RECT textRect = all;
  // Without a font the text keeps the whole client rectangle and the current flags; with one, the
  // flags PlaceText picks are stored back into textFormat.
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
  // The bar text is drawn over a fresh copy of the tube and the back text over the background,
  // both with the same rectangle and flags; copying just the filled part back is what splits the
  // text's colour at the end of the bar.
  BitBlt(s->barTextSurface.dc, 0, 0, w, h, s->barSurface.dc, 0, 0, SRCCOPY);
  SetTextColor(s->barTextSurface.dc, s->barTextColour);
  RECT r = textRect;
  DrawTextA(s->barTextSurface.dc, s->barText, -1, &r, s->textFormat);
  SetTextColor(s->composeSurface.dc, s->backTextColour);
  r = textRect;
  DrawTextA(s->composeSurface.dc, s->backText, -1, &r, s->textFormat);
  CopyPart(s->composeSurface, s->barTextSurface, filled);
}

}  // namespace

void ReleaseSurfaces(ProgressBarState* s) {
  ReleaseSurface(s->barSurface);
  ReleaseSurface(s->barTextSurface);
  ReleaseSurface(s->composeSurface);
}

// Surfaces and tube are made at the current client size, and PaintTo copies client-sized areas
// from them, so a size change needs another Build.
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
  // A partial failure releases all three surfaces, leaving the bar unbuilt so PaintTo draws
  // nothing.
  if (!made) {
    ReleaseSurfaces(s);
    ReleaseDC(hwnd, display);
    return;
  }
  SetBkMode(s->composeSurface.dc, TRANSPARENT);
  SetBkMode(s->barTextSurface.dc, TRANSPARENT);
  // The ramp is rebuilt on each Build, so palette-relative bits from an earlier MakePalette are
  // not carried over.
  const tubebar::Ramp ramp = tubebar::BuildRamp();
  std::memcpy(s->ramp, ramp.data(), sizeof s->ramp);
  // The palette must exist before DrawTube so that its pens take palette-relative colours.
  if (IsPaletteDisplay(display)) MakePalette(s);
  ReleaseDC(hwnd, display);
  DrawTube(s, w, h);
}

// Fonts and palette are put back only when they were replaced, leaving the target and the surfaces
// as they were found.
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
  // EndPaint is called even when BeginPaint gave no DC, and the whole client is copied regardless
  // of the update region.
  if (dc) PaintTo(hwnd, s, dc);
  EndPaint(hwnd, &ps);
  return 0;
}

}  // namespace tubebar::detail

// TUBEBAR3D properties: the WM_USER + n setters and getters, and the rotated text font.
#include <windows.h>

#include <cstring>

#include "controls/tube_bar_state.h"

namespace tubebar::detail {

namespace {

// WPARAM is unsigned, so going through INT_PTR keeps a negative value sent as wParam: (WPARAM)-1
// gives -1.
int SignedParam(WPARAM w) { return static_cast<int>(static_cast<INT_PTR>(w)); }

// The control's font (or the stock variable-pitch font) made bold Arial at `degrees`.
void MakeTextFont(HWND hwnd, ProgressBarState* s, int degrees) {
  // WM_GETFONT gives null while the control draws with the system font, so the stock font stands
  // in.
  auto font = reinterpret_cast<HFONT>(SendMessageA(hwnd, WM_GETFONT, 0, 0));
  if (!font) font = static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
  LOGFONTA lf{};
  GetObjectA(font, sizeof lf, &lf);
  // Both fields count tenths of a degree, so an angle of 90 gives 900.
  lf.lfEscapement = lf.lfOrientation = degrees * 10;
  lf.lfWeight = FW_BOLD;
  std::strncpy(lf.lfFaceName, "Arial", LF_FACESIZE - 1);
  lf.lfFaceName[LF_FACESIZE - 1] = '\0';
  HFONT made = CreateFontIndirectA(&lf);
  // The old font is deleted only after the new one is made; if CreateFontIndirectA fails, textFont
  // ends up null.
  if (s->textFont) DeleteObject(s->textFont);
  s->textFont = made;
}

void CopyText(char (&to)[kTextBytes], WPARAM text) {
  const char* from = reinterpret_cast<const char*>(text);
  // A null wParam stores empty text; a longer text keeps its first 254 bytes before the closing
  // NUL.
  std::strncpy(to, from ? from : "", kTextBytes - 1);
  to[kTextBytes - 1] = '\0';
}

void RebuildIf(HWND hwnd, LPARAM flag) {
  // The lParam of 1 makes the rebuild refresh as well.
  if (flag) SendMessageA(hwnd, TBR_BUILD, 0, 1);
}

void RefreshIf(HWND hwnd, LPARAM flag) {
  if (flag) SendMessageA(hwnd, TBR_REFRESH, 0, 0);
}

}  // namespace

// Setters and getters of the WM_USER range; `handled` is cleared for anything else.
LRESULT OnProperty(HWND hwnd, ProgressBarState* s, UINT msg, WPARAM wParam, LPARAM lParam,
                   bool& handled) {
  // Only the default case clears this, so every TBR_ message counts as handled.
  handled = true;
  const int value = SignedParam(wParam);
  switch (msg) {
    case TBR_SETMAX: s->maximum = value; return 0;
    case TBR_STEPUP:
      // Stepping keeps position within 0..maximum and repaints on every move, whatever lParam
      // says.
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
      // A nonzero lParam repaints at once; otherwise the new position shows at the next paint.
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
    // The mode comes from lParam, unlike the other setters, and no rebuild follows.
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
      // The new brush is made before the old one is deleted.
      HBRUSH brush = CreateSolidBrush(s->backgroundColour);
      if (s->backgroundBrush) DeleteObject(s->backgroundBrush);
      s->backgroundBrush = brush;
      // This case and the ones below break rather than return, so they reach the optional rebuild
      // at the end.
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
  // For the breaking setters, a nonzero lParam rebuilds the images and then repaints.
  RebuildIf(hwnd, lParam);
  return 0;
}

}  // namespace tubebar::detail

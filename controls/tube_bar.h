// The TUBEBAR3D window class: a progress bar drawn as a shaded tube (a colour ramp from a dark
// edge to a bright middle and back) over a flat background, filling in one of four directions,
// with an optional text that changes colour exactly where the bar ends. It is configured only
// through its own WM_USER + n messages and sends no notifications; the inline wrappers below
// pack their parameters.
#pragma once

#include <windows.h>

inline constexpr char kTubeBarClass[] = "TUBEBAR3D";

// Messages. "rebuild" in lParam: non-zero rebuilds the images and repaints at once; "repaint":
// non-zero repaints at once. Setters return 0, getters the value.
inline constexpr UINT TBR_SETMAX = WM_USER + 100;    // wParam maximum; no repaint
inline constexpr UINT TBR_STEPUP = WM_USER + 103;    // position + 1 up to the maximum
inline constexpr UINT TBR_STEPDOWN = WM_USER + 104;  // position - 1 down to 0
inline constexpr UINT TBR_SETPOS = WM_USER + 105;  // wParam position (at most the maximum); repaint
inline constexpr UINT TBR_BUILD = WM_USER + 109;   // rebuild the images; repaint
inline constexpr UINT TBR_REFRESH = WM_USER + 110;  // repaint the whole bar now
inline constexpr UINT TBR_GETMAX = WM_USER + 120;
inline constexpr UINT TBR_GETPOS = WM_USER + 121;
inline constexpr UINT TBR_GETTEXTMODE = WM_USER + 122;
inline constexpr UINT TBR_GETTEXTFORMAT = WM_USER + 123;
inline constexpr UINT TBR_GETBARTEXTCOLOR = WM_USER + 124;
inline constexpr UINT TBR_GETBACKTEXTCOLOR = WM_USER + 125;
inline constexpr UINT TBR_GETBACKCOLOR = WM_USER + 126;
inline constexpr UINT TBR_GETSCHEME = WM_USER + 127;
inline constexpr UINT TBR_GETDIRECTION = WM_USER + 128;
inline constexpr UINT TBR_GETGRADIENT = WM_USER + 129;
inline constexpr UINT TBR_GETANGLE = WM_USER + 130;
inline constexpr UINT TBR_SETTEXTMODE = WM_USER + 150;       // lParam (not wParam) the mode
inline constexpr UINT TBR_SETBARTEXT = WM_USER + 151;        // wParam text; repaint
inline constexpr UINT TBR_SETBACKTEXT = WM_USER + 152;       // wParam text; repaint
inline constexpr UINT TBR_SETTEXTFORMAT = WM_USER + 153;     // wParam DrawText flags
inline constexpr UINT TBR_SETBARTEXTCOLOR = WM_USER + 154;   // text over the filled part
inline constexpr UINT TBR_SETBACKTEXTCOLOR = WM_USER + 155;  // text over the empty part
inline constexpr UINT TBR_SETBACKCOLOR = WM_USER + 156;      // empty part; rebuild
inline constexpr UINT TBR_SETSCHEME = WM_USER + 157;         // 0..7, else the nearest; rebuild
inline constexpr UINT TBR_SETDIRECTION = WM_USER + 159;      // TbrDirection; rebuild
inline constexpr UINT TBR_SETGRADIENT = WM_USER + 160;       // 0 lines across, else down; rebuild
inline constexpr UINT TBR_SETANGLE = WM_USER + 161;          // text angle, degrees; rebuild

// Fill directions for TBR_SETDIRECTION.
enum TbrDirection : int {
  TBR_FROM_LEFT = 0,
  TBR_FROM_RIGHT = 1,
  TBR_FROM_BOTTOM = 2,
  TBR_FROM_TOP = 3
};

// Colour schemes for TBR_SETSCHEME.
enum TbrScheme : int {
  TBR_GREY = 0,
  TBR_RED = 1,
  TBR_GREEN = 2,
  TBR_BLUE = 3,
  TBR_CYAN = 4,
  TBR_MAGENTA = 5,
  TBR_GOLD = 6,
  TBR_ORANGE = 7
};

// Text modes for TBR_SETTEXTMODE: none, the position followed by "%", or any other value for
// the two texts as set by TBR_SETBARTEXT and TBR_SETBACKTEXT.
enum TbrTextMode : int { TBR_TEXT_NONE = 0, TBR_TEXT_PERCENT = 1, TBR_TEXT_OWN = 2 };

// Registers TUBEBAR3D in the module `instance` unless it is there already. Needed before a
// dialog template that names the class is created; CreateProgressBar3D does it by itself.
bool RegisterTubeBarClass(HINSTANCE instance);

// Creates a bar in the module of `parent`. With asDialogControl it is added to the dialog
// `parent` as a control from a template would be (position and size in dialog units);
// otherwise it is a child window at a pixel position. A non-empty `text` becomes the window
// text (the bar does not draw it). Returns nullptr when the window could not be made.
// Callers then set a positive maximum and send TBR_BUILD before it is first shown.
HWND CreateProgressBar3D(HWND parent, int id, const char* text, int x, int y, int width, int height,
                         DWORD style, DWORD exStyle, bool asDialogControl);

namespace tbr_detail {
inline LRESULT Send(HWND b, UINT msg, WPARAM w = 0, LPARAM l = 0) {
  return SendMessageA(b, msg, w, l);
}
inline WPARAM Signed(int v) { return static_cast<WPARAM>(static_cast<INT_PTR>(v)); }
}  // namespace tbr_detail

// Typed setters.
inline void TbrSetMax(HWND b, int maximum) {
  tbr_detail::Send(b, TBR_SETMAX, tbr_detail::Signed(maximum));
}
inline void TbrStepUp(HWND b) { tbr_detail::Send(b, TBR_STEPUP); }
inline void TbrStepDown(HWND b) { tbr_detail::Send(b, TBR_STEPDOWN); }
inline void TbrSetPos(HWND b, int position, bool repaint = false) {
  tbr_detail::Send(b, TBR_SETPOS, tbr_detail::Signed(position), repaint);
}
inline void TbrBuild(HWND b, bool repaint = false) { tbr_detail::Send(b, TBR_BUILD, 0, repaint); }
inline void TbrRefresh(HWND b) { tbr_detail::Send(b, TBR_REFRESH); }
inline void TbrSetTextMode(HWND b, int mode) {
  tbr_detail::Send(b, TBR_SETTEXTMODE, 0, static_cast<LPARAM>(mode));
}
inline void TbrSetBarText(HWND b, const char* text, bool repaint = false) {
  tbr_detail::Send(b, TBR_SETBARTEXT, reinterpret_cast<WPARAM>(text), repaint);
}
inline void TbrSetBackText(HWND b, const char* text, bool repaint = false) {
  tbr_detail::Send(b, TBR_SETBACKTEXT, reinterpret_cast<WPARAM>(text), repaint);
}
inline void TbrSetTextFormat(HWND b, UINT drawTextFlags) {
  tbr_detail::Send(b, TBR_SETTEXTFORMAT, drawTextFlags);
}
inline void TbrSetBarTextColor(HWND b, COLORREF c) { tbr_detail::Send(b, TBR_SETBARTEXTCOLOR, c); }
inline void TbrSetBackTextColor(HWND b, COLORREF c) {
  tbr_detail::Send(b, TBR_SETBACKTEXTCOLOR, c);
}
inline void TbrSetBackColor(HWND b, COLORREF c, bool rebuild = false) {
  tbr_detail::Send(b, TBR_SETBACKCOLOR, c, rebuild);
}
inline void TbrSetScheme(HWND b, TbrScheme scheme, bool rebuild = false) {
  tbr_detail::Send(b, TBR_SETSCHEME, tbr_detail::Signed(scheme), rebuild);
}
inline void TbrSetDirection(HWND b, TbrDirection direction, bool rebuild = false) {
  tbr_detail::Send(b, TBR_SETDIRECTION, tbr_detail::Signed(direction), rebuild);
}
inline void TbrSetGradient(HWND b, int gradient, bool rebuild = false) {
  tbr_detail::Send(b, TBR_SETGRADIENT, tbr_detail::Signed(gradient), rebuild);
}
inline void TbrSetAngle(HWND b, int degrees, bool rebuild = false) {
  tbr_detail::Send(b, TBR_SETANGLE, tbr_detail::Signed(degrees), rebuild);
}

// Typed getters.
inline int TbrGetMax(HWND b) { return static_cast<int>(tbr_detail::Send(b, TBR_GETMAX)); }
inline int TbrGetPos(HWND b) { return static_cast<int>(tbr_detail::Send(b, TBR_GETPOS)); }
inline int TbrGetTextMode(HWND b) { return static_cast<int>(tbr_detail::Send(b, TBR_GETTEXTMODE)); }
inline UINT TbrGetTextFormat(HWND b) {
  return static_cast<UINT>(tbr_detail::Send(b, TBR_GETTEXTFORMAT));
}
inline COLORREF TbrGetBarTextColor(HWND b) {
  return static_cast<COLORREF>(tbr_detail::Send(b, TBR_GETBARTEXTCOLOR));
}
inline COLORREF TbrGetBackTextColor(HWND b) {
  return static_cast<COLORREF>(tbr_detail::Send(b, TBR_GETBACKTEXTCOLOR));
}
inline COLORREF TbrGetBackColor(HWND b) {
  return static_cast<COLORREF>(tbr_detail::Send(b, TBR_GETBACKCOLOR));
}
inline int TbrGetScheme(HWND b) { return static_cast<int>(tbr_detail::Send(b, TBR_GETSCHEME)); }
inline int TbrGetDirection(HWND b) {
  return static_cast<int>(tbr_detail::Send(b, TBR_GETDIRECTION));
}
inline int TbrGetGradient(HWND b) { return static_cast<int>(tbr_detail::Send(b, TBR_GETGRADIENT)); }
inline int TbrGetAngle(HWND b) { return static_cast<int>(tbr_detail::Send(b, TBR_GETANGLE)); }

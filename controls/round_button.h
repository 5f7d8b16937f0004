// The ROUNDBTN window class: a push button with rounded corners, up to four images, a hot look
// while the pointer is over it and four frame styles (3D, flat, raised, sunken; a fixed frame
// that is not interactive makes it an inert label). It is configured only through its own
// WM_USER + n messages; the inline wrappers below pack their parameters.
#pragma once

#include <windows.h>

inline constexpr char kRoundButtonClass[] = "ROUNDBTN";

// Messages. A setter's lParam is the repaint flag unless noted: non-zero repaints at once.
// Setters return 0, getters the value.
inline constexpr UINT RDB_SETCORNER = WM_USER + 1;  // corner ellipse size, px (negative stores 0)
inline constexpr UINT RDB_SETFACECOLOR = WM_USER + 2;    // face colour
inline constexpr UINT RDB_SETTEXTBKMODE = WM_USER + 4;   // TRANSPARENT (1) or OPAQUE (2)
inline constexpr UINT RDB_SETTEXTBKCOLOR = WM_USER + 5;  // caption background colour in opaque mode
inline constexpr UINT RDB_SETTEXTCOLOR = WM_USER + 6;    // caption colour, normal state
inline constexpr UINT RDB_SETPRESSEDTEXTCOLOR = WM_USER + 7;  // caption colour while pressed
inline constexpr UINT RDB_SETHOTTEXTCOLOR = WM_USER + 8;      // caption colour while hot
inline constexpr UINT RDB_SETTEXTSHADOW =
    WM_USER + 9;  // non-zero: highlight shadow under the caption
inline constexpr UINT RDB_SETDEFAULT =
    WM_USER + 10;  // default button: raised when idle, focus ring
inline constexpr UINT RDB_SETFRAMESTYLE = WM_USER + 11;  // 0..3; non-zero also clears "interactive"
inline constexpr UINT RDB_SETCURSOR = WM_USER + 12;  // wParam system cursor id, lParam cursor or 0
inline constexpr UINT RDB_SETINTERACTIVE = WM_USER + 13;  // flag
inline constexpr UINT RDB_REDRAW = WM_USER + 14;          // repaint the whole button now
inline constexpr UINT RDB_SETTEXTFORMAT = WM_USER + 20;   // DrawText flags of the caption
inline constexpr UINT RDB_SETTEXTMARGIN = WM_USER + 23;   // + RdbSide: caption inset, px
inline constexpr UINT RDB_SETIMAGEPLACE =
    WM_USER + 40;  // wParam < 0 placement code, else x (lParam y)
inline constexpr UINT RDB_SETIMAGESIZE =
    WM_USER + 41;  // icon drawing size, px (wParam w, lParam h)
inline constexpr UINT RDB_SETIMAGEFIXED =
    WM_USER + 42;  // non-zero: the image does not sink when pressed
inline constexpr UINT RDB_SETIMAGEMARGIN =
    WM_USER + 43;  // + RdbSide: margin for the placement codes, px
inline constexpr UINT RDB_LOADIMAGE =
    WM_USER + 47;  // wParam RdbImageType, lParam name or 0 (release)
inline constexpr UINT RDB_LOADHOTIMAGE = WM_USER + 48;
inline constexpr UINT RDB_LOADPRESSEDIMAGE = WM_USER + 49;
inline constexpr UINT RDB_LOADDISABLEDIMAGE = WM_USER + 50;

inline constexpr UINT RDB_GETCORNER = WM_USER + 101;
inline constexpr UINT RDB_GETFACECOLOR = WM_USER + 102;
inline constexpr UINT RDB_GETFACEBRUSH = WM_USER + 103;
inline constexpr UINT RDB_GETTEXTBKMODE = WM_USER + 104;
inline constexpr UINT RDB_GETTEXTBKCOLOR = WM_USER + 105;
inline constexpr UINT RDB_GETTEXTCOLOR = WM_USER + 106;
inline constexpr UINT RDB_GETPRESSEDTEXTCOLOR = WM_USER + 107;
inline constexpr UINT RDB_GETHOTTEXTCOLOR = WM_USER + 108;
inline constexpr UINT RDB_GETTEXTSHADOW = WM_USER + 109;
inline constexpr UINT RDB_GETDEFAULT = WM_USER + 110;
inline constexpr UINT RDB_GETFRAMESTYLE = WM_USER + 111;
inline constexpr UINT RDB_GETINTERACTIVE = WM_USER + 112;
inline constexpr UINT RDB_GETTEXTFORMAT = WM_USER + 120;
inline constexpr UINT RDB_GETTEXTMARGIN = WM_USER + 123;  // + RdbSide
inline constexpr UINT RDB_GETIMAGEPLACE = WM_USER + 140;
inline constexpr UINT RDB_GETIMAGEWIDTH = WM_USER + 141;
inline constexpr UINT RDB_GETIMAGEHEIGHT = WM_USER + 142;
inline constexpr UINT RDB_GETIMAGEMARGIN = WM_USER + 143;  // + RdbSide

// Sent to the parent each time a frame is drawn: wParam the button, lParam its id.
inline constexpr UINT RDBN_RAISED = WM_USER + 230;
inline constexpr UINT RDBN_SUNKEN = WM_USER + 231;
inline constexpr UINT RDBN_FLAT = WM_USER + 232;  // only when the button is not the default one

// Side of a margin: added to RDB_SETTEXTMARGIN, RDB_GETTEXTMARGIN, RDB_SETIMAGEMARGIN and
// RDB_GETIMAGEMARGIN.
enum RdbSide : UINT { RDB_LEFT = 0, RDB_TOP = 1, RDB_RIGHT = 2, RDB_BOTTOM = 3 };

// Kind of image for the load messages and BM_SETIMAGE.
enum RdbImageType : UINT { RDB_BITMAP = 0, RDB_ICON = 1 };

// Frame styles for RDB_SETFRAMESTYLE.
enum RdbFrameStyle : int {
  RDB_FRAME_3D = 0,
  RDB_FRAME_FLAT = 1,
  RDB_FRAME_RAISED = 2,
  RDB_FRAME_SUNKEN = 3
};

// Registers ROUNDBTN in the module `instance` unless it is there already. Needed before a
// dialog template that names the class is created; CreateRoundButton does it by itself.
bool RegisterRoundButtonClass(HINSTANCE instance);

// Creates a rounded button as a child of `parent` in the parent's module. With asDialogControl
// the position and size are dialog units of the dialog `parent` and the button takes the
// dialog's font, as a control from a template would; otherwise they are pixels.
// Returns nullptr when the window could not be made.
HWND CreateRoundButton(HWND parent, int id, const char* caption, int x, int y, int width,
                       int height, DWORD style, DWORD exStyle, bool asDialogControl);

namespace rdb_detail {
inline LRESULT Send(HWND b, UINT msg, WPARAM w = 0, LPARAM l = 0) {
  return SendMessageA(b, msg, w, l);
}
inline WPARAM Signed(int v) { return static_cast<WPARAM>(static_cast<INT_PTR>(v)); }
}  // namespace rdb_detail

// Typed setters; `repaint` repaints the button at once.
inline void RdbSetCorner(HWND b, int size, bool repaint = false) {
  rdb_detail::Send(b, RDB_SETCORNER, rdb_detail::Signed(size), repaint);
}
inline void RdbSetFaceColor(HWND b, COLORREF c, bool repaint = false) {
  rdb_detail::Send(b, RDB_SETFACECOLOR, c, repaint);
}
inline void RdbSetTextBkMode(HWND b, int mode, bool repaint = false) {
  rdb_detail::Send(b, RDB_SETTEXTBKMODE, rdb_detail::Signed(mode), repaint);
}
inline void RdbSetTextBkColor(HWND b, COLORREF c, bool repaint = false) {
  rdb_detail::Send(b, RDB_SETTEXTBKCOLOR, c, repaint);
}
inline void RdbSetTextColor(HWND b, COLORREF c, bool repaint = false) {
  rdb_detail::Send(b, RDB_SETTEXTCOLOR, c, repaint);
}
inline void RdbSetPressedTextColor(HWND b, COLORREF c, bool repaint = false) {
  rdb_detail::Send(b, RDB_SETPRESSEDTEXTCOLOR, c, repaint);
}
inline void RdbSetHotTextColor(HWND b, COLORREF c, bool repaint = false) {
  rdb_detail::Send(b, RDB_SETHOTTEXTCOLOR, c, repaint);
}
inline void RdbSetTextShadow(HWND b, bool on, bool repaint = false) {
  rdb_detail::Send(b, RDB_SETTEXTSHADOW, on, repaint);
}
inline void RdbSetDefault(HWND b, bool on, bool repaint = false) {
  rdb_detail::Send(b, RDB_SETDEFAULT, on, repaint);
}
inline void RdbSetFrameStyle(HWND b, RdbFrameStyle style, bool repaint = false) {
  rdb_detail::Send(b, RDB_SETFRAMESTYLE, rdb_detail::Signed(style), repaint);
}
// A cursor handle wins; without one the system cursor `systemId` (IDC_HAND, ...) is taken.
inline void RdbSetCursor(HWND b, LPCSTR systemId, HCURSOR cursor = nullptr) {
  rdb_detail::Send(b, RDB_SETCURSOR, reinterpret_cast<WPARAM>(systemId),
                   reinterpret_cast<LPARAM>(cursor));
}
inline void RdbSetInteractive(HWND b, bool on, bool repaint = false) {
  rdb_detail::Send(b, RDB_SETINTERACTIVE, on, repaint);
}
inline void RdbRedraw(HWND b) { rdb_detail::Send(b, RDB_REDRAW); }
inline void RdbSetTextFormat(HWND b, UINT drawTextFlags, bool repaint = false) {
  rdb_detail::Send(b, RDB_SETTEXTFORMAT, drawTextFlags, repaint);
}
inline void RdbSetTextMargin(HWND b, RdbSide side, int px, bool repaint = false) {
  rdb_detail::Send(b, RDB_SETTEXTMARGIN + side, rdb_detail::Signed(px), repaint);
}
// code: -1..-9 (top-left .. bottom-right, -4 middle left, -6 middle right).
inline void RdbSetImagePlace(HWND b, int code) {
  rdb_detail::Send(b, RDB_SETIMAGEPLACE, rdb_detail::Signed(code), 0);
}
inline void RdbSetImagePosition(HWND b, int x, int y) {
  rdb_detail::Send(b, RDB_SETIMAGEPLACE, rdb_detail::Signed(x), y);
}
inline void RdbSetImageSize(HWND b, int w, int h) {
  rdb_detail::Send(b, RDB_SETIMAGESIZE, rdb_detail::Signed(w), h);
}
inline void RdbSetImageFixed(HWND b, bool fixed) {
  rdb_detail::Send(b, RDB_SETIMAGEFIXED, fixed, 0);
}
inline void RdbSetImageMargin(HWND b, RdbSide side, int px, bool repaint = false) {
  rdb_detail::Send(b, RDB_SETIMAGEMARGIN + side, rdb_detail::Signed(px), repaint);
}
// name: a resource name of the button's module, or a file path when it contains '.';
// nullptr releases the image of that slot.
inline void RdbLoadImage(HWND b, RdbImageType type, LPCSTR name) {
  rdb_detail::Send(b, RDB_LOADIMAGE, type, reinterpret_cast<LPARAM>(name));
}
inline void RdbLoadHotImage(HWND b, RdbImageType type, LPCSTR name) {
  rdb_detail::Send(b, RDB_LOADHOTIMAGE, type, reinterpret_cast<LPARAM>(name));
}
inline void RdbLoadPressedImage(HWND b, RdbImageType type, LPCSTR name) {
  rdb_detail::Send(b, RDB_LOADPRESSEDIMAGE, type, reinterpret_cast<LPARAM>(name));
}
inline void RdbLoadDisabledImage(HWND b, RdbImageType type, LPCSTR name) {
  rdb_detail::Send(b, RDB_LOADDISABLEDIMAGE, type, reinterpret_cast<LPARAM>(name));
}
// Hands the button an image it then owns; returns the previous one, now the caller's.
inline HANDLE RdbSetImage(HWND b, RdbImageType type, HANDLE image) {
  return reinterpret_cast<HANDLE>(
      rdb_detail::Send(b, BM_SETIMAGE, type, reinterpret_cast<LPARAM>(image)));
}

// Typed getters.
inline int RdbGetCorner(HWND b) { return static_cast<int>(rdb_detail::Send(b, RDB_GETCORNER)); }
inline COLORREF RdbGetFaceColor(HWND b) {
  return static_cast<COLORREF>(rdb_detail::Send(b, RDB_GETFACECOLOR));
}
inline HBRUSH RdbGetFaceBrush(HWND b) {
  return reinterpret_cast<HBRUSH>(rdb_detail::Send(b, RDB_GETFACEBRUSH));
}
inline int RdbGetTextBkMode(HWND b) {
  return static_cast<int>(rdb_detail::Send(b, RDB_GETTEXTBKMODE));
}
inline COLORREF RdbGetTextBkColor(HWND b) {
  return static_cast<COLORREF>(rdb_detail::Send(b, RDB_GETTEXTBKCOLOR));
}
inline COLORREF RdbGetTextColor(HWND b) {
  return static_cast<COLORREF>(rdb_detail::Send(b, RDB_GETTEXTCOLOR));
}
inline COLORREF RdbGetPressedTextColor(HWND b) {
  return static_cast<COLORREF>(rdb_detail::Send(b, RDB_GETPRESSEDTEXTCOLOR));
}
inline COLORREF RdbGetHotTextColor(HWND b) {
  return static_cast<COLORREF>(rdb_detail::Send(b, RDB_GETHOTTEXTCOLOR));
}
inline bool RdbGetTextShadow(HWND b) { return rdb_detail::Send(b, RDB_GETTEXTSHADOW) != 0; }
inline bool RdbGetDefault(HWND b) { return rdb_detail::Send(b, RDB_GETDEFAULT) != 0; }
inline int RdbGetFrameStyle(HWND b) {
  return static_cast<int>(rdb_detail::Send(b, RDB_GETFRAMESTYLE));
}
inline bool RdbGetInteractive(HWND b) { return rdb_detail::Send(b, RDB_GETINTERACTIVE) != 0; }
inline UINT RdbGetTextFormat(HWND b) {
  return static_cast<UINT>(rdb_detail::Send(b, RDB_GETTEXTFORMAT));
}
inline int RdbGetTextMargin(HWND b, RdbSide side) {
  return static_cast<int>(rdb_detail::Send(b, RDB_GETTEXTMARGIN + side));
}
inline int RdbGetImagePlace(HWND b) {
  return static_cast<int>(rdb_detail::Send(b, RDB_GETIMAGEPLACE));
}
inline int RdbGetImageWidth(HWND b) {
  return static_cast<int>(rdb_detail::Send(b, RDB_GETIMAGEWIDTH));
}
inline int RdbGetImageHeight(HWND b) {
  return static_cast<int>(rdb_detail::Send(b, RDB_GETIMAGEHEIGHT));
}
inline int RdbGetImageMargin(HWND b, RdbSide side) {
  return static_cast<int>(rdb_detail::Send(b, RDB_GETIMAGEMARGIN + side));
}

// What the drive list and the file list share: the outer window class whose window data holds
// a pointer to the instance data, the outer and inner windows' creation, and item colours.
#pragma once
#include <windows.h>

namespace safe::list_control {

// Registers `className` in the module of `parent` unless it is there already: class style 0,
// no cursor, no background, one pointer of window data.
bool RegisterOuterClass(HWND parent, const char* className, WNDPROC proc);

// The outer window and its inner standard control (same id, at 0, 0 with the full size), with
// the stock variable-pitch font; `data`
// (heap memory of `dataSize` bytes, zero-filled) stored in it. Returns the inner control or
// nullptr, with nothing left behind.
HWND CreatePair(HWND parent, const char* outerClass, const char* innerClass, DWORD innerStyle,
                int id, int x, int y, int width, int height, bool dialogUnits, size_t dataSize);

// Sizes the outer window to the inner control's window size, without moving it.
void FitOuterToInner(HWND inner);

// The instance data of the outer window, or of the outer window holding `inner`.
void* DataOf(HWND outer);
inline void* DataOfInner(HWND inner) { return DataOf(GetParent(inner)); }
// Frees the instance data (WM_DESTROY of the outer window).
void FreeData(HWND outer);

// Fills the item rectangle with its background and sets the text colours: button face when the
// control is disabled, highlight (button face with `plain`) for a selected item unless
// `fieldItem`, the window colour otherwise. Returns true when the control is disabled.
bool PaintItemBackground(const DRAWITEMSTRUCT& item, bool plain, bool fieldItem);

// Draws `text` with prefix processing at x, vertically centred in the item rectangle.
void DrawItemText(const DRAWITEMSTRUCT& item, const char* text, int x, bool disabled);

}  // namespace safe::list_control

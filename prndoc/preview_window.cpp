// The preview window and its page canvas. The canvas keeps the bytes of the page shown and
// draws desk, shadow, page and contents into a memory bitmap before copying it to the screen.
#include "prndoc/preview_window.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "prndoc/page_render_gdi.h"
#include "prndoc/print_pages.h"
#include "winui/dialog_template.h"
#include "winui/guard.h"
#include "winui/modal_loop.h"

// This linker-provided symbol marks the start of this module, and its address serves as the
// HINSTANCE used to register the canvas class.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace prndoc {
namespace {

constexpr const char* kCanvasClass = "PRNDOCPAGE";
constexpr int kDeskMargin = 16;  // pixels of desk around the page
constexpr int kShadow = 5;
constexpr COLORREF kDesk = RGB(128, 128, 128);
constexpr COLORREF kShadowColour = RGB(64, 64, 64);

// Lives on ShowPreview's stack for as long as the modal loop runs. Both the dialog and the canvas
// keep a pointer to it in their window data.
struct Preview {
  Document* doc = nullptr;
  HWND dialog = nullptr;
  HWND canvas = nullptr;
  int page = 0;  // 0-based
  // Read once per page change, so repaints, scrolling and zooming never go back to the spool.
  std::string bytes;
  int zoom = kZoomWholePage;
  double customPpi = 0;  // set by Ctrl+wheel; 0 when the drop-down's choice applies
  int scrollX = 0, scrollY = 0;
};

double ScreenPpi() {
  HDC screen = GetDC(nullptr);
  int ppi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  // A zero or failed LOGPIXELSX falls back to 96.
  return ppi > 0 ? ppi : 96;
}

// A Ctrl+wheel zoom overrides the drop-down. Page width leaves room for the vertical scroll bar.
// Whole page takes the smaller of the width fit and the height fit. Every fitted value is at least
// 8 pixels per inch, so a tiny window still gets a drawable page.
double PixelsPerInch(const Preview& p, int width, int height) {
  if (p.customPpi > 0) return p.customPpi;
  double fitWidth =
      double(width - 2 * kDeskMargin - GetSystemMetrics(SM_CXVSCROLL)) / kPageWidthInches;
  switch (p.zoom) {
    case kZoomPageWidth: return std::max(fitWidth, 8.0);
    case kZoomActualSize: return ScreenPpi();
  }
  double fitHeight = double(height - 2 * kDeskMargin) / kPageHeightInches;
  return std::max(std::min(double(width - 2 * kDeskMargin) / kPageWidthInches, fitHeight), 8.0);
}

void SetBar(HWND window, int bar, int content, int visible, int pos) {
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
  // The scroll range is inclusive, hence content - 1. SIF_DISABLENOSCROLL keeps a bar visible but
  // disabled when everything fits, so the client area does not change size as bars come and go.
  si.nMax = content - 1;
  si.nPage = UINT(visible);
  si.nPos = pos;
  SetScrollInfo(window, bar, &si, TRUE);
}

// Page size in pixels and the scroll bars that go with it; returns the page's top-left corner.
POINT Layout(Preview& p, double& ppi) {
  RECT rc;
  GetClientRect(p.canvas, &rc);
  ppi = PixelsPerInch(p, rc.right, rc.bottom);
  int pageW = int(std::lround(kPageWidthInches * ppi)),
      pageH = int(std::lround(kPageHeightInches * ppi));
  int contentW = pageW + 2 * kDeskMargin, contentH = pageH + 2 * kDeskMargin;
  // Scroll never clamps, so the position is brought back into range here, after a zoom out, a
  // resize or a scroll past the end.
  p.scrollX = std::clamp(p.scrollX, 0, std::max(0, contentW - int(rc.right)));
  p.scrollY = std::clamp(p.scrollY, 0, std::max(0, contentH - int(rc.bottom)));
  SetBar(p.canvas, SB_HORZ, contentW, rc.right, p.scrollX);
  SetBar(p.canvas, SB_VERT, contentH, rc.bottom, p.scrollY);
  POINT origin;
  // Content that fits is centred and the scroll position ignored. Otherwise the page starts one
  // desk margin in, less the scroll. For example, contentW 900, client 700 and scrollX 100 give
  // origin.x = 16 - 100 = -84.
  origin.x = contentW <= rc.right ? (rc.right - pageW) / 2 : kDeskMargin - p.scrollX;
  origin.y = contentH <= rc.bottom ? (rc.bottom - pageH) / 2 : kDeskMargin - p.scrollY;
  return origin;
}

// Everything is drawn into a memory bitmap and copied to the screen in one BitBlt. Together with
// WM_ERASEBKGND doing nothing, this keeps the page from flickering as it is redrawn.
void Paint(Preview& p, HDC target) {
  RECT rc;
  GetClientRect(p.canvas, &rc);
  double ppi;
  POINT o = Layout(p, ppi);
  HDC dc = CreateCompatibleDC(target);
  // At least 1 by 1, so a client area of zero size still gets a bitmap.
  HBITMAP bitmap = CreateCompatibleBitmap(target, std::max(1L, rc.right), std::max(1L, rc.bottom));
  HGDIOBJ old = SelectObject(dc, bitmap);
  HBRUSH desk = CreateSolidBrush(kDesk), shadow = CreateSolidBrush(kShadowColour);
  FillRect(dc, &rc, desk);
  int pageW = int(std::lround(kPageWidthInches * ppi)),
      pageH = int(std::lround(kPageHeightInches * ppi));
  RECT shadowRect{o.x + kShadow, o.y + kShadow, o.x + pageW + kShadow, o.y + pageH + kShadow};
  FillRect(dc, &shadowRect, shadow);
  RECT page{o.x, o.y, o.x + pageW, o.y + pageH};
  FillRect(dc, &page, HBRUSH(GetStockObject(WHITE_BRUSH)));
  // Clipping to the page keeps contents that run past its edges off the desk and the shadow.
  HRGN clip = CreateRectRgnIndirect(&page);
  SelectClipRgn(dc, clip);
  // The result is not checked. A damaged page shows whatever was drawn before the damage.
  RenderPage(dc, p.bytes, p.page + 1, p.doc->PageCount(), PageGeometry{ppi, int(o.x), int(o.y)});
  SelectClipRgn(dc, nullptr);
  DeleteObject(clip);
  BitBlt(target, 0, 0, rc.right, rc.bottom, dc, 0, 0, SRCCOPY);
  // The original bitmap is selected back before this one is deleted, since a bitmap still selected
  // into a DC cannot be deleted.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteObject(desk);
  DeleteObject(shadow);
  DeleteDC(dc);
}

void ShowPage(Preview& p, int page) {
  int count = p.doc->PageCount();
  page = std::clamp(page, 0, std::max(0, count - 1));
  // An empty `bytes` also retries the read after a failed one. Only the vertical scroll goes back
  // to the top; the horizontal position is kept.
  if (page != p.page || p.bytes.empty()) {
    p.page = page;
    if (!p.doc->ReadPage(page, p.bytes)) p.bytes.clear();
    p.scrollY = 0;
  }
  // An empty document shows "Page 0 of 0".
  std::string text =
      "Page " + std::to_string(count ? p.page + 1 : 0) + " of " + std::to_string(count);
  SetDlgItemTextA(p.dialog, kPreviewPageText, text.c_str());
  EnableWindow(GetDlgItem(p.dialog, kPreviewFirst), p.page > 0);
  EnableWindow(GetDlgItem(p.dialog, kPreviewPrevious), p.page > 0);
  EnableWindow(GetDlgItem(p.dialog, kPreviewNext), p.page + 1 < count);
  EnableWindow(GetDlgItem(p.dialog, kPreviewLast), p.page + 1 < count);
  InvalidateRect(p.canvas, nullptr, FALSE);
}

// Code -1 is this file's own code for a wheel movement of `amount` pixels. Other codes move by a
// line (40 pixels) or by a page (the bar's visible size).
void Scroll(Preview& p, int bar, int code, int amount) {
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  GetScrollInfo(p.canvas, bar, &si);
  int& pos = bar == SB_HORZ ? p.scrollX : p.scrollY;
  switch (code) {
    case SB_LINEUP: pos -= 40; break;
    case SB_LINEDOWN: pos += 40; break;
    case SB_PAGEUP: pos -= int(si.nPage); break;
    case SB_PAGEDOWN: pos += int(si.nPage); break;
    case SB_THUMBTRACK:
    // SIF_ALL includes SIF_TRACKPOS, so nTrackPos holds the thumb's position while it is dragged.
    case SB_THUMBPOSITION: pos = si.nTrackPos; break;
    case -1: pos += amount; break;
  }
  InvalidateRect(p.canvas, nullptr, FALSE);
}

// The factor is applied to the scale now in effect, so the first Ctrl+wheel starts from the
// drop-down's zoom. For example, 100 ppi with one notch up gives 125 ppi, kept within 12 to 600.
void Zoom(Preview& p, double factor) {
  RECT rc;
  GetClientRect(p.canvas, &rc);
  double ppi = PixelsPerInch(p, rc.right, rc.bottom) * factor;
  p.customPpi = std::clamp(ppi, 12.0, 600.0);
  InvalidateRect(p.canvas, nullptr, FALSE);
}

LRESULT CanvasProcUnguarded(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The pointer is null until OnInit stores it, so messages arriving before then draw and scroll
  // nothing.
  auto* p = reinterpret_cast<Preview*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  switch (message) {
    // Reporting the background as erased leaves all painting to Paint's bitmap.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      if (p) Paint(*p, dc);
      EndPaint(window, &ps);
      return 0;
    }
    // The layout is recomputed at paint time, so invalidating is enough here.
    case WM_SIZE: InvalidateRect(window, nullptr, FALSE); return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
      if (p) Scroll(*p, message == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wParam), 0);
      return 0;
    case WM_MOUSEWHEEL:
      if (!p) return 0;
      if (GET_KEYSTATE_WPARAM(wParam) & MK_CONTROL)
        Zoom(*p, GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? 1.25 : 0.8);
      else
        Scroll(*p, SB_VERT, -1, -GET_WHEEL_DELTA_WPARAM(wParam) * 80 / WHEEL_DELTA);
      return 0;
    // Without this, the dialog manager would take arrow keys to move focus between controls
    // instead of passing them to the canvas.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN: SetFocus(window); return 0;
    case WM_KEYDOWN:
      if (!p) return 0;
      switch (wParam) {
        case VK_UP: Scroll(*p, SB_VERT, SB_LINEUP, 0); return 0;
        case VK_DOWN: Scroll(*p, SB_VERT, SB_LINEDOWN, 0); return 0;
        case VK_LEFT: Scroll(*p, SB_HORZ, SB_LINEUP, 0); return 0;
        case VK_RIGHT: Scroll(*p, SB_HORZ, SB_LINEDOWN, 0); return 0;
      }
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// What the system calls: an exception is reported and goes no further.
LRESULT CALLBACK CanvasProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return winui::GuardedMessage(window, message, "draw the page", LRESULT(0), [&] {
    return CanvasProcUnguarded(window, message, wParam, lParam);
  });
}

// Registered once per process. Later previews find the class already present and return early.
// CS_GLOBALCLASS lets the dialog template create the canvas by class name.
void RegisterCanvas() {
  WNDCLASSA wc{};
  if (GetClassInfoA(HINSTANCE(&__ImageBase), kCanvasClass, &wc)) return;
  wc.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = CanvasProc;
  wc.hInstance = HINSTANCE(&__ImageBase);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = kCanvasClass;
  RegisterClassA(&wc);
}

void PlaceCanvas(Preview& p) {
  RECT rc, bar{0, 0, 0, 20};
  GetClientRect(p.dialog, &rc);
  MapDialogRect(p.dialog, &bar);
  // The canvas fills the dialog below a button bar 20 dialog units high, converted to pixels for
  // the current font.
  MoveWindow(p.canvas, 0, bar.bottom, rc.right, std::max(0L, rc.bottom - bar.bottom), TRUE);
}

void OnInit(HWND dialog, Preview& p) {
  p.dialog = dialog;
  p.canvas = GetDlgItem(dialog, kPreviewCanvas);
  // Stored before ShowPage so the canvas's first paint finds the preview.
  SetWindowLongPtrA(p.canvas, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&p));
  HWND zoom = GetDlgItem(dialog, kPreviewZoom);
  for (const char* item : {"Whole page", "Page width", "100%"})
    SendMessageA(zoom, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  // OnCommand stores the selected index directly as p.zoom, so these items must stay in the order
  // of the kZoom constants' values.
  SendMessageA(zoom, CB_SETCURSEL, kZoomWholePage, 0);
  // Most of the work area, centred.
  RECT work;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  // The dialog opens at three quarters of the work area's width and nine tenths of its height.
  int w = (work.right - work.left) * 3 / 4, h = (work.bottom - work.top) * 9 / 10;
  MoveWindow(dialog, work.left + (work.right - work.left - w) / 2,
             work.top + (work.bottom - work.top - h) / 2, w, h, FALSE);
  PlaceCanvas(p);
  ShowPage(p, 0);
  SetFocus(p.canvas);
}

void OnCommand(Preview& p, int id, int code) {
  int count = p.doc->PageCount();
  switch (id) {
    case kPreviewFirst: ShowPage(p, 0); break;
    case kPreviewPrevious: ShowPage(p, p.page - 1); break;
    case kPreviewNext: ShowPage(p, p.page + 1); break;
    case kPreviewLast: ShowPage(p, count - 1); break;
    case kPreviewZoom:
      if (code == CBN_SELCHANGE) {
        // Choosing from the list drops any Ctrl+wheel zoom, so the choice takes effect.
        p.zoom = int(SendDlgItemMessageA(p.dialog, kPreviewZoom, CB_GETCURSEL, 0, 0));
        p.customPpi = 0;
        InvalidateRect(p.canvas, nullptr, FALSE);
        SetFocus(p.canvas);
      }
      break;
    case kPreviewPrint: PrintDocument(p.dialog, *p.doc); break;
    case kPreviewSavePdf: SaveDocumentAsPdf(p.dialog, *p.doc); break;
    case IDCANCEL: winui::EndModal(p.dialog, 0); break;
  }
}

INT_PTR PreviewProcUnguarded(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // lParam is the Preview that ShowPreview passed to RunModal. It is stored so every later
    // message can find it.
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    OnInit(dialog, *reinterpret_cast<Preview*>(lParam));
    // Returning FALSE stops the dialog manager from moving focus away from the canvas that OnInit
    // focused.
    return FALSE;  // focus set on the canvas
  }
  auto* p = reinterpret_cast<Preview*>(GetWindowLongPtrA(dialog, DWLP_USER));
  if (!p) return FALSE;
  switch (message) {
    case WM_SIZE: PlaceCanvas(*p); return TRUE;
    case WM_COMMAND: OnCommand(*p, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    // Wheel messages go to the focused window, which may be a button, so they are forwarded for
    // the canvas to scroll or zoom.
    case WM_MOUSEWHEEL: SendMessageA(p->canvas, message, wParam, lParam); return TRUE;
    case WM_CLOSE: winui::EndModal(dialog, 0); return TRUE;
    case WM_GETMINMAXINFO: {
      auto* mm = reinterpret_cast<MINMAXINFO*>(lParam);
      mm->ptMinTrackSize = {480, 320};
      return TRUE;
    }
  }
  return FALSE;
}

// What the system calls: an exception is reported and goes no further.
INT_PTR CALLBACK PreviewProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return winui::GuardedMessage(dialog, message, "show the print preview", INT_PTR(FALSE), [&] {
    return PreviewProcUnguarded(dialog, message, wParam, lParam);
  });
}

winui::DialogTemplate BuildTemplate(const std::string& caption) {
  winui::DialogTemplate t(caption.c_str(),
                          WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX |
                              WS_MINIMIZEBOX | WS_CLIPCHILDREN,
                          0, 0, 0, 410, 280);
  const DWORD button = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
  t.AddControl("BUTTON", "|<", kPreviewFirst, 4, 3, 18, 14, button);
  t.AddControl("BUTTON", "<", kPreviewPrevious, 24, 3, 18, 14, button);
  t.AddControl("STATIC", "", kPreviewPageText, 44, 6, 64, 10, WS_CHILD | WS_VISIBLE | SS_CENTER);
  t.AddControl("BUTTON", ">", kPreviewNext, 110, 3, 18, 14, button);
  t.AddControl("BUTTON", ">|", kPreviewLast, 130, 3, 18, 14, button);
  t.AddControl("COMBOBOX", "", kPreviewZoom, 156, 3, 60, 80,
               WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST);
  t.AddControl("BUTTON", "Print...", kPreviewPrint, 224, 3, 44, 14, button);
  t.AddControl("BUTTON", "Save as PDF...", kPreviewSavePdf, 272, 3, 60, 14, button);
  t.AddControl("BUTTON", "Close", IDCANCEL, 336, 3, 40, 14, button);
  // The canvas's position here is only a starting point. PlaceCanvas resizes it on init and on
  // every WM_SIZE.
  t.AddControl(kCanvasClass, "", kPreviewCanvas, 0, 20, 410, 260,
               WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_HSCROLL | WS_VSCROLL);
  return t;
}

// The keys send the same command ids as the buttons, so OnCommand handles both the same way.
HACCEL BuildAccelerators() {
  ACCEL keys[] = {
      {FVIRTKEY, VK_PRIOR, kPreviewPrevious},    {FVIRTKEY, VK_NEXT, kPreviewNext},
      {FVIRTKEY, VK_HOME, kPreviewFirst},        {FVIRTKEY, VK_END, kPreviewLast},
      {FVIRTKEY | FCONTROL, 'P', kPreviewPrint}, {FVIRTKEY | FCONTROL, 'S', kPreviewSavePdf},
  };
  return CreateAcceleratorTableA(keys, int(sizeof keys / sizeof keys[0]));
}

}  // namespace

void ShowPreview(HWND owner, Document& doc) {
  RegisterCanvas();
  Preview p;
  p.doc = &doc;
  HACCEL accel = BuildAccelerators();
  // RunModal returns only once EndModal has been called. `p` and the accelerator table therefore
  // outlive the dialog, and the table is destroyed afterwards.
  winui::RunModal(BuildTemplate("Print Preview - " + doc.Title()), owner, PreviewProc,
                  reinterpret_cast<LPARAM>(&p), accel);
  DestroyAcceleratorTable(accel);
}

}  // namespace prndoc

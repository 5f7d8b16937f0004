// PRNDOC.DLL through its exports: bad handles and arguments are answered, never crash; Abort in
// the progress window reaches pdCheckAbort; each end code closes the handle and removes the
// temporary page file; the preview shows and pages through the document.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "prndoc/preview_window.h"
#include "prndoc/prndoc_api.h"
#include "tests/wine/controls/picture.h"

namespace {

// Opens a document with no owner window and an empty output path, with the fixed arguments shared
// by most tests here; options passes through unchanged, and the tests use 0 or 4169.
int32_t Start(const char* title, int32_t options = 0) {
  return pdStartDoc(0, title, "", 0, 1, 0, 7, options);
}

std::string TempFolder() {
  char buffer[MAX_PATH + 1];
  // GetTempPathA returns the length without the terminating null and a path ending in a backslash,
  // so names can be appended directly; a failed call gives 0 and an empty string.
  DWORD n = GetTempPathA(sizeof buffer, buffer);
  return std::string(buffer, n);
}

// Spool files of this process still in the temporary folder.
int OurSpoolFiles() {
  WIN32_FIND_DATAA found;
  // Only names carrying this process's id are counted, so spool files of other processes do not
  // affect the totals.
  std::string pattern = TempFolder() + "PRD" + std::to_string(GetCurrentProcessId()) + "-*.spl";
  HANDLE h = FindFirstFileA(pattern.c_str(), &found);
  // No match at all leaves no find handle to close.
  if (h == INVALID_HANDLE_VALUE) return 0;
  int n = 0;
  do {
    ++n;
  } while (FindNextFileA(h, &found));
  FindClose(h);
  return n;
}

// Each drawing call must return want; pdCheckAbort is expected to report 0 for bad handles as well
// as for a live document that nobody aborted.
void DrawAll(int32_t doc, int32_t want) {
  EXPECT_EQ(pdFont(doc, 0, 8, 0, "Courier New"), want);
  EXPECT_EQ(pdText(doc, 1, 1, 0, "x"), want);
  EXPECT_EQ(pdSpecialText(doc, 1, 1, 0, "##pageno##"), want);
  EXPECT_EQ(pdLine(doc, 0, 0, 1, 1, 1, 0), want);
  EXPECT_EQ(pdRect(doc, 0, 0, 1, 1, 1, 0, 0), want);
  EXPECT_EQ(pdSetProgress(doc, 50), want);
  EXPECT_EQ(pdNewPage(doc, 1, 0, 7), want);
  EXPECT_EQ(pdCheckAbort(doc), 0);
}

// A spool file left by a process that died is removed when a document is next started; a live
// one (open without delete sharing) stays.
TEST(PrndocExports, StaleSpoolFilesAreRemovedWhenADocumentStarts) {
  std::string stale = TempFolder() + "PRD99999-left.spl";
  // Share mode 0 and an immediate close leave a file that nothing holds open, the case the sweep
  // may delete.
  HANDLE h = CreateFileA(stale.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  // The first document stays open while the second starts, so the sweep must spare its spool file;
  // that is why two are counted below.
  int32_t first = Start("open while the next starts");
  ASSERT_GE(first, 1);
  int32_t second = Start("sweeps");
  ASSERT_GE(second, 1);
  EXPECT_EQ(GetFileAttributesA(stale.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(OurSpoolFiles(), 2) << "open documents keep their spool files";
  EXPECT_EQ(pdEndDoc(first, kPdEndDiscard), kPdOk);
  EXPECT_EQ(pdEndDoc(second, kPdEndDiscard), kPdOk);
}

TEST(PrndocExports, BadHandlesAndArgumentsAreAnswered) {
  int32_t closed = Start("closed");
  ASSERT_GE(closed, 1);
  ASSERT_EQ(pdEndDoc(closed, kPdEndDiscard), kPdOk);
  // Zero, negative, large and never-issued values and a just-closed handle must all get
  // kPdBadHandle from every call.
  for (int32_t bad : {0, -1, 32768, 9999, closed}) {
    SCOPED_TRACE(bad);
    DrawAll(bad, kPdBadHandle);
    EXPECT_EQ(pdEndDoc(bad, kPdEndDiscard), kPdBadHandle);
  }
  EXPECT_LT(pdStartDoc(0, nullptr, "", 0, 1, 0, 7, 0), 0);
  // A 2 where Start passes 1 is refused with a negative result instead of a handle.
  EXPECT_LT(pdStartDoc(0, "landscape", "", 0, 2, 0, 7, 0), 0);

  int32_t doc = Start("nulls");
  ASSERT_GE(doc, 1);
  EXPECT_NE(doc, closed) << "a closed handle is not handed out again at once";
  EXPECT_EQ(pdText(doc, 1, 1, 0, nullptr), kPdBadArgument);
  EXPECT_EQ(pdSpecialText(doc, 1, 1, 0, nullptr), kPdBadArgument);
  EXPECT_EQ(pdFont(doc, 0, 8, 0, nullptr), kPdBadArgument);
  // Likewise pdNewPage refuses 2 where the other calls pass 1.
  EXPECT_EQ(pdNewPage(doc, 2, 0, 7), kPdBadArgument);
  // An alignment outside those used elsewhere is not refused; the call still succeeds.
  EXPECT_EQ(pdText(doc, 1, 1, 7, "odd alignment drawn from x"), kPdOk);
  DrawAll(doc, kPdOk);
  // An unknown end code is reported, yet the handle is closed anyway, as the next line and the
  // zero spool count show.
  EXPECT_EQ(pdEndDoc(doc, 99), kPdBadArgument);
  EXPECT_EQ(pdText(doc, 1, 1, 0, "after an unknown end code"), kPdBadHandle);
  EXPECT_EQ(OurSpoolFiles(), 0);
}

TEST(PrndocExports, EndCodeTwoWritesThePdfAndSixDiscards) {
  std::string path = TempFolder() + "prndoc_exports_test.pdf";
  DeleteFileA(path.c_str());
  // The path given here is where kPdEndSavePdf writes the file.
  int32_t doc = pdStartDoc(0, "Saved", path.c_str(), 0, 1, 0, 7, 0);
  ASSERT_GE(doc, 1);
  for (int page = 1; page <= 3; ++page) {
    if (page > 1) {
      ASSERT_EQ(pdNewPage(doc, 1, 0, 7), kPdOk);
    }
    ASSERT_EQ(pdFont(doc, 0, 12, 0, "Times New Roman"), kPdOk);
    ASSERT_EQ(pdSpecialText(doc, 4.25f, 1, 1, "Page ##pageno## of ##pagecount##"), kPdOk);
  }
  // Three pages still use a single spool file per open document.
  EXPECT_EQ(OurSpoolFiles(), 1);
  ASSERT_EQ(pdEndDoc(doc, kPdEndSavePdf), kPdOk);
  EXPECT_EQ(OurSpoolFiles(), 0);
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  // rfind with position 0 only matches at the start, so this checks the file begins with the
  // header.
  EXPECT_EQ(bytes.str().rfind("%PDF-1.4", 0), 0u);
  EXPECT_NE(bytes.str().find("/Count 3 "), std::string::npos);
  EXPECT_NE(bytes.str().find("/Title (Saved)"), std::string::npos);
  in.close();
  DeleteFileA(path.c_str());

  // A PDF that cannot be written is an error and leaves no file.
  std::string missing = TempFolder() + "no such folder\\x.pdf";
  // A handle is still issued for an unwritable path; the failure shows only at pdEndDoc.
  doc = pdStartDoc(0, "Unwritable", missing.c_str(), 0, 1, 0, 7, 0);
  ASSERT_GE(doc, 1);
  EXPECT_EQ(pdEndDoc(doc, kPdEndSavePdf), kPdWriteFailed);
  EXPECT_EQ(GetFileAttributesA(missing.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(OurSpoolFiles(), 0);
}

TEST(PrndocExports, AbortInTheProgressWindowStopsTheRun) {
  HWND owner = CreateWindowA("STATIC", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                             nullptr, nullptr, nullptr);
  // The owner window handle is narrowed to int32_t through LONG_PTR to fit the export's parameter.
  int32_t doc = pdStartDoc(int32_t(LONG_PTR(owner)), "Long report", "", 0, 1, 0, 7, 4169);
  ASSERT_GE(doc, 1);
  // The progress window carries the document title as its caption.
  HWND progress = FindWindowA(nullptr, "Long report");
  ASSERT_TRUE(progress);
  EXPECT_FALSE(IsWindowEnabled(owner)) << "the owner waits while the document is built";
  EXPECT_EQ(pdSetProgress(doc, 10), kPdOk);
  EXPECT_EQ(pdCheckAbort(doc), 0);

  // Posted rather than sent, so the click waits in the queue until a call on the document pumps
  // messages.
  PostMessageA(progress, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
               LPARAM(GetDlgItem(progress, IDCANCEL)));
  EXPECT_EQ(pdSetProgress(doc, 11), kPdOk);  // dispatches the click
  EXPECT_EQ(pdCheckAbort(doc), 1);
  // Once set, the abort flag stays set on repeated checks.
  EXPECT_EQ(pdCheckAbort(doc), 1);
  EXPECT_EQ(pdEndDoc(doc, kPdEndDiscard), kPdOk);
  EXPECT_FALSE(IsWindow(progress));
  EXPECT_TRUE(IsWindowEnabled(owner));
  DestroyWindow(owner);
}

// Drives the preview from a timer running inside its modal loop: reads the page box, steps to
// the next page and back, looks at the canvas at two zoom levels, then closes it with Esc's
// command.
std::vector<std::string> seen;
int step = 0;
// Index 0 holds the whole-page counts, index 1 the 100% counts.
int deskPixels[2], pagePixels[2];

void LookAtCanvas(HWND preview, int zoom) {
  HWND zoomBox = GetDlgItem(preview, prndoc::kPreviewZoom);
  // CB_SETCURSEL does not notify the parent, so the selection-change command is sent by hand next.
  SendMessageA(zoomBox, CB_SETCURSEL, zoom, 0);
  SendMessageA(preview, WM_COMMAND, MAKEWPARAM(prndoc::kPreviewZoom, CBN_SELCHANGE),
               LPARAM(zoomBox));
  HWND canvas = GetDlgItem(preview, prndoc::kPreviewCanvas);
  // RDW_UPDATENOW paints before returning, so the capture sees the new zoom.
  RedrawWindow(preview, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  Picture shot = Capture(canvas);
  int i = zoom == prndoc::kZoomWholePage ? 0 : 1;
  deskPixels[i] = shot.Count(RGB(128, 128, 128));
  pagePixels[i] = shot.Count(RGB(255, 255, 255));
  Picture whole = Capture(preview);
  SavePng(whole, std::string(VORLAN_SCREENSHOT_DIR) +
                     (i == 0 ? "\\prndoc_preview_whole_page.png" : "\\prndoc_preview_100.png"));
}

// A thread timer with no window, dispatched by the preview's modal loop while pdEndDoc is still
// blocked.
void CALLBACK DrivePreview(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND preview = FindWindowA(nullptr, "Print Preview - Two pages");
  // The timer may fire before the preview exists; step is not advanced then.
  if (!preview) return;
  char text[64] = "";
  // The page text is read before each command, so seen gets one entry per step: page 1, 2, 2 after
  // the second Next, then 1 after First.
  GetDlgItemTextA(preview, prndoc::kPreviewPageText, text, sizeof text);
  seen.push_back(text);
  switch (step++) {
    case 0: SendMessageA(preview, WM_COMMAND, prndoc::kPreviewNext, 0); break;
    case 1: SendMessageA(preview, WM_COMMAND, prndoc::kPreviewNext, 0); break;  // stays on 2
    case 2: SendMessageA(preview, WM_COMMAND, prndoc::kPreviewFirst, 0); break;
    default:
      // Killed before the slow captures so the loop cannot re-enter this callback.
      KillTimer(nullptr, timer);
      LookAtCanvas(preview, prndoc::kZoomWholePage);
      LookAtCanvas(preview, prndoc::kZoomActualSize);
      // Posted so the preview closes only after this callback has returned to its loop.
      PostMessageA(preview, WM_COMMAND, IDCANCEL, 0);
  }
}

TEST(PrndocExports, PreviewShowsAndPagesThroughTheDocument) {
  int32_t doc = Start("Two pages", 4169);
  ASSERT_GE(doc, 1);
  // Return codes are not checked while building the two pages.
  pdFont(doc, 0, 12, 0, "Times New Roman");
  pdRect(doc, 0.5f, 0.5f, 8.0f, 0.8f, 1.0f, RGB(255, 255, 255), 0);
  pdText(doc, 4.25f, 0.56f, 1, "Print Preview Test");
  pdFont(doc, 0, 8, RGB(0, 0, 255), "Courier New");
  pdText(doc, 0.5f, 0.9f, 0, "Artist");
  pdText(doc, 8.0f, 0.95f, 2, "ISRC");
  pdLine(doc, 0.5f, 1.2f, 8.0f, 1.2f, 1.0f, 0);
  pdFont(doc, 0, 8, 0, "Courier New");
  pdText(doc, 0.5f, 1.3f, 0, "first");
  pdFont(doc, 0, 6, 0, "Times New Roman");
  pdSpecialText(doc, 0.5f, 10.2f, 0, "  Page ##pageno## of ##pagecount##");
  pdNewPage(doc, 1, 0, 7);
  pdText(doc, 1, 1, 0, "second");
  // The globals are reset because the callback appends to and advances them.
  seen.clear();
  step = 0;
  SetTimer(nullptr, 0, 50, DrivePreview);
  // Returns only after the timer callback has closed the preview.
  ASSERT_EQ(pdEndDoc(doc, kPdEndPreview), kPdOk);
  std::vector<std::string> want = {"Page 1 of 2", "Page 2 of 2", "Page 2 of 2", "Page 1 of 2"};
  EXPECT_EQ(seen, want);
  // Whole page shows desk around a white page; at 100% the page fills more of the canvas.
  EXPECT_GT(deskPixels[0], 1000);
  EXPECT_GT(pagePixels[0], 10000);
  // At 100% the white page covers more of the canvas than the whole-page view.
  EXPECT_GT(pagePixels[1], pagePixels[0]);
  EXPECT_FALSE(FindWindowA(nullptr, "Print Preview - Two pages"));
  EXPECT_EQ(OurSpoolFiles(), 0);
}

}  // namespace

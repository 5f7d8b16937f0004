// The print preview: a modal, resizable window showing one page at a time as it will print
// (white page with a shadow on a grey desk), with page navigation, zoom, Print, Save as PDF and
// Close. Drawing is double-buffered.
#pragma once
#include <windows.h>

#include "prndoc/document.h"

namespace prndoc {

// Control ids of the preview, for tests that drive it.
enum PreviewId : int {
  kPreviewFirst = 201,
  kPreviewPrevious = 202,
  kPreviewPageText = 203,  // "Page 3 of 12"
  kPreviewNext = 204,
  kPreviewLast = 205,
  kPreviewZoom = 206,  // drop-down list: whole page, page width, 100%
  kPreviewPrint = 207,
  kPreviewSavePdf = 208,
  kPreviewCanvas = 210,
};

// Zoom choices in the order of the drop-down list.
enum PreviewZoom : int { kZoomWholePage = 0, kZoomPageWidth = 1, kZoomActualSize = 2 };

// Shows the preview of the finished `doc` owned by `owner` ("Print Preview - " and the title)
// and returns when the user closes it.
void ShowPreview(HWND owner, Document& doc);

}  // namespace prndoc

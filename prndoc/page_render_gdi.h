// Draws one spooled page with GDI at any resolution: the preview at its zoom, the printer at its
// own dots per inch, a memory bitmap in tests. Page tokens are replaced as the page is drawn.
#pragma once
#include <windows.h>

#include <string_view>

namespace prndoc {

// Where and how large the page is drawn on the device: `pixelsPerInch` device pixels per inch,
// the page's top-left corner at (originX, originY).
struct PageGeometry {
  double pixelsPerInch;
  int originX;
  int originY;
};

// Draws the operations of `pageBytes` (page `pageNumber` of `pageCount`). Nothing is drawn for
// the background: the caller paints the page white. Returns false when the bytes are damaged
// (what came before the damage is drawn).
bool RenderPage(HDC dc, std::string_view pageBytes, int pageNumber, int pageCount,
                const PageGeometry& geometry);

}  // namespace prndoc

// The GDI renderer: fonts sized in points at the device's resolution, pens widths in points,
// rectangles filled with their inside colour and framed with their frame colour, texts placed by
// their top edge and aligned on x.
#include "prndoc/page_render_gdi.h"

#include <cmath>
#include <string>
#include <vector>

#include "prndoc/document.h"
#include "prndoc/page_ops.h"

namespace prndoc {
namespace {

// GDI objects made for one page, deleted when the page is done. A report page uses few fonts
// and pens, so a short list searched from the end is enough.
class GdiCache {
 public:
  // Remembers the objects selected on entry. The destructor selects them back before deleting its
  // own, because GDI does not delete an object still selected into a DC.
  explicit GdiCache(HDC dc) : dc_(dc) {
    oldFont_ = HFONT(GetCurrentObject(dc, OBJ_FONT));
    oldPen_ = HPEN(GetCurrentObject(dc, OBJ_PEN));
    oldBrush_ = HBRUSH(GetCurrentObject(dc, OBJ_BRUSH));
  }
  ~GdiCache() {
    SelectObject(dc_, oldFont_);
    SelectObject(dc_, oldPen_);
    SelectObject(dc_, oldBrush_);
    for (auto& f : fonts_) DeleteObject(f.font);
    for (auto& p : pens_) DeleteObject(p.pen);
    for (auto& b : brushes_) DeleteObject(b.brush);
  }

  // Reuses a font of the same height, style and face. A new font gets the face cut to LF_FACESIZE
  // - 1 characters, the longest GDI face name. Its height is negative, which asks GDI for that
  // character height rather than that cell height.
  void UseFont(std::string_view face, int height, uint8_t style) {
    for (auto& f : fonts_) {
      if (f.height == height && f.style == style && f.face == face) {
        SelectObject(dc_, f.font);
        return;
      }
    }
    std::string name(face.substr(0, LF_FACESIZE - 1));
    HFONT font = CreateFontA(-height, 0, 0, 0, (style & kStyleBold) ? FW_BOLD : FW_NORMAL,
                             (style & kStyleItalic) ? TRUE : FALSE, FALSE, FALSE, ANSI_CHARSET,
                             OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                             DEFAULT_PITCH | FF_DONTCARE, name.c_str());
    fonts_.push_back({std::move(name), height, style, font});
    SelectObject(dc_, font);
  }
  // Pens are reused by width and colour in the same way, and are always solid.
  void UsePen(int width, COLORREF colour) {
    for (auto& p : pens_) {
      if (p.width == width && p.colour == colour) {
        SelectObject(dc_, p.pen);
        return;
      }
    }
    HPEN pen = CreatePen(PS_SOLID, width, colour);
    pens_.push_back({width, colour, pen});
    SelectObject(dc_, pen);
  }
  // Brushes are reused by colour alone and are always solid.
  void UseBrush(COLORREF colour) {
    for (auto& b : brushes_) {
      if (b.colour == colour) {
        SelectObject(dc_, b.brush);
        return;
      }
    }
    HBRUSH brush = CreateSolidBrush(colour);
    brushes_.push_back({colour, brush});
    SelectObject(dc_, brush);
  }

 private:
  struct FontEntry {
    std::string face;
    int height;
    uint8_t style;
    HFONT font;
  };
  struct PenEntry {
    int width;
    COLORREF colour;
    HPEN pen;
  };
  struct BrushEntry {
    COLORREF colour;
    HBRUSH brush;
  };
  HDC dc_;
  HFONT oldFont_;
  HPEN oldPen_;
  HBRUSH oldBrush_;
  std::vector<FontEntry> fonts_;
  std::vector<PenEntry> pens_;
  std::vector<BrushEntry> brushes_;
};

}  // namespace

bool RenderPage(HDC dc, std::string_view pageBytes, int pageNumber, int pageCount,
                const PageGeometry& g) {
  // Converts inches to device pixels and adds the origin: 1.5 inches at 300 pixels per inch from
  // origin 20 is 470.
  auto px = [&](float inches, int origin) {
    return origin + int(std::lround(double(inches) * g.pixelsPerInch));
  };
  auto penWidth = [&](float points) {
    // Converts points to pixels, never below 1: 0.25 point at 96 pixels per inch rounds to 0 and
    // is drawn 1 pixel wide.
    int w = int(std::lround(double(points) * g.pixelsPerInch / 72.0));
    return w < 1 ? 1 : w;
  };
  GdiCache cache(dc);
  // A transparent background keeps text cells from painting over what lies under them. Mode,
  // alignment and colour are restored at the end.
  int oldMode = SetBkMode(dc, TRANSPARENT);
  UINT oldAlign = GetTextAlign(dc);
  COLORREF oldColour = GetTextColor(dc);
  // Until the page sets a font: Arial 10, black.
  cache.UseFont("Arial", int(std::lround(10 * g.pixelsPerInch / 72.0)), 0);
  SetTextColor(dc, 0);
  std::string replaced;

  bool ok = ForEachOp(pageBytes, [&](const PageOp& op) {
    switch (op.kind) {
      case OpKind::kFont: {
        // Same points-to-pixels rule, at least 1 pixel: 12 points at 600 pixels per inch is 100.
        int height = int(std::lround(double(op.size) * g.pixelsPerInch / 72.0));
        cache.UseFont(op.text, height < 1 ? 1 : height, op.style);
        // Only the low 24 bits form the COLORREF.
        SetTextColor(dc, op.colour & 0x00FFFFFF);
        break;
      }
      case OpKind::kText: {
        std::string_view text = op.text;
        // `replaced` owns the replaced text, so the view stays valid while TextOutA draws it.
        if (op.special) text = replaced = ReplacePageTokens(op.text, pageNumber, pageCount);
        UINT align = op.align == kAlignCentre  ? TA_CENTER
                     : op.align == kAlignRight ? TA_RIGHT
                                               : TA_LEFT;
        // TA_TOP puts y at the text's top edge; TA_NOUPDATECP leaves the current position
        // untouched.
        SetTextAlign(dc, align | TA_TOP | TA_NOUPDATECP);
        TextOutA(dc, px(op.x1, g.originX), px(op.y1, g.originY), text.data(), int(text.size()));
        break;
      }
      case OpKind::kLine:
        cache.UsePen(penWidth(op.width), op.colour & 0x00FFFFFF);
        MoveToEx(dc, px(op.x1, g.originX), px(op.y1, g.originY), nullptr);
        LineTo(dc, px(op.x2, g.originX), px(op.y2, g.originY));
        break;
      case OpKind::kRect:
        cache.UsePen(penWidth(op.width), op.colour & 0x00FFFFFF);
        cache.UseBrush(op.fill & 0x00FFFFFF);
        // GDI's Rectangle stops one pixel short of its right and bottom coordinates, so +1 makes
        // it reach x2, y2.
        Rectangle(dc, px(op.x1, g.originX), px(op.y1, g.originY), px(op.x2, g.originX) + 1,
                  px(op.y2, g.originY) + 1);
        break;
    }
  });
  SetBkMode(dc, oldMode);
  SetTextAlign(dc, oldAlign);
  SetTextColor(dc, oldColour);
  // False for damaged page bytes; the operations before the damage have already been drawn.
  return ok;
}

}  // namespace prndoc

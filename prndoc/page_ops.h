// The drawing operations of one page (font, text, line, rectangle) as a compact byte stream:
// appended while a page is built, kept in the page spool, and walked one operation at a time
// when the page is drawn or written to a PDF.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace prndoc {

enum class OpKind : uint8_t { kFont = 1, kText = 2, kLine = 3, kRect = 4 };

// Text alignment relative to x: the text starts at x, is centred on it, or ends at it.
enum Align : uint8_t { kAlignLeft = 0, kAlignCentre = 1, kAlignRight = 2 };

// Font style bits.
inline constexpr uint8_t kStyleBold = 0x01;
inline constexpr uint8_t kStyleItalic = 0x02;

// One decoded operation. Coordinates are inches from the top-left corner of the page, sizes are
// points, widths are points, colours are 0x00BBGGRR. `text` points into the page's bytes.
struct PageOp {
  OpKind kind;
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // text: x1, y1 only
  float width = 0;                       // lines and rectangles
  float size = 0;                        // font
  uint32_t colour = 0;                   // font, line, rectangle frame
  uint32_t fill = 0;                     // rectangle inside
  uint8_t style = 0;                     // font
  uint8_t align = kAlignLeft;            // text
  bool special = false;                  // text holding page tokens
  std::string_view text;                 // font face or text
};

// Appends one operation to `page`. Texts and faces longer than 65535 bytes are cut.
void AppendFont(std::string& page, uint8_t style, float size, uint32_t colour,
                std::string_view face);
void AppendText(std::string& page, float x, float y, uint8_t align, bool special,
                std::string_view text);
void AppendLine(std::string& page, float x1, float y1, float x2, float y2, float width,
                uint32_t colour);
void AppendRect(std::string& page, float x1, float y1, float x2, float y2, float width,
                uint32_t fill, uint32_t frame);

// Walks the operations of a page's bytes in order. Returns false when the bytes end inside an
// operation or hold an unknown kind (the operations before it have been visited).
template <typename Visit>
bool ForEachOp(std::string_view page, Visit&& visit);

// Reads the operation at `pos` and moves `pos` past it; false at a damaged operation.
bool ReadOp(std::string_view page, size_t& pos, PageOp& op);

template <typename Visit>
bool ForEachOp(std::string_view page, Visit&& visit) {
  size_t pos = 0;
  PageOp op{};
  while (pos < page.size()) {
    if (!ReadOp(page, pos, op)) return false;
    visit(op);
  }
  return true;
}

}  // namespace prndoc

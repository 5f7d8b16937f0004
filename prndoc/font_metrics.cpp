// Face matching and width tables of the four standard fonts the PDF writer uses.
#include "prndoc/font_metrics.h"

#include <cctype>
#include <string>

namespace prndoc {
namespace {

#include "prndoc/font_widths_table.inc"

// Case-insensitive substring test: "Times New Roman" lowers to "times new roman", which holds
// "times".
bool Names(std::string_view face, std::string_view word) {
  std::string lower(face);
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  return lower.find(word) != std::string::npos;
}

// Any value not listed falls to the Helvetica table.
const uint16_t* Widths(StandardFont font) {
  switch (font) {
    case StandardFont::kTimesRoman: return kTimesRomanWidths;
    case StandardFont::kTimesBold: return kTimesBoldWidths;
    case StandardFont::kCourier: return kCourierWidths;
    case StandardFont::kHelvetica: break;
  }
  return kHelveticaWidths;
}

}  // namespace

// Courier is checked first, so a face naming both Courier and Times is Courier. Only Times uses
// the style, and only its bold bit; italic never changes the font chosen.
StandardFont PickStandardFont(std::string_view face, uint8_t style) {
  if (Names(face, "courier")) return StandardFont::kCourier;
  if (Names(face, "times"))
    return (style & 0x01) ? StandardFont::kTimesBold : StandardFont::kTimesRoman;
  return StandardFont::kHelvetica;
}

const char* StandardFontName(StandardFont font) {
  switch (font) {
    case StandardFont::kTimesRoman: return "Times-Roman";
    case StandardFont::kTimesBold: return "Times-Bold";
    case StandardFont::kCourier: return "Courier";
    case StandardFont::kHelvetica: break;
  }
  return "Helvetica";
}

float TextWidthPoints(StandardFont font, std::string_view text, float size) {
  const uint16_t* widths = Widths(font);
  uint32_t units = 0;
  // Each byte indexes the table directly. Widths are in thousandths of the size, so 500 units at
  // 12 points are 6 points.
  for (unsigned char c : text) units += widths[c];
  return float(units) * size / 1000.0f;
}

float CellAscent(StandardFont font) {
  switch (font) {
    case StandardFont::kTimesRoman:
    case StandardFont::kTimesBold: return 0.891f;
    case StandardFont::kCourier: return 0.833f;
    case StandardFont::kHelvetica: break;
  }
  // Helvetica, and any value not listed.
  return 0.905f;
}

}  // namespace prndoc

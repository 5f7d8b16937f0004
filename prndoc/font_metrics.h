// The standard PDF fonts that stand for the faces a document asks for, with their advance widths,
// so right-aligned and centred texts can be placed without embedding a font.
#pragma once

#include <cstdint>
#include <string_view>

namespace prndoc {

enum class StandardFont : uint8_t { kTimesRoman = 0, kTimesBold, kHelvetica, kCourier };
inline constexpr int kStandardFontCount = 4;

// "Times New Roman" (and any face naming Times) is Times-Roman, or Times-Bold with the bold
// style; "Courier New" (any face naming Courier) is Courier; everything else is Helvetica.
StandardFont PickStandardFont(std::string_view face, uint8_t style);

// The font's PostScript name, as a PDF names it.
const char* StandardFontName(StandardFont font);

// Width of `text` (code page 1252 bytes) at `size` points, in points.
float TextWidthPoints(StandardFont font, std::string_view text, float size);

// Distance from the top of the text cell to the baseline, as a fraction of the size: the cell
// a screen font of the matching face puts above its baseline, so the PDF places text where the
// preview does.
float CellAscent(StandardFont font);

}  // namespace prndoc

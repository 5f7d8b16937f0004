// Window-free rules of the TUBEBAR3D progress bar: the eight 24-colour schemes of its ramp, the
// ramp colour of each line of the tube, how much of the bar a position fills in each direction,
// and where the text goes when it is drawn in a rotated font. Kept apart from the window
// procedure so it builds and is tested on every platform.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace tubebar {

// Colours are 0x00BBGGRR values, red in the low byte.
using Colour = std::uint32_t;

inline constexpr int kSchemeCount = 8;
inline constexpr int kSchemeColours = 24;
// Ramp entries 1..192 are used; entry 0 is never read.
inline constexpr int kRampEntries = kSchemeCount * kSchemeColours + 1;
using Ramp = std::array<Colour, kRampEntries>;

// Client-area rectangle in pixels; right and bottom are exclusive.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// Fill directions.
enum Direction : int { kFromLeft = 0, kFromRight = 1, kFromBottom = 2, kFromTop = 3 };

// Colour k (0 darkest .. 23 brightest) of scheme 0..7: grey, red, green, blue, cyan, magenta,
// gold, orange.
Colour SchemeColour(int scheme, int k);

// The whole ramp: entry 24 * scheme + 1 + k is SchemeColour(scheme, k).
Ramp BuildRamp();

// Ramp index of the first colour of `scheme` (scheme * 24 + 1), and back: the scheme whose first
// colour is at `rampStart` (rampStart / 24 rounded to the nearest integer). A scheme below 0 is
// taken as 0 and one above 7 as 7, so no line of the tube reads outside the ramp.
inline int RampStart(int scheme) {
  return std::clamp(scheme, 0, kSchemeCount - 1) * kSchemeColours + 1;
}
int SchemeOf(int rampStart);

// Ramp index of each line of the tube, lines 0..n where n is the height - 1 for a ramp running
// top to bottom (gradient 0) and the width - 1 otherwise. The first line takes the scheme's
// darkest colour, the colours brighten to about the middle and darken again; the steps are taken
// in 32-bit floating point, as the drawing code has always done, so the sequence of a given size
// never changes.
std::vector<int> LineRampIndices(int lineCount, int rampStart);

// Pixels of `size` that `position` of `maximum` fills, rounded to the nearest integer (a half
// going to the even neighbour). A maximum of 0 or less fills nothing.
int FillExtent(int size, int position, int maximum);

// The filled part of a w x h bar in `direction` (0 from the left, 1 from the right, 2 from the
// bottom, 3 from the top); any other direction fills like 3.
Rect FilledRect(int direction, int w, int h, int position, int maximum);

// Text rectangle and drawing flags for a text of extent (cx, cy) in the text font, starting
// from the client rectangle `client` and the current flags: filling from the right centres the
// text in a rectangle grown by twice the extent, the vertical directions left-align it so a text
// rotated by 90 degrees stands in the middle of the bar.
struct TextPlace {
  Rect rect;
  unsigned format = 0;
};
TextPlace PlaceText(int direction, const Rect& client, int cx, int cy, unsigned format);

// New position for a requested one: the smaller of the two (there is no lower bound).
inline int ClampPosition(int requested, int maximum) {
  return requested < maximum ? requested : maximum;
}

}  // namespace tubebar

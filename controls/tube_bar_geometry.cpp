// Window-free rules of the TUBEBAR3D progress bar (see tube_bar_geometry.h).
#include "controls/tube_bar_geometry.h"

#include <algorithm>
#include <cmath>

namespace tubebar {

namespace {

// Packs like the Windows RGB macro: Rgb(255, 0, 0) is 0x0000FF, with red in the low byte.
constexpr Colour Rgb(int r, int g, int b) {
  return static_cast<Colour>(r) | (static_cast<Colour>(g) << 8) | (static_cast<Colour>(b) << 16);
}

// Nearest integer, a half going to the even neighbour (the default rounding mode).
int RoundEven(double v) { return static_cast<int>(std::nearbyint(v)); }

constexpr unsigned kCentredFormat = 0x925;  // centred both ways, single line, no clip, no prefix
constexpr unsigned kLeftFormat = 0x924;     // the same, left-aligned

}  // namespace

// Each scheme mixes a bright channel v and a dim channel d: scheme 1 runs from (117, 0, 0) at k 0
// to (255, 138, 138) at k 23, and any scheme outside 0..6 gets the orange mix.
Colour SchemeColour(int scheme, int k) {
  const int v = 117 + 6 * k;  // 117 .. 255
  const int d = v - 117;      // 0 .. 138
  switch (scheme) {
    case 0: return Rgb(v, v, v);
    case 1: return Rgb(v, d, d);
    case 2: return Rgb(d, v, d);
    case 3: return Rgb(d, d, v);
    case 4: return Rgb(d, v, v);
    case 5: return Rgb(v, d, v);
    case 6: return Rgb(std::min(255, v + 64), v, d);
    default: return Rgb(std::min(255, v + 16), v - 48, d);
  }
}

Ramp BuildRamp() {
  Ramp ramp{};
  for (int s = 0; s < kSchemeCount; ++s) {
    for (int k = 0; k < kSchemeColours; ++k) ramp[RampStart(s) + k] = SchemeColour(s, k);
  }
  return ramp;
}

// Starts are 24 * scheme + 1, so dividing by 24 rounds back: 49 gives 2.04, which is scheme 2.
int SchemeOf(int rampStart) { return RoundEven(rampStart / 24.0); }

// Climbs by 24 / half per line while i < half - 1, then falls, never passing the scheme's first or
// last colour; 11 lines from rampStart 1 give 1, 5, 10, 15, 20, 15, 10, 5, 1, 1, 1.
std::vector<int> LineRampIndices(int lineCount, int rampStart) {
  std::vector<int> lines;
  if (lineCount <= 0) return lines;
  const int n = lineCount - 1;
  const float half = static_cast<float>(n) / 2.0f;
  // A one- or two-line tube has no middle to climb to; its lines keep the darkest colour.
  const float step = half > 0.0f ? 24.0f / half : 0.0f;
  const float first = static_cast<float>(rampStart);
  const float last = static_cast<float>(rampStart + kSchemeColours - 1);
  float c = first;
  lines.reserve(static_cast<size_t>(lineCount));
  for (int i = 0; i <= n; ++i) {
    lines.push_back(static_cast<int>(std::floor(c)));
    if (static_cast<float>(i) < half - 1.0f) {
      c = std::min(c + step, last);
    } else {
      c = std::max(c - step, first);
    }
  }
  return lines;
}

// Multiplies in double before dividing, so large sizes do not overflow int: 201 px at 1 of 2 gives
// 100.5, which rounds to 100.
int FillExtent(int size, int position, int maximum) {
  if (maximum <= 0) return 0;
  return RoundEven(static_cast<double>(size) * position / maximum);
}

// Both extents are worked out, but only the one along the direction is used: 200 px from the right
// at 25 of 100 gives {150, 0, 200, h}.
Rect FilledRect(int direction, int w, int h, int position, int maximum) {
  const int fillX = FillExtent(w, position, maximum);
  const int fillY = FillExtent(h, position, maximum);
  switch (direction) {
    case kFromLeft: return Rect{0, 0, fillX, h};
    case kFromRight: return Rect{w - fillX, 0, w, h};
    case kFromBottom: return Rect{0, h - fillY, w, h};
    default: return Rect{0, 0, w, fillY};
  }
}

// Filling from the left keeps the client rectangle and flags; filling from the bottom with
// client.right 40, cy 16, cx 40 and bottom 200 gives left 12 and bottom 250.
TextPlace PlaceText(int direction, const Rect& client, int cx, int cy, unsigned format) {
  TextPlace place{client, format};
  switch (direction) {
    case kFromRight:
      place.format = kCentredFormat;
      place.rect.right += 2 * cx;
      place.rect.bottom += 2 * cy;
      break;
    case kFromBottom:
      place.format = kLeftFormat;
      place.rect.left = RoundEven((client.right - cy) / 2.0);
      place.rect.bottom = RoundEven(1.25 * cx + client.bottom);
      break;
    case kFromTop:
      place.format = kLeftFormat;
      place.rect.left = RoundEven((cy + client.right) / 2.0);
      place.rect.top = RoundEven(client.top - cx / 1.35);
      break;
    default: break;
  }
  return place;
}

}  // namespace tubebar

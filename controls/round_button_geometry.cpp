// Window-free arithmetic of the rounded button (see round_button_geometry.h).
#include "controls/round_button_geometry.h"

#include <algorithm>

namespace roundbtn {

// An odd n lies halfway between below and below + 1, and the even one of the two is returned: 5
// gives 2, 7 gives 4, and -3 gives -2, because n - 1 is even and its halving is exact for
// negatives too.
int HalveRoundEven(int n) {
  if (n % 2 == 0) return n / 2;
  const int below = (n - 1) / 2;  // exact: n - 1 is even
  return (below % 2 == 0) ? below : below + 1;
}

Point PlaceImage(int place, int clientW, int clientH, int imageW, int imageH, const Margins& m,
                 int explicitX, int explicitY) {
  // Zero and positive codes, and any code below -9, fall back to the explicit position.
  if (place > -1 || place < -9) return {explicitX, explicitY};
  // For example, place -6 gives 5, so column 2 (right) and row 1 (middle).
  const int column = (-place - 1) % 3;  // 0 left, 1 centre, 2 right
  const int row = (-place - 1) / 3;     // 0 top, 1 middle, 2 bottom
  Point p;
  switch (column) {
    case 0: p.x = m.left; break;
    // For example, clientW 75 and imageW 20 leave 55, which halves to 28 (27.5 goes to the even
    // neighbour); the left margin is then added.
    case 1: p.x = HalveRoundEven(clientW - imageW) + m.left; break;
    default: p.x = clientW - imageW - m.right; break;
  }
  switch (row) {
    case 0: p.y = m.top; break;
    case 1: p.y = HalveRoundEven(clientH - imageH) + m.top; break;
    default: p.y = clientH - imageH - m.bottom; break;
  }
  return p;
}

Rect CaptionRect(int clientW, int clientH, const Margins& m, bool pressed, int frameStyle,
                 bool shadow) {
  Rect r{m.left, m.top, clientW - m.right, clientH - m.bottom};
  // For example, a pressed 3D button's shadow rectangle moves 2 pixels, and a pressed flat-style
  // caption without a shadow does not move.
  const int shift = (pressed && frameStyle == 0 ? 1 : 0) + (shadow ? 1 : 0);
  r.left += shift;
  r.top += shift;
  r.right += shift;
  r.bottom += shift;
  return r;
}

namespace {

Colour ShiftChannels(Colour c, int delta) {
  Colour out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    // Each channel is clamped on its own: 0xF0 + 16 = 256 stops at 255, and 0x08 - 16 stops at 0.
    const int channel = std::clamp(static_cast<int>((c >> shift) & 0xFF) + delta, 0, 255);
    out |= static_cast<Colour>(channel) << shift;
  }
  return out;
}

}  // namespace

Colour LighterFace(Colour c) { return ShiftChannels(c, 16); }
Colour DarkerFace(Colour c) { return ShiftChannels(c, -16); }

Colour FollowSystemFace(Colour face, Colour lastSystem, Colour system) {
  // The lighter form is tested first, so a face equal to it follows as the lighter form of the new
  // system face.
  if (face == LighterFace(lastSystem)) return LighterFace(system);
  if (face == lastSystem) return system;
  return face;
}

Frame ChooseFrame(int frameStyle, int look, bool isDefault) {
  if (frameStyle == 2) return Frame::Raised;
  if (frameStyle == 3) return Frame::Sunken;
  if (frameStyle == 0) {
    // In the 3D style, hot is raised, pressed is sunken, and normal is raised only for the default
    // button; anything else draws flat.
    if (look == 1 || (look == 0 && isDefault)) return Frame::Raised;
    if (look == 2) return Frame::Sunken;
  }
  return Frame::Flat;
}

bool FocusRingShown(Frame frame, bool interactive, bool hasFocus, bool isDefault, int frameStyle) {
  if (!interactive || !hasFocus) return false;
  switch (frame) {
    // For a 3D button, a raised frame carries the ring only when it is the default one, a sunken
    // frame never does, and a flat frame does only when it is not the default.
    case Frame::Raised: return isDefault || frameStyle != 0;
    case Frame::Sunken: return frameStyle != 0;
    case Frame::Flat: return !isDefault;
  }
  return false;
}

}  // namespace roundbtn

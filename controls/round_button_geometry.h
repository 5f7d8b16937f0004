// Window-free arithmetic of the rounded button: image placement, caption rectangles, which
// frame a state draws, and the face colours that follow the system scheme. Kept apart from the
// window procedure so it builds and is tested on every platform.
#pragma once

#include <cstdint>

namespace roundbtn {

// Colours are 0x00BBGGRR values, red in the low byte.
using Colour = std::uint32_t;

struct Point {
  int x = 0;
  int y = 0;
};

// Client-area rectangle in pixels; right and bottom are exclusive.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// Insets in pixels, one per side, in the order the set/get messages number them.
struct Margins {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// n / 2 rounded to the nearest integer, a tie going to the even neighbour.
int HalveRoundEven(int n);

// Top-left corner of the image. place is -1..-9 (rows top, middle, bottom; columns left,
// centre, right), anything else means the explicit position (explicitX, explicitY).
// clientW/H and imageW/H are pixel sizes.
Point PlaceImage(int place, int clientW, int clientH, int imageW, int imageH, const Margins& m,
                 int explicitX, int explicitY);

// Caption rectangle inside a clientW x clientH button. A pressed caption sinks one pixel right
// and down, except on a button with a fixed frame (frameStyle != 0); the shadow rectangle is
// one more pixel right and down.
Rect CaptionRect(int clientW, int clientH, const Margins& m, bool pressed, int frameStyle,
                 bool shadow);

// The face a little lighter and darker than the system face. Each channel moves by 16 and
// stops at 0 or 255, so a light scheme (face 240, 240, 240) cannot carry into the next
// channel or into the top byte, which would turn the value into a palette index.
Colour LighterFace(Colour c);
Colour DarkerFace(Colour c);

// New face colour after the system face changed from lastSystem to system: a face that was
// the system face, or its lighter form, follows; a colour chosen by the owner stays.
Colour FollowSystemFace(Colour face, Colour lastSystem, Colour system);

enum class Frame { Raised, Sunken, Flat };

// look: 0 normal, 1 hot, 2 pressed. frameStyle: 0 three-dimensional, 1 flat, 2 raised,
// 3 sunken.
Frame ChooseFrame(int frameStyle, int look, bool isDefault);

// Whether the focus ring (a rounded outline in the darker face) is drawn in that frame.
bool FocusRingShown(Frame frame, bool interactive, bool hasFocus, bool isDefault, int frameStyle);

// Where the button is inert: a fixed frame that is not interactive ignores the mouse buttons
// and hands the keyboard focus on.
inline bool IsInert(int frameStyle, int interactive) { return frameStyle > 0 && interactive == 0; }

}  // namespace roundbtn

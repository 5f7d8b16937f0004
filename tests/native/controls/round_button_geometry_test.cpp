// Rounded button arithmetic: image placement with its half-to-even rounding, the face colours
// that follow the system scheme, and which frame and focus ring each state draws.
#include "controls/round_button_geometry.h"

#include <gtest/gtest.h>

using namespace roundbtn;

// Exact halves go to the even neighbour for either sign: 5 is 2.5 -> 2, 7 is 3.5 -> 4, 9 is 4.5 ->
// 4, -3 is -1.5 -> -2 and -5 is -2.5 -> -2.
TEST(RoundButtonGeometry, HalvesRoundToEven) {
  const struct {
    int n, half;
  } cases[] = {{0, 0}, {4, 2}, {5, 2}, {7, 4}, {9, 4}, {11, 6}, {-3, -2}, {-5, -2}};
  for (const auto& c : cases) EXPECT_EQ(HalveRoundEven(c.n), c.half) << c.n;
}

TEST(RoundButtonGeometry, PlacesImageByCode) {
  // 100 x 31 client, 16 x 16 image, margins L3 T4 R5 B6; (31 - 16) / 2 = 7.5 -> 8, (100 - 16) / 2
  // = 42.
  const Margins m{3, 4, 5, 6};
  // Codes -1 to -9 form a three by three grid. Rows run top, middle, bottom and columns left,
  // centre, right. Left is the left margin 3, centre is 42 + 3 = 45, right is 100 - 5 - 16 = 79.
  // Top is 4, middle is 8 + 4 = 12, bottom is 31 - 6 - 16 = 9. Codes 0 and -10 take the given
  // position 17, 23.
  const struct {
    int code, x, y;
  } cases[] = {
      {-1, 3, 4}, {-2, 45, 4}, {-3, 79, 4}, {-4, 3, 12}, {-5, 45, 12},  {-6, 79, 12},
      {-7, 3, 9}, {-8, 45, 9}, {-9, 79, 9}, {0, 17, 23}, {-10, 17, 23},
  };
  for (const auto& c : cases) {
    const Point p = PlaceImage(c.code, 100, 31, 16, 16, m, 17, 23);
    EXPECT_EQ(p.x, c.x) << c.code;
    EXPECT_EQ(p.y, c.y) << c.code;
  }
}

TEST(RoundButtonGeometry, PressedCaptionSinksOnlyOnA3DFrame) {
  const Margins m{2, 1, 4, 3};
  // With the fourth argument false the caption is the client inset by the margins: right is 60 - 4
  // = 56 and bottom is 20 - 3 = 17.
  const Rect normal = CaptionRect(60, 20, m, false, 0, false);
  EXPECT_EQ(normal.left, 2);
  EXPECT_EQ(normal.top, 1);
  EXPECT_EQ(normal.right, 56);
  EXPECT_EQ(normal.bottom, 17);
  // With the fourth argument set, a fifth argument of 0 moves the left edge from 2 to 3, while 1
  // leaves it at 2.
  EXPECT_EQ(CaptionRect(60, 20, m, true, 0, false).left, 3);
  EXPECT_EQ(CaptionRect(60, 20, m, true, 0, true).top, 3);
  EXPECT_EQ(CaptionRect(60, 20, m, true, 1, false).left, 2);
  EXPECT_EQ(CaptionRect(60, 20, m, true, 1, true).bottom, 18);
}

TEST(RoundButtonGeometry, FaceShadesStayInsideEachChannel) {
  // Each channel moves by 0x10 and is clamped on its own: 0xF0 and 0xF8 stop at 0xFF, while 0x0F
  // and 0x08 stop at 0x00.
  EXPECT_EQ(LighterFace(0xC0C0C0), 0xD0D0D0u);
  EXPECT_EQ(DarkerFace(0xC0C0C0), 0xB0B0B0u);
  EXPECT_EQ(LighterFace(0xF0F8FF), 0xFFFFFFu);  // no carry into the next channel or top byte
  EXPECT_EQ(DarkerFace(0x0F2008), 0x001000u);
}

TEST(RoundButtonGeometry, FaceFollowsTheSchemeUnlessTheOwnerChoseIt) {
  const Colour oldFace = 0xC0C0C0, newFace = 0xE0D8C8;
  // Only a face equal to the old scheme face or its lighter shade is remapped, to the same role in
  // the new scheme; any other colour is the owner's and stays.
  EXPECT_EQ(FollowSystemFace(LighterFace(oldFace), oldFace, newFace), LighterFace(newFace));
  EXPECT_EQ(FollowSystemFace(oldFace, oldFace, newFace), newFace);
  EXPECT_EQ(FollowSystemFace(0x00FF00, oldFace, newFace), 0x00FF00u);
  // Before the first update nothing was seen: the face is kept as created.
  EXPECT_EQ(FollowSystemFace(LighterFace(newFace), 0, newFace), LighterFace(newFace));
}

TEST(RoundButtonGeometry, FrameByStyleLookAndDefault) {
  const struct {
    int style, look;
    bool isDefault;
    Frame frame;
  } cases[] = {
      {0, 0, false, Frame::Flat},   {0, 0, true, Frame::Raised},  {0, 1, false, Frame::Raised},
      {0, 2, true, Frame::Sunken},  {1, 1, false, Frame::Flat},   {1, 2, false, Frame::Flat},
      {2, 0, false, Frame::Raised}, {2, 2, false, Frame::Raised}, {3, 0, false, Frame::Sunken},
      {3, 1, true, Frame::Sunken},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ChooseFrame(c.style, c.look, c.isDefault), c.frame) << c.style << "/" << c.look;
}

TEST(RoundButtonGeometry, FocusRingOnlyWithFocusAndInteraction) {
  EXPECT_TRUE(FocusRingShown(Frame::Flat, true, true, false, 0));
  EXPECT_FALSE(FocusRingShown(Frame::Flat, true, true, true, 0));
  EXPECT_FALSE(FocusRingShown(Frame::Flat, true, false, false, 0));
  EXPECT_FALSE(FocusRingShown(Frame::Flat, false, true, false, 0));
  EXPECT_TRUE(FocusRingShown(Frame::Raised, true, true, true, 0));
  EXPECT_FALSE(FocusRingShown(Frame::Raised, true, true, false, 0));
  EXPECT_TRUE(FocusRingShown(Frame::Sunken, true, true, false, 3));
  EXPECT_FALSE(FocusRingShown(Frame::Sunken, true, true, true, 0));
}

// 3D progress bar arithmetic: the eight colour schemes, the ramp colour of every line of the
// tube, the filled part per direction with its rounding, and where rotated text is placed.
#include "controls/tube_bar_geometry.h"

#include <gtest/gtest.h>

#include <climits>

using namespace tubebar;

namespace {

constexpr Colour Rgb(int r, int g, int b) {
  return static_cast<Colour>(r) | (static_cast<Colour>(g) << 8) | (static_cast<Colour>(b) << 16);
}

}  // namespace

TEST(TubeBarGeometry, SchemesRunFromDarkToBright) {
  // Darkest (k 0), one step up (k 1) and brightest (k 23) of each scheme.
  const struct {
    int scheme;
    Colour dark, next, bright;
  } cases[] = {
      {0, Rgb(117, 117, 117), Rgb(123, 123, 123), Rgb(255, 255, 255)},
      {1, Rgb(117, 0, 0), Rgb(123, 6, 6), Rgb(255, 138, 138)},
      {2, Rgb(0, 117, 0), Rgb(6, 123, 6), Rgb(138, 255, 138)},
      {3, Rgb(0, 0, 117), Rgb(6, 6, 123), Rgb(138, 138, 255)},
      {4, Rgb(0, 117, 117), Rgb(6, 123, 123), Rgb(138, 255, 255)},
      {5, Rgb(117, 0, 117), Rgb(123, 6, 123), Rgb(255, 138, 255)},
      {6, Rgb(181, 117, 0), Rgb(187, 123, 6), Rgb(255, 255, 138)},  // red capped at 255
      {7, Rgb(133, 69, 0), Rgb(139, 75, 6), Rgb(255, 207, 138)},
  };
  const Ramp ramp = BuildRamp();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scheme);
    EXPECT_EQ(ramp[RampStart(c.scheme)], c.dark);
    EXPECT_EQ(ramp[RampStart(c.scheme) + 1], c.next);
    EXPECT_EQ(ramp[RampStart(c.scheme) + 23], c.bright);
    EXPECT_EQ(SchemeOf(RampStart(c.scheme)), c.scheme);
  }
  EXPECT_EQ(RampStart(7) + 23, kRampEntries - 1) << "the last scheme ends on the last entry";
}

TEST(TubeBarGeometry, TwentyLinesBrightenToTheMiddleAndDarkenAgain) {
  const int expected[] = {0, 2, 5, 7, 10, 12, 15, 17, 20, 22, 20, 17, 15, 12, 10, 7, 5, 2, 0, 0};
  for (int scheme = 0; scheme < kSchemeCount; ++scheme) {
    SCOPED_TRACE(scheme);
    const std::vector<int> lines = LineRampIndices(20, RampStart(scheme));
    ASSERT_EQ(lines.size(), 20u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(lines[i] - RampStart(scheme), expected[i]) << i;
  }
}

TEST(TubeBarGeometry, LinesNeverLeaveTheirScheme) {
  // Any bar size, from a single line to a wide bar with vertical lines, stays inside the 24
  // colours of its scheme and starts on the darkest one. A scheme number outside 0..7 (the
  // message takes any int) is taken as the nearest scheme, so no line reads past the ramp.
  const struct {
    int asked, scheme;
  } cases[] = {{0, 0}, {7, 7}, {-1, 0}, {8, 7}, {1000, 7}, {INT_MIN, 0}, {INT_MAX, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    const int first = RampStart(c.asked);
    ASSERT_EQ(first, c.scheme * kSchemeColours + 1);
    EXPECT_EQ(SchemeOf(first), c.scheme);
    for (int size = 1; size <= 600; ++size) {
      const std::vector<int> lines = LineRampIndices(size, first);
      ASSERT_EQ(lines.size(), static_cast<size_t>(size));
      EXPECT_EQ(lines.front(), first) << size;
      for (int index : lines) {
        ASSERT_GE(index, first) << size;
        ASSERT_LE(index, first + 23) << size;
      }
    }
  }
  EXPECT_TRUE(LineRampIndices(0, RampStart(0)).empty());
}

TEST(TubeBarGeometry, FilledPartPerDirection) {
  const struct {
    int direction, w, h, position, maximum;
    Rect filled;
  } cases[] = {
      {kFromLeft, 355, 32, 45, 100, {0, 0, 160, 32}},  // 159.75 rounds up
      {kFromRight, 355, 32, 45, 100, {195, 0, 355, 32}},
      {kFromBottom, 40, 200, 25, 100, {0, 150, 40, 200}},
      {kFromTop, 40, 200, 25, 100, {0, 0, 40, 50}},
      {kFromLeft, 5, 10, 1, 2, {0, 0, 2, 10}},  // 2.5: a half goes to the even 2
      {kFromLeft, 7, 10, 1, 2, {0, 0, 4, 10}},  // 3.5 goes to 4
      {kFromLeft, 100, 10, 100, 100, {0, 0, 100, 10}},
      {kFromLeft, 100, 10, 0, 100, {0, 0, 0, 10}},
      {kFromTop, 100, 10, 50, 0, {0, 0, 100, 0}},  // no maximum yet: nothing filled
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "direction " << c.direction << " " << c.position << "/"
                                    << c.maximum << " of " << c.w << "x" << c.h);
    const Rect r = FilledRect(c.direction, c.w, c.h, c.position, c.maximum);
    EXPECT_EQ(r.left, c.filled.left);
    EXPECT_EQ(r.top, c.filled.top);
    EXPECT_EQ(r.right, c.filled.right);
    EXPECT_EQ(r.bottom, c.filled.bottom);
  }
}

TEST(TubeBarGeometry, PositionHasAnUpperBoundOnly) {
  EXPECT_EQ(ClampPosition(150, 100), 100);
  EXPECT_EQ(ClampPosition(45, 100), 45);
  EXPECT_EQ(ClampPosition(-5, 100), -5);
}

TEST(TubeBarGeometry, RotatedTextIsPlacedByDirection) {
  // A 40 x 200 bar and a text 30 wide, 16 high in the text font.
  const Rect client{0, 0, 40, 200};
  const struct {
    int direction;
    Rect rect;
    unsigned format;
  } cases[] = {
      {kFromLeft, {0, 0, 40, 200}, 0x25},      // unchanged, format as set
      {kFromRight, {0, 0, 100, 232}, 0x925},   // grown by twice the extent
      {kFromBottom, {12, 0, 40, 238}, 0x924},  // (40 - 16) / 2; 1.25 * 30 + 200 = 237.5 -> 238
      {kFromTop, {28, -22, 40, 200}, 0x924},   // (16 + 40) / 2; 0 - 30 / 1.35 = -22.2 -> -22
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.direction);
    const TextPlace p = PlaceText(c.direction, client, 30, 16, 0x25);
    EXPECT_EQ(p.format, c.format);
    EXPECT_EQ(p.rect.left, c.rect.left);
    EXPECT_EQ(p.rect.top, c.rect.top);
    EXPECT_EQ(p.rect.right, c.rect.right);
    EXPECT_EQ(p.rect.bottom, c.rect.bottom);
  }
}

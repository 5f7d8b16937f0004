// TUBEBAR3D under Wine: real bars in a real parent window, their painted pixels read back from
// the screen, and a picture of the eight schemes saved for review.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "controls/tube_bar.h"
#include "controls/tube_bar_geometry.h"
#include "picture.h"
#include "test_window.h"

namespace {

// Three distinct colours, so counting the pixels of one of them tells the background, text over
// the empty part and text over the bar apart.
constexpr COLORREF kBack = RGB(191, 191, 191);
constexpr COLORREF kBackText = RGB(255, 0, 0);
constexpr COLORREF kBarText = RGB(255, 255, 0);

class TubeBarTest : public ::testing::Test {
 protected:
  // The pointer is sent off first, so it does not rest over the test window while it is made and
  // painted.
  void SetUp() override {
    MoveAway();
    parent = std::make_unique<TestParent>(400, 260);
  }
  // Destroying the parent destroys its bars with it and pumps the messages that follows.
  void TearDown() override { parent.reset(); }

  // A bar set up as the export's progress window sets it up (scheme red, percent text), without
  // a client edge so its client area is exactly w x h.
  HWND Make(int x, int y, int w, int h) {
    HWND b =
        CreateProgressBar3D(parent->hwnd(), 250, "", x, y, w, h, WS_CHILD | WS_VISIBLE, 0, false);
    EXPECT_NE(b, nullptr);
    TbrSetMax(b, 100);
    TbrSetScheme(b, TBR_RED);
    TbrSetBackColor(b, kBack);
    TbrSetBackTextColor(b, kBackText);
    TbrSetBarTextColor(b, kBarText);
    TbrSetTextMode(b, TBR_TEXT_PERCENT);
    TbrBuild(b);
    return b;
  }

  // Passing true repaints at once, and the pump dispatches the paint, so a capture straight after
  // sees the new position.
  void Show(HWND b, int position) {
    TbrSetPos(b, position, true);
    Pump();
  }

  std::unique_ptr<TestParent> parent;
};

// Unpacks the scheme's k-th ramp colour, red in the low byte, into a COLORREF that compares equal
// with captured pixels.
COLORREF RampColour(int scheme, int k) {
  const tubebar::Colour c = tubebar::SchemeColour(scheme, k);
  return RGB(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

TEST_F(TubeBarTest, FillsToThePositionWithTheTextSplitWhereTheBarEnds) {
  HWND b = Make(10, 10, 355, 32);
  Show(b, 45);
  Picture p = Capture(b);
  // Row 0 is the tube's darkest line where filled and background elsewhere; the text is in the
  // middle rows.
  EXPECT_EQ(p.Count(RampColour(1, 0), 0, 0, 355, 1), 160) << "355 * 45 / 100 = 159.75";
  // The other 355 - 160 = 195 columns of row 0 keep the back colour.
  EXPECT_EQ(p.Count(kBack, 0, 0, 355, 1), 195);
  // At 45 the whole text sits right of the bar's end, so back-text pixels appear only from column
  // 160 on.
  EXPECT_GT(p.Count(kBackText, 160, 0), 10) << "45% over the empty part, in the back colour";
  EXPECT_EQ(p.Count(kBackText, 0, 0, 160), 0);

  // At 50 the bar ends at 178, under the middle of "50%": the text changes colour right there.
  Show(b, 50);
  p = Capture(b);
  // 355 * 50 / 100 = 177.5 fills 178 columns, and the text is bar-coloured left of column 178 and
  // back-coloured right of it.
  EXPECT_GT(p.Count(kBarText, 0, 0, 178), 10);
  EXPECT_GT(p.Count(kBackText, 178, 0), 0);
  EXPECT_EQ(p.Count(kBarText, 178, 0), 0);
  EXPECT_EQ(p.Count(kBackText, 0, 0, 178), 0);
  EXPECT_EQ(p.Count(RampColour(1, 0), 0, 0, 355, 1), 178);
}

TEST_F(TubeBarTest, PositionStaysWithinTheMaximumAndStepsRepaintOnlyWhenTheyMove) {
  HWND b = Make(10, 10, 200, 20);
  // A position above the maximum is clamped: 150 reads back as 100.
  TbrSetPos(b, 150);
  EXPECT_EQ(TbrGetPos(b), 100);
  Pump();

  // Paint over the bar: a step that changes nothing must leave the paint there.
  auto blacken = [&] {
    HDC dc = GetDC(b);
    RECT rc{0, 0, 200, 20};
    FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(b, dc);
  };
  const COLORREF black = RGB(0, 0, 0);
  // The paint is done after the pump, so nothing pending covers it; only a repaint by the step
  // would.
  blacken();
  TbrStepUp(b);
  EXPECT_EQ(TbrGetPos(b), 100);
  EXPECT_EQ(Capture(b).Count(black, 0, 0, 200, 1), 200) << "step up at the maximum repainted";

  TbrStepDown(b);
  EXPECT_EQ(TbrGetPos(b), 99);
  // At 99 of 100 the 200-pixel bar fills 200 * 99 / 100 = 198 columns of row 0.
  EXPECT_EQ(Capture(b).Count(RampColour(1, 0), 0, 0, 200, 1), 198) << "step down repaints at once";

  TbrSetPos(b, 0, true);
  blacken();
  TbrStepDown(b);
  EXPECT_EQ(TbrGetPos(b), 0);
  EXPECT_EQ(Capture(b).Count(black, 0, 0, 200, 1), 200) << "step down at 0 repainted";
  TbrStepUp(b);
  EXPECT_EQ(TbrGetPos(b), 1);
  // At 1 of 100 two columns are filled, leaving 198 in the back colour.
  EXPECT_EQ(Capture(b).Count(kBack, 0, 0, 200, 1), 198);

  // Only the maximum clamps: a negative position is kept as given.
  TbrSetPos(b, -7);
  EXPECT_EQ(TbrGetPos(b), -7) << "no lower bound";
}

TEST_F(TubeBarTest, TextModeTravelsInLParam) {
  HWND b = Make(10, 10, 200, 30);
  Show(b, 30);
  ASSERT_GT(Capture(b).Count(kBackText), 0);
  // The message reads its mode from lParam, so this call sets mode 0, which reads back as
  // TBR_TEXT_NONE.
  SendMessageA(b, TBR_SETTEXTMODE, TBR_TEXT_PERCENT, 0);  // mode in wParam: lParam 0 wins
  EXPECT_EQ(TbrGetTextMode(b), TBR_TEXT_NONE);
  TbrRefresh(b);
  Pump();
  const Picture p = Capture(b);
  EXPECT_EQ(p.Count(kBackText) + p.Count(kBarText), 0) << "text still drawn";

  TbrSetTextMode(b, TBR_TEXT_OWN);
  TbrSetBarText(b, "done");
  TbrSetBackText(b, "to go", true);
  Pump();
  EXPECT_GT(Capture(b).Count(kBackText), 0) << "own texts are drawn";
}

// Each entry is the ramp index expected on that row of a 20-pixel bar, rising to 22 at row 9 and
// back to 0 on rows 18 and 19.
TEST_F(TubeBarTest, TwentyPixelTubeRunsDarkBrightDark) {
  const int expected[] = {0, 2, 5, 7, 10, 12, 15, 17, 20, 22, 20, 17, 15, 12, 10, 7, 5, 2, 0, 0};
  HWND b = Make(10, 10, 100, 20);
  TbrSetTextMode(b, TBR_TEXT_NONE);
  for (int scheme : {TBR_RED, TBR_GOLD}) {
    SCOPED_TRACE(scheme);
    TbrSetScheme(b, static_cast<TbrScheme>(scheme), true);
    // At 100 the bar is filled across, so column 50 shows the tube on every row.
    Show(b, 100);
    const Picture p = Capture(b);
    for (int y = 0; y < 20; ++y) {
      EXPECT_EQ(p.At(50, y), RampColour(scheme, expected[y])) << "line " << y;
    }
  }
  // Gradient 1 turns the lines: the ramp runs across the width instead.
  TbrSetGradient(b, 1, true);
  Pump();
  const Picture p = Capture(b);
  EXPECT_EQ(p.At(0, 10), RampColour(TBR_GOLD, 0));
  EXPECT_EQ(p.At(99, 10), RampColour(TBR_GOLD, 0));
  EXPECT_NE(p.At(50, 10), RampColour(TBR_GOLD, 0));
  EXPECT_EQ(p.At(50, 0), p.At(50, 19));
}

TEST_F(TubeBarTest, VerticalDirectionsFillFromTheirEdge) {
  const struct {
    TbrDirection direction;
    // A 200-pixel bar at 25 of 100 fills 50 rows, at the bottom or at the top by direction.
    int filledTop, filledBottom;  // rows of a 40 x 200 bar at 25 of 100
  } cases[] = {{TBR_FROM_BOTTOM, 150, 200}, {TBR_FROM_TOP, 0, 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.direction);
    HWND b = Make(10, 10, 40, 200);
    TbrSetTextMode(b, TBR_TEXT_NONE);
    TbrSetGradient(b, 1);
    TbrSetDirection(b, c.direction, true);
    EXPECT_EQ(TbrGetDirection(b), c.direction);
    Show(b, 25);
    const Picture p = Capture(b);
    EXPECT_EQ(p.Count(kBack, 0, c.filledTop, 40, c.filledBottom), 0);
    // The 150 unfilled rows of 40 pixels each are all background.
    EXPECT_EQ(p.Count(kBack), 40 * 150);
    // Each case makes a new bar at the same spot, so the last one goes before the next is made.
    DestroyWindow(b);
  }
}

TEST_F(TubeBarTest, GettersReturnWhatSettersSet) {
  // Created without WS_VISIBLE: this test reads values only and paints nothing.
  HWND b = CreateProgressBar3D(parent->hwnd(), 7, "caption", 10, 10, 100, 20, WS_CHILD, 0, false);
  ASSERT_NE(b, nullptr);
  // As created.
  EXPECT_EQ(TbrGetMax(b), 0);
  EXPECT_EQ(TbrGetScheme(b), 0);
  EXPECT_EQ(TbrGetBackColor(b), RGB(128, 128, 128));
  EXPECT_EQ(TbrGetBarTextColor(b), RGB(0, 0, 0));
  EXPECT_EQ(TbrGetBackTextColor(b), RGB(255, 255, 0));
  EXPECT_EQ(TbrGetTextFormat(b), 0x925u);
  char text[16] = "";
  GetWindowTextA(b, text, sizeof text);
  EXPECT_STREQ(text, "caption");

  // Schemes are clamped into 0..7, so 1000 becomes 7 and -3 becomes 0.
  TbrSetScheme(b, static_cast<TbrScheme>(1000), true);
  EXPECT_EQ(TbrGetScheme(b), 7) << "a scheme past the last is the last";
  TbrSetScheme(b, static_cast<TbrScheme>(-3), true);
  EXPECT_EQ(TbrGetScheme(b), 0);
  TbrSetScheme(b, TBR_MAGENTA);
  EXPECT_EQ(TbrGetScheme(b), 5);
  TbrSetMax(b, 250);
  EXPECT_EQ(TbrGetMax(b), 250);
  TbrSetTextFormat(b, DT_LEFT | DT_SINGLELINE);
  EXPECT_EQ(TbrGetTextFormat(b), UINT(DT_LEFT | DT_SINGLELINE));
  TbrSetBackColor(b, RGB(1, 2, 3));
  EXPECT_EQ(TbrGetBackColor(b), RGB(1, 2, 3));
  TbrSetAngle(b, 90);
  EXPECT_EQ(TbrGetAngle(b), 90);
  TbrSetGradient(b, 3);
  EXPECT_EQ(TbrGetGradient(b), 3);
  DestroyWindow(b);
}

// Without the fixture, the pointer is moved and a parent made here.
TEST(TubeBarScreenshot, EverySchemeAndDirection) {
  MoveAway();
  TestParent parent(560, 300);
  HWND p = parent.hwnd();
  const char* names[] = {"grey", "red", "green", "blue", "cyan", "magenta", "gold", "orange"};
  for (int s = 0; s < 8; ++s) {
    // Rows are 28 pixels apart, so the eighth bar, 22 high, ends at 10 + 28 * 7 + 22 = 228, inside
    // the 300-pixel parent; positions run 20 to 90.
    HWND b = CreateProgressBar3D(p, 100 + s, "", 10, 10 + 28 * s, 355, 22, WS_CHILD | WS_VISIBLE,
                                 WS_EX_CLIENTEDGE, false);
    TbrSetMax(b, 100);
    TbrSetScheme(b, static_cast<TbrScheme>(s));
    TbrSetBackColor(b, kBack);
    TbrSetBackTextColor(b, kBackText);
    TbrSetBarTextColor(b, kBarText);
    TbrSetTextMode(b, TBR_TEXT_OWN);
    TbrSetBarText(b, names[s]);
    TbrSetBackText(b, names[s]);
    TbrBuild(b);
    TbrSetPos(b, 20 + 10 * s, true);
  }
  // Vertical bars with rotated text, filling from the bottom and from the top.
  for (int d = 0; d < 2; ++d) {
    // Two 44-pixel bars at x 390 and 460 end at 504, inside the 560-pixel parent.
    HWND b = CreateProgressBar3D(p, 200 + d, "", 390 + 70 * d, 10, 44, 240, WS_CHILD | WS_VISIBLE,
                                 WS_EX_CLIENTEDGE, false);
    TbrSetMax(b, 100);
    TbrSetScheme(b, d == 0 ? TBR_GREEN : TBR_ORANGE);
    TbrSetGradient(b, 1);
    TbrSetDirection(b, d == 0 ? TBR_FROM_BOTTOM : TBR_FROM_TOP);
    TbrSetTextMode(b, TBR_TEXT_PERCENT);
    TbrSetAngle(b, 90);
    TbrBuild(b);
    TbrSetPos(b, 60, true);
  }
  // Every bar is painted before the window is captured.
  Pump();
  const std::string dir = ScreenshotDir();
  // The result is not checked, so a folder left from an earlier run is fine.
  CreateDirectoryA(dir.c_str(), nullptr);
  EXPECT_TRUE(SavePng(Capture(p), dir + "/tubebar_schemes.png"));
}

}  // namespace

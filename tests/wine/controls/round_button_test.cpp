// ROUNDBTN under Wine: a real parent window, real mouse and key input, and the painted pixels
// read back from the screen.
#include <windows.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "controls/round_button.h"
#include "picture.h"
#include "test_window.h"
#include "winui/dialog_template.h"

namespace {

constexpr COLORREF kRed = RGB(200, 0, 0);
constexpr COLORREF kGreen = RGB(0, 160, 0);
constexpr COLORREF kBlue = RGB(0, 0, 200);
constexpr COLORREF kMagenta = RGB(160, 0, 160);
constexpr int kW = 120;
constexpr int kH = 40;

class RoundButtonTest : public ::testing::Test {
 protected:
  // This runs once for the suite. The four solid icons go to one temporary folder, and their paths
  // stay in the static strings every test reads.
  static void SetUpTestSuite() {
    const std::string dir = MakeTempDir("roundbtn");
    normalIcon = WriteSolidIcon(dir, "normal", kRed);
    hotIcon = WriteSolidIcon(dir, "hot", kGreen);
    pressedIcon = WriteSolidIcon(dir, "pressed", kBlue);
    disabledIcon = WriteSolidIcon(dir, "disabled", kMagenta);
  }

  void SetUp() override {
    // Each test starts with the pointer off the parent and with a fresh parent, so no button
    // begins hot or focused from an earlier test.
    MoveAway();
    parent = std::make_unique<TestParent>(480, 200);
  }
  // Destroying the parent here takes its child buttons down with it before the next SetUp.
  void TearDown() override { parent.reset(); }

  HWND Make(int id, const char* caption, int x, int y, DWORD style = WS_VISIBLE | WS_TABSTOP) {
    HWND b = CreateRoundButton(parent->hwnd(), id, caption, x, y, kW, kH, style, 0, false);
    EXPECT_NE(b, nullptr);
    // Pumping lets the new button paint before any capture reads it.
    Pump();
    return b;
  }

  // A caption-less button with a red normal, green hot and blue pressed icon at the middle
  // left, 5 px in: the image sits at (5, 12).
  HWND MakeWithIcons(int id, int x, int y) {
    HWND b = Make(id, "", x, y);
    RdbLoadImage(b, RDB_ICON, normalIcon.c_str());
    RdbLoadHotImage(b, RDB_ICON, hotIcon.c_str());
    RdbLoadPressedImage(b, RDB_ICON, pressedIcon.c_str());
    // A left margin of 5 puts the 16 px icon at x 5, and centring it in 40 px gives y (40 - 16) /
    // 2 = 12.
    RdbSetImagePlace(b, -4);
    RdbSetImageMargin(b, RDB_LEFT, 5, true);
    return b;
  }

  // Shared by every test of the suite and set only in SetUpTestSuite.
  static std::string normalIcon, hotIcon, pressedIcon, disabledIcon;
  std::unique_ptr<TestParent> parent;
};

std::string RoundButtonTest::normalIcon, RoundButtonTest::hotIcon, RoundButtonTest::pressedIcon,
    RoundButtonTest::disabledIcon;

TEST_F(RoundButtonTest, GettersReturnWhatSettersSet) {
  HWND b = Make(1, "Props", 10, 10);
  // Values as created.
  EXPECT_EQ(RdbGetCorner(b), 20);
  EXPECT_EQ(RdbGetImagePlace(b), -4);
  EXPECT_EQ(RdbGetTextFormat(b), UINT(DT_CENTER | DT_VCENTER | DT_SINGLELINE));
  EXPECT_EQ(RdbGetTextBkMode(b), TRANSPARENT);
  EXPECT_EQ(RdbGetTextColor(b), GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_TRUE(RdbGetInteractive(b));

  struct Case {
    const char* what;
    std::function<void()> set;
    std::function<LRESULT()> get;
    LRESULT expected;
  };
  // The cases run in order on one button, so some lean on earlier ones. "image height" reads the
  // size set for "image width", "frame style makes inert" reads what the sunken frame left, and
  // "interactive" turns it back on. A negative corner reads back as 0, and a default flag of 7 as
  // 1.
  const Case cases[] = {
      {"corner", [&] { RdbSetCorner(b, 9); }, [&] { return LRESULT(RdbGetCorner(b)); }, 9},
      {"negative corner", [&] { RdbSetCorner(b, -5); }, [&] { return LRESULT(RdbGetCorner(b)); },
       0},
      {"face", [&] { RdbSetFaceColor(b, RGB(1, 2, 3)); },
       [&] { return LRESULT(RdbGetFaceColor(b)); }, RGB(1, 2, 3)},
      {"bk mode", [&] { RdbSetTextBkMode(b, OPAQUE); },
       [&] { return LRESULT(RdbGetTextBkMode(b)); }, OPAQUE},
      {"bk colour", [&] { RdbSetTextBkColor(b, RGB(4, 5, 6)); },
       [&] { return LRESULT(RdbGetTextBkColor(b)); }, RGB(4, 5, 6)},
      {"text", [&] { RdbSetTextColor(b, RGB(7, 8, 9)); },
       [&] { return LRESULT(RdbGetTextColor(b)); }, RGB(7, 8, 9)},
      {"pressed text", [&] { RdbSetPressedTextColor(b, RGB(10, 11, 12)); },
       [&] { return LRESULT(RdbGetPressedTextColor(b)); }, RGB(10, 11, 12)},
      {"hot text", [&] { RdbSetHotTextColor(b, RGB(13, 14, 15)); },
       [&] { return LRESULT(RdbGetHotTextColor(b)); }, RGB(13, 14, 15)},
      {"shadow", [&] { RdbSetTextShadow(b, true); }, [&] { return LRESULT(RdbGetTextShadow(b)); },
       1},
      {"default", [&] { SendMessageA(b, RDB_SETDEFAULT, 7, 0); },
       [&] { return LRESULT(RdbGetDefault(b)); }, 1},
      {"format", [&] { RdbSetTextFormat(b, DT_LEFT | DT_TOP); },
       [&] { return LRESULT(RdbGetTextFormat(b)); }, DT_LEFT | DT_TOP},
      {"text margin top", [&] { RdbSetTextMargin(b, RDB_TOP, 3); },
       [&] { return LRESULT(RdbGetTextMargin(b, RDB_TOP)); }, 3},
      {"text margin left untouched", [] {}, [&] { return LRESULT(RdbGetTextMargin(b, RDB_LEFT)); },
       0},
      {"image margin right", [&] { RdbSetImageMargin(b, RDB_RIGHT, 6); },
       [&] { return LRESULT(RdbGetImageMargin(b, RDB_RIGHT)); }, 6},
      {"image margin bottom", [&] { RdbSetImageMargin(b, RDB_BOTTOM, 2); },
       [&] { return LRESULT(RdbGetImageMargin(b, RDB_BOTTOM)); }, 2},
      {"place code", [&] { RdbSetImagePlace(b, -9); }, [&] { return LRESULT(RdbGetImagePlace(b)); },
       -9},
      {"explicit place", [&] { RdbSetImagePosition(b, 30, 4); },
       [&] { return LRESULT(RdbGetImagePlace(b)); }, 0},
      {"image width", [&] { RdbSetImageSize(b, 24, 20); },
       [&] { return LRESULT(RdbGetImageWidth(b)); }, 24},
      {"image height", [] {}, [&] { return LRESULT(RdbGetImageHeight(b)); }, 20},
      {"frame style", [&] { RdbSetFrameStyle(b, RDB_FRAME_SUNKEN); },
       [&] { return LRESULT(RdbGetFrameStyle(b)); }, 3},
      {"frame style makes inert", [] {}, [&] { return LRESULT(RdbGetInteractive(b)); }, 0},
      {"interactive", [&] { RdbSetInteractive(b, true); },
       [&] { return LRESULT(RdbGetInteractive(b)); }, 1},
  };
  // Each getter is checked right after its own setter, so setting an explicit image position must
  // read back as place code 0.
  for (const Case& c : cases) {
    c.set();
    EXPECT_EQ(c.get(), c.expected) << c.what;
  }
}

TEST_F(RoundButtonTest, ImagesLoadFromFilesAndSetImageHandsBackThePrevious) {
  HWND b = Make(1, "Img", 10, 10);
  // A shipped icon when the artwork is there, else one made here.
  const std::string shipped = std::string(VORLAN_ICON_DIR) + "/GND.ico";
  const std::string file =
      GetFileAttributesA(shipped.c_str()) != INVALID_FILE_ATTRIBUTES ? shipped : normalIcon;
  // The size set here gives way to the loaded file's own size, 16 rather than 24.
  RdbSetImageSize(b, 24, 24);
  RdbLoadImage(b, RDB_ICON, file.c_str());
  EXPECT_EQ(RdbGetImageWidth(b), 16) << file;
  EXPECT_EQ(RdbGetImageHeight(b), 16);
  // A path that fails to load leaves no image, so the width reads 0.
  RdbLoadImage(b, RDB_ICON, "no such folder\\none.ico");
  EXPECT_EQ(RdbGetImageWidth(b), 0);
  RdbLoadImage(b, RDB_ICON, normalIcon.c_str());
  // Loading nullptr clears the image as well.
  RdbLoadImage(b, RDB_ICON, nullptr);
  EXPECT_EQ(RdbGetImageHeight(b), 0);

  HICON mine = static_cast<HICON>(
      LoadImageA(nullptr, normalIcon.c_str(), IMAGE_ICON, 16, 16, LR_LOADFROMFILE));
  ASSERT_NE(mine, nullptr);
  // RdbSetImage hands back the previous icon. There is none here, since the last load cleared it,
  // and handing in nullptr later returns `mine`, which the test then destroys itself.
  EXPECT_EQ(RdbSetImage(b, RDB_ICON, mine), nullptr);
  EXPECT_EQ(RdbGetImageWidth(b), 16);
  RdbRedraw(b);
  // A 16 x 16 icon has 256 pixels, so more than 200 red ones means it is drawn almost whole.
  EXPECT_GT(Capture(b).Count(kRed), 200);
  EXPECT_EQ(RdbSetImage(b, RDB_ICON, nullptr), mine);
  DestroyIcon(mine);
}

TEST_F(RoundButtonTest, ClickInACutOffCornerIsNoClick) {
  HWND b = Make(1, "Corner", 20, 20);
  // (1, 1) lies outside the curve of the 20 px rounded corner, so the press neither clicks nor
  // takes focus.
  ClickAt(b, 1, 1);
  EXPECT_EQ(parent->Clicks(1), 0);
  EXPECT_NE(GetFocus(), b) << "a corner press must not press the button";
  ClickAt(b, kW / 2, kH / 2);
  EXPECT_EQ(parent->Clicks(1), 1);
  EXPECT_EQ(GetFocus(), b);
}

TEST_F(RoundButtonTest, ReleaseCountsOnlyBackInside) {
  HWND b = Make(1, "Drag", 20, 20);
  MoveTo(b, kW / 2, kH / 2);
  // The press carries on while the pointer is outside, and coming back in before the release still
  // makes it a click.
  LeftDown();
  MoveTo(b, kW + 60, kH / 2);
  MoveTo(b, kW / 2, kH / 2);
  LeftUp();
  EXPECT_EQ(parent->Clicks(1), 1) << "dragged out and back in";

  LeftDown();
  MoveTo(b, kW + 60, kH + 40);
  LeftUp();
  EXPECT_EQ(parent->Clicks(1), 1) << "released outside";
  // Releasing outside ends the capture as well as skipping the click.
  EXPECT_EQ(GetCapture(), nullptr);

  ClickAt(b, kW / 2, kH / 2);
  // The second quick click may arrive as a double click and must still count.
  ClickAt(b, kW / 2, kH / 2);
  EXPECT_EQ(parent->Clicks(1), 3) << "two quick clicks are two clicks";
}

TEST_F(RoundButtonTest, EnterClicksAtOnceAndSpaceOnRelease) {
  HWND b = Make(1, "Keys", 20, 20);
  RdbSetPressedTextColor(b, RGB(255, 0, 0));
  SetFocus(b);
  Pump();
  ASSERT_EQ(GetFocus(), b);
  // Enter clicks on key down, and its key up adds nothing.
  KeyDown(VK_RETURN);
  EXPECT_EQ(parent->Clicks(1), 1);
  KeyUp(VK_RETURN);
  EXPECT_EQ(parent->Clicks(1), 1);

  KeyDown(VK_SPACE);
  EXPECT_EQ(parent->Clicks(1), 1);
  // The pressed text colour was set to pure red above, so red caption pixels show the pressed
  // look.
  EXPECT_GT(Capture(b).Count(RGB(255, 0, 0)), 10) << "held Space shows the pressed caption";
  KeyUp(VK_SPACE);
  EXPECT_EQ(parent->Clicks(1), 2);
  // After the release the caption is back in its normal colour, with no red left.
  EXPECT_EQ(Capture(b).Count(RGB(255, 0, 0)), 0);
}

TEST_F(RoundButtonTest, InertButtonPassesFocusOnAndIgnoresClicksUntilInteractive) {
  HWND a = Make(1, "A", 10, 10);
  HWND inert = Make(2, "Inert", 140, 10);
  HWND c = Make(3, "C", 270, 10);
  // A flat frame makes the button inert, as the getter test also shows.
  RdbSetFrameStyle(inert, RDB_FRAME_FLAT, true);
  SetFocus(a);
  Pump();
  PressKey(VK_TAB);
  EXPECT_EQ(GetFocus(), c) << "Tab skips over the inert button";
  KeyDown(VK_SHIFT);
  PressKey(VK_TAB);
  KeyUp(VK_SHIFT);
  EXPECT_EQ(GetFocus(), a) << "Shift+Tab skips back over it";

  ClickAt(inert, kW / 2, kH / 2);
  EXPECT_EQ(parent->Clicks(2), 0);
  // Clicking the inert button leaves the focus where it was.
  EXPECT_EQ(GetFocus(), a);

  // Once it is interactive again, the same click goes through and moves the focus to it.
  RdbSetInteractive(inert, true);
  ClickAt(inert, kW / 2, kH / 2);
  EXPECT_EQ(parent->Clicks(2), 1);
  EXPECT_EQ(GetFocus(), inert);
}

TEST_F(RoundButtonTest, DisabledButtonIsEmbossedShowsItsDisabledImageAndDoesNotClick) {
  HWND b = Make(1, "Disabled", 20, 20);
  RdbSetTextColor(b, RGB(0, 0, 0));
  RdbLoadImage(b, RDB_ICON, normalIcon.c_str());
  RdbLoadDisabledImage(b, RDB_ICON, disabledIcon.c_str());
  EnableWindow(b, FALSE);
  Pump();
  ClickAt(b, kW / 2, kH / 2);
  EXPECT_EQ(parent->Clicks(1), 0);

  const Picture p = Capture(b);
  const int captionLeft = 30;  // right of the image
  // The disabled caption is drawn embossed, so shadow-coloured pixels appear in the caption area,
  // 5 px in from each edge.
  EXPECT_GT(p.Count(GetSysColor(COLOR_BTNSHADOW), captionLeft, 5, kW - 5, kH - 5), 20);
  EXPECT_EQ(p.Count(RGB(0, 0, 0), captionLeft, 5, kW - 5, kH - 5), 0)
      << "no caption in the normal colour";
  // Magenta is the disabled icon and red the normal one, and only the former may show.
  EXPECT_GT(p.Count(kMagenta), 200);
  EXPECT_EQ(p.Count(kRed), 0);

  EnableWindow(b, TRUE);
  Pump();
  EXPECT_GT(Capture(b).Count(kRed), 200) << "enabling repaints";
}

TEST_F(RoundButtonTest, FaceIsPaintedAndNegativeCornerGivesSquareCorners) {
  const COLORREF face = RGB(0, 128, 255);
  HWND b = Make(1, "", 20, 20);
  RdbSetFaceColor(b, face, true);
  Picture p = Capture(b);
  EXPECT_EQ(p.At(kW / 2, kH / 2), face);
  // With the default corner of 20, (2, 2) falls in the cut-off part.
  EXPECT_NE(p.At(2, 2), face) << "rounded corner is cut off";
  ClickAt(b, 1, 1);
  EXPECT_EQ(parent->Clicks(1), 0);

  // -5 clamps to 0, which squares the corners, so (2, 2) and (117, 37) take the face colour and a
  // press at (1, 1) counts.
  RdbSetCorner(b, -5, true);
  EXPECT_EQ(RdbGetCorner(b), 0);
  p = Capture(b);
  EXPECT_EQ(p.At(2, 2), face);
  EXPECT_EQ(p.At(kW - 3, kH - 3), face);
  ClickAt(b, 1, 1);
  EXPECT_EQ(parent->Clicks(1), 1) << "a square button has no cut-off corner";
}

TEST_F(RoundButtonTest, HoverShowsHotImageUntilThePointerLeavesAndPressSinksTheImage) {
  HWND b = MakeWithIcons(1, 20, 20);
  Picture p = Capture(b);
  EXPECT_GT(p.Count(kRed), 200);
  EXPECT_EQ(p.Count(kGreen), 0);

  MoveTo(b, kW / 2, kH / 2);
  p = Capture(b);
  EXPECT_GT(p.Count(kGreen), 200) << "hot image";
  // On a raised frame the right edge at mid-height has the shadow colour.
  EXPECT_EQ(p.At(kW - 1, kH / 2), GetSysColor(COLOR_BTNSHADOW)) << "raised frame";

  // Leaving the parent window entirely: only the hover timer can see it.
  MoveAway();
  // The condition holds once the capture has no green pixel left.
  PumpUntil([b] { return Capture(b).Count(kGreen) == 0; });
  p = Capture(b);
  EXPECT_GT(p.Count(kRed), 200) << "back to normal after the pointer left";
  EXPECT_EQ(p.Count(kGreen), 0);

  MoveTo(b, kW / 2, kH / 2);
  LeftDown();
  p = Capture(b);
  // The icon sits at (5, 12) unpressed, and pressing shifts its top left to (6, 13).
  EXPECT_EQ(p.At(6, 13), kBlue) << "pressed image one pixel right and down";
  EXPECT_NE(p.At(5, 12), kBlue);
  EXPECT_EQ(p.At(kW / 2, 0), GetSysColor(COLOR_BTNSHADOW)) << "sunken frame";
  LeftUp();
  EXPECT_EQ(parent->Clicks(1), 1);
}

TEST_F(RoundButtonTest, DialogControlMatchesOneFromATemplate) {
  // The class must be registered before a template can name it.
  ASSERT_TRUE(RegisterRoundButtonClass(GetModuleHandleA(nullptr)));
  winui::DialogTemplate t("Dialog", WS_POPUP | WS_VISIBLE, 0, 0, 0, 200, 100);
  t.AddControl(kRoundButtonClass, "Template", 7, 10, 10, 50, 15,
               WS_CHILD | WS_VISIBLE | WS_TABSTOP);
  HWND dialog = CreateDialogIndirectParamA(
      GetModuleHandleA(nullptr), t.Get(), parent->hwnd(),
      [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
  ASSERT_NE(dialog, nullptr);
  HWND fromTemplate = GetDlgItem(dialog, 7);
  // With the final argument true, 10, 40, 50, 15 must come out in the template's measure: the same
  // size and left edge, with only the top differing, 40 against 10.
  HWND made =
      CreateRoundButton(dialog, 8, "Made", 10, 40, 50, 15, WS_VISIBLE | WS_TABSTOP, 0, true);
  ASSERT_NE(made, nullptr);
  RECT a, b;
  GetWindowRect(fromTemplate, &a);
  GetWindowRect(made, &b);
  EXPECT_EQ(b.right - b.left, a.right - a.left);
  EXPECT_EQ(b.bottom - b.top, a.bottom - a.top);
  EXPECT_EQ(b.left, a.left);
  EXPECT_NE(b.top, a.top);
  const LRESULT font = SendMessageA(dialog, WM_GETFONT, 0, 0);
  EXPECT_NE(font, 0);
  // Both controls take the dialog's font.
  EXPECT_EQ(SendMessageA(fromTemplate, WM_GETFONT, 0, 0), font);
  EXPECT_EQ(SendMessageA(made, WM_GETFONT, 0, 0), font);
  // Destroying the dialog destroys both of its controls with it.
  DestroyWindow(dialog);
}

}  // namespace

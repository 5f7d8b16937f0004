// A window of rounded buttons in each of their looks, saved as a screenshot for review:
// normal, hot (pointer over it), pressed (Space held), disabled, default, link-style.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "controls/round_button.h"
#include "picture.h"
#include "test_window.h"

namespace {

std::string IconPath(const char* name) {
  // The shipped artwork from the build's icon folder, found by bare name.
  return std::string(VORLAN_ICON_DIR) + "/" + name + ".ico";
}

HWND Button(HWND parent, int id, const char* caption, int x, int y, int w, int h, HFONT font,
            DWORD style = WS_VISIBLE | WS_TABSTOP) {
  HWND b = CreateRoundButton(parent, id, caption, x, y, w, h, style, 0, false);
  SendMessageA(b, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return b;
}

// The hot image doubles as the pressed one, so in the screenshot only the frame tells the pressed
// look from the hot one.
void Icons(HWND b, const char* normal, const char* hot, int place, RdbSide side) {
  RdbLoadImage(b, RDB_ICON, IconPath(normal).c_str());
  RdbLoadHotImage(b, RDB_ICON, IconPath(hot).c_str());
  RdbLoadPressedImage(b, RDB_ICON, IconPath(hot).c_str());
  RdbSetImagePlace(b, place);
  RdbSetImageMargin(b, side, 5);
}

void Label(HWND parent, const char* text, int x, int y, HFONT font) {
  HWND s = CreateWindowExA(0, "STATIC", text, WS_CHILD | WS_VISIBLE | SS_CENTER, x, y, 90, 16,
                           parent, nullptr, GetModuleHandleA(nullptr), nullptr);
  SendMessageA(s, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

TEST(RoundButtonScreenshot, EveryLookSideBySide) {
  MoveAway();
  TestParent parent(640, 110);
  HWND p = parent.hwnd();
  HDC screen = GetDC(nullptr);
  // A 10-point font as a negative character height in pixels: at 96 dots per inch, MulDiv(10, 96,
  // 72) is 13, so -13.
  const int height = -MulDiv(10, GetDeviceCaps(screen, LOGPIXELSY), 72);
  ReleaseDC(nullptr, screen);
  HFONT font =
      CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
  HFONT underlined = CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, TRUE, 0, ANSI_CHARSET, 0, 0, 0, 0,
                                 "MS Sans Serif");

  const int y = 20, w = 90, h = 30, step = 104;
  Button(p, 1, "Normal", 10, y, w, h, font);
  HWND hot = Button(p, 2, "  Assign", 10 + step, y, w, h, font);
  Icons(hot, "GND", "GNE", -4, RDB_LEFT);
  HWND pressed = Button(p, 3, "Prev", 10 + 2 * step, y, w, h, font);
  Icons(pressed, "LFD", "LFT", -4, RDB_LEFT);
  HWND disabled = Button(p, 4, "Next", 10 + 3 * step, y, w, h, font);
  Icons(disabled, "RGD", "RGT", -6, RDB_RIGHT);
  EnableWindow(disabled, FALSE);
  HWND def = Button(p, 5, " Save", 10 + 4 * step, y, w, h, font);
  Icons(def, "CHD", "CHE", -4, RDB_LEFT);
  RdbSetDefault(def, true);
  // It has no WS_TABSTOP, and it is 16 px high and 8 px lower than the others, so it sits about
  // the middle of their 30 px row.
  HWND link = Button(p, 6, "vorlan.example", 10 + 5 * step, y + 8, w, 16, underlined, WS_VISIBLE);
  RdbSetCorner(link, 0);
  RdbSetFrameStyle(link, RDB_FRAME_FLAT);
  RdbSetFaceColor(link, GetSysColor(COLOR_BTNFACE));
  RdbSetTextColor(link, RGB(0, 0, 255));
  const char* names[] = {"normal", "hot", "pressed", "disabled", "default", "link"};
  // The labels go 12 px below the buttons, at y 62, each centred across its button's 90 px.
  for (int i = 0; i < 6; ++i) Label(p, names[i], 10 + i * step, y + h + 12, font);
  Pump();

  const Picture hotBefore = Capture(hot);
  SetFocus(pressed);
  Pump();
  KeyDown(VK_SPACE);  // held: the pressed look stays while the pointer makes another hot
  MoveTo(hot, w / 2, h / 2);

  // The hot look is judged against the capture taken before the pointer moved, not against a fixed
  // colour.
  EXPECT_NE(Capture(hot).pixels, hotBefore.pixels) << "hover changes the look";
  // The top edge at mid-width has the shadow colour only while the frame is drawn sunken.
  EXPECT_EQ(Capture(pressed).At(w / 2, 0), GetSysColor(COLOR_BTNSHADOW))
      << "sunken while Space is held";
  EXPECT_GT(Capture(link).Count(RGB(0, 0, 255)), 20);

  const std::string dir = ScreenshotDir();
  CreateDirectoryA(dir.c_str(), nullptr);
  EXPECT_TRUE(SavePng(Capture(p), dir + "/roundbtn.png"));

  KeyUp(VK_SPACE);
  // Releasing Space clicks button 3 once, while button 2 was only hovered and never pressed.
  EXPECT_EQ(parent.Clicks(3), 1);
  EXPECT_EQ(parent.Clicks(2), 0);
  DestroyWindow(link);  // before its font goes
  DeleteObject(font);
  DeleteObject(underlined);
}

}  // namespace

// End to end: the program starts in an empty program folder, shows its window and leaves
// cleanly when the user presses Esc.
#include <gtest/gtest.h>

#include "tests/e2e/automation.h"

namespace {

TEST(Startup, WindowShowsAndEscLeavesWithExitCodeZero) {
  e2e::TempFolder folder;
  e2e::App app("VORLAN.EXE", folder.Path());
  ASSERT_TRUE(app.Running());
  HWND main = e2e::WaitWindow("Vorlan", app.Pid());
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(e2e::Screenshot(main, "main_window"));
  e2e::SendKeys(main, VK_ESCAPE);
  EXPECT_EQ(app.WaitExit(), 0u);
}

}  // namespace

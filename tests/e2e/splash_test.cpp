// End to end: the picture window as the start-up splash (version, topmost, closes by itself,
// keys and Alt+F4 refused) and as the About box (stays until "Ok"), and the song file
// information of Help > About Database.
#include <gtest/gtest.h>

#include <cctype>

#include "app/main_window_ids.h"
#include "tests/e2e/song_files.h"
#include "tests/e2e/vorlan_session.h"

namespace {

constexpr int kIdPicture = 100;
constexpr int kIdOk = 100;
constexpr int kIdVersion = 120;

struct PictureSearch {
  DWORD pid;
  HWND found;
};

// The picture window: an uncaptioned top-level window of the program with the version label.
BOOL CALLBACK FindPictureWindow(HWND hwnd, LPARAM lp) {
  auto* search = reinterpret_cast<PictureSearch*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid != search->pid || !IsWindowVisible(hwnd) || !e2e::GetText(hwnd).empty()) return TRUE;
  HWND label = GetDlgItem(hwnd, kIdVersion);
  if (!label || e2e::ClassName(label) != "Static") return TRUE;
  search->found = hwnd;
  return FALSE;
}

HWND WaitPictureWindow(DWORD pid, DWORD timeoutMs = 30000) {
  DWORD start = GetTickCount();
  do {
    PictureSearch search{pid, nullptr};
    EnumWindows(FindPictureWindow, reinterpret_cast<LPARAM>(&search));
    if (search.found) return search.found;
    Sleep(20);
  } while (GetTickCount() - start < timeoutMs);
  return nullptr;
}

// The child controls of the picture window with the given id and class.
int CountChildren(HWND window, int id, const char* className) {
  int n = 0;
  for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (GetDlgCtrlID(c) == id && e2e::ClassName(c) == className) ++n;
  }
  return n;
}

// Alt+F4, Esc, Enter and a minimise request: none of them may close or hide the window.
void TryToDismiss(HWND window) {
  e2e::SendKeys(window, VK_F4, {VK_MENU});
  e2e::SendKeys(window, VK_ESCAPE);
  e2e::SendKeys(window, VK_RETURN);
  PostMessageA(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  e2e::Settle(200);
}

TEST(Splash, ShowsVersionOnTopRefusesToCloseThenClosesByItself) {
  e2e::TempFolder folder;
  e2e::App app("VORLAN.EXE", folder.Path());
  ASSERT_TRUE(app.Running());
  HWND splash = WaitPictureWindow(app.Pid());
  ASSERT_NE(splash, nullptr);

  // Dismissal is tried first, well inside the splash's 3.5 seconds.
  TryToDismiss(splash);
  EXPECT_TRUE(IsWindow(splash) && IsWindowVisible(splash)) << "Alt+F4, Esc or Enter closed it";
  EXPECT_FALSE(IsIconic(splash));

  EXPECT_EQ(e2e::ControlText(splash, kIdVersion), "vers 1.00.00");
  EXPECT_EQ(CountChildren(splash, kIdPicture, "Static"), 1);
  EXPECT_EQ(CountChildren(splash, kIdOk, "Button"), 0) << "the splash has no Ok button";
  EXPECT_TRUE(GetWindowLongA(splash, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_FALSE(GetWindowLongA(splash, GWL_STYLE) & WS_CAPTION);
  RECT r;
  GetWindowRect(splash, &r);
  EXPECT_EQ(r.right - r.left, 400);
  EXPECT_EQ(r.bottom - r.top, 300);
  EXPECT_TRUE(e2e::Screenshot(splash, "splash"));

  EXPECT_TRUE(e2e::WaitGone(splash, 15000)) << "the splash did not close by itself";
  HWND main = e2e::WaitWindow("Vorlan", app.Pid(), 30000);
  ASSERT_NE(main, nullptr) << "start-up did not go on after the splash";
  e2e::Settle(300);
  e2e::SendKeys(main, VK_ESCAPE);
  EXPECT_EQ(app.WaitExit(), 0u);
}

TEST(AboutBox, DisablesMainWindowAndClosesOnlyThroughOk) {
  e2e::VorlanSession s;
  ASSERT_TRUE(s.Start());
  s.Command(kCmdAboutProgram);
  HWND about = WaitPictureWindow(s.app->Pid(), 10000);
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(GetWindow(about, GW_OWNER), s.main);
  EXPECT_FALSE(IsWindowEnabled(s.main));
  EXPECT_EQ(e2e::ControlText(about, kIdVersion), "vers 1.00.00");
  EXPECT_FALSE(GetWindowLongA(about, GWL_EXSTYLE) & WS_EX_TOPMOST);

  TryToDismiss(about);
  // The About box has no timer: it is still up after the splash's time too.
  e2e::Settle(4000);
  EXPECT_TRUE(IsWindow(about) && IsWindowVisible(about));
  EXPECT_TRUE(e2e::Screenshot(about, "about"));

  HWND ok = nullptr;
  for (HWND c = GetWindow(about, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (GetDlgCtrlID(c) == kIdOk && e2e::ClassName(c) == "Button") ok = c;
  }
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(e2e::GetText(ok), "Ok");
  e2e::Click(ok);
  EXPECT_TRUE(e2e::WaitGone(about, 5000));
  e2e::Settle(200);
  EXPECT_TRUE(IsWindowEnabled(s.main));

  e2e::SendKeys(s.main, VK_ESCAPE);
  EXPECT_EQ(s.app->WaitExit(), 0u);
}

// "yyyy-mm-dd @ hh:mm" followed by "a" or "p".
bool IsFileTimeText(const std::string& t) {
  const std::string shape = "dddd-dd-dd @ dd:dd";
  if (t.size() != shape.size() + 1) return false;
  for (size_t i = 0; i < shape.size(); ++i) {
    if (shape[i] == 'd' ? !isdigit(static_cast<unsigned char>(t[i])) : t[i] != shape[i]) {
      return false;
    }
  }
  return t.back() == 'a' || t.back() == 'p';
}

TEST(DatabaseInfo, ShowsCountVersionAndTimeOfTheOpenSongFile) {
  e2e::VorlanSession s;
  ASSERT_TRUE(e2e::WriteSongFile(s.folder.Path(),
                                 {e2e::Song("Zappa", "Peaches"), e2e::Song("abba", "Waterloo"),
                                  e2e::Song("Beatles", "Help!")}));
  ASSERT_TRUE(s.Start());
  s.Command(kCmdAboutDatabase, 0);
  e2e::MessageBoxInfo box = s.NextBox();
  ASSERT_NE(box.hwnd, nullptr);
  EXPECT_EQ(box.caption, "DB File Info");
  // Wine keeps the icon static in every message box; without an icon it holds none.
  HWND icon = GetDlgItem(box.hwnd, 1088);
  EXPECT_FALSE(icon && SendMessageA(icon, STM_GETICON, 0, 0)) << "the box shows an icon";
  e2e::Screenshot(box.hwnd, "database_info");

  // Four lines broken by a bare carriage return.
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t cr; (cr = box.text.find('\r', from)) != std::string::npos; from = cr + 1) {
    lines.push_back(box.text.substr(from, cr - from));
  }
  lines.push_back(box.text.substr(from));
  EXPECT_EQ(box.text.find('\n'), std::string::npos);
  ASSERT_EQ(lines.size(), 4u) << box.text;

  // The size is whole kilobytes, so it ends in a multiple of 1024 written with commas.
  const std::string sizeHead = "DB File Size = ", sizeTail = " bytes";
  ASSERT_EQ(lines[0].rfind(sizeHead, 0), 0u) << lines[0];
  ASSERT_GT(lines[0].size(), sizeHead.size() + sizeTail.size());
  std::string size =
      lines[0].substr(sizeHead.size(), lines[0].size() - sizeHead.size() - sizeTail.size());
  EXPECT_EQ(lines[0].substr(lines[0].size() - sizeTail.size()), sizeTail);
  std::string digits;
  for (char c : size) {
    if (c != ',') digits += c;
  }
  ASSERT_FALSE(digits.empty());
  EXPECT_EQ(std::stoll(digits) % 1024, 0) << size;
  EXPECT_GE(std::stoll(digits), 1024) << size;
  if (digits.size() > 3) {
    EXPECT_NE(size.find(','), std::string::npos) << size;
  }

  EXPECT_EQ(lines[1], "Record Count = 3");
  EXPECT_EQ(lines[2].rfind("RM Create Ver = ", 0), 0u) << lines[2];
  EXPECT_GT(lines[2].size(), std::string("RM Create Ver = ").size());
  // Read while the program holds the song file open.
  const std::string timeHead = "Last Modified = ";
  ASSERT_EQ(lines[3].rfind(timeHead, 0), 0u) << lines[3];
  EXPECT_TRUE(IsFileTimeText(lines[3].substr(timeHead.size()))) << lines[3];

  e2e::Answer(box, IDOK);
  e2e::Settle(300);
  e2e::SendKeys(s.main, VK_ESCAPE);
  EXPECT_EQ(s.app->WaitExit(), 0u);
}

}  // namespace

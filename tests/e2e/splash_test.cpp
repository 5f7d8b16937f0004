// End to end: the picture window as the start-up splash (version, topmost, closes by itself,
// keys and Alt+F4 refused) and as the About box (stays until "Ok"), and the song file
// information of Help > About Database.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>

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
  PictureSearch search{pid, nullptr};
  e2e::WaitFor(
      [&search] {
        EnumWindows(FindPictureWindow, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
      },
      timeoutMs);
  return search.found;
}

// The child controls of the picture window with the given id and class.
int CountChildren(HWND window, int id, const char* className) {
  int n = 0;
  for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (GetDlgCtrlID(c) == id && e2e::ClassName(c) == className) ++n;
  }
  return n;
}

// What the picture window shows, read in one go.
struct PictureLook {
  std::string version;
  int pictures = 0;
  int okButtons = 0;
  bool topmost = false;
  bool captioned = false;  // a caption bar or a dialog frame
  int width = 0;
  int height = 0;
};

PictureLook Look(HWND window) {
  PictureLook look;
  look.version = e2e::ControlText(window, kIdVersion);
  look.pictures = CountChildren(window, kIdPicture, "Static");
  look.okButtons = CountChildren(window, kIdOk, "Button");
  look.topmost = (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  look.captioned = (GetWindowLongA(window, GWL_STYLE) & WS_CAPTION) != 0;
  RECT r{};
  GetWindowRect(window, &r);
  look.width = r.right - r.left;
  look.height = r.bottom - r.top;
  return look;
}

bool StillUp(HWND window) {
  return IsWindow(window) && IsWindowVisible(window) && !IsIconic(window);
}

// Alt+F4, Esc, Enter and a minimise request: none of them may close, hide or minimise the
// picture window. Each returns false when it could not be tried (the keys did not reach it).
struct Dismissal {
  const char* what;
  std::function<bool(HWND)> attempt;
};
const Dismissal kDismissals[] = {
    {"Alt+F4", [](HWND w) { return e2e::SendKeys(w, VK_F4, {VK_MENU}); }},
    {"Esc", [](HWND w) { return e2e::SendKeys(w, VK_ESCAPE); }},
    {"Enter", [](HWND w) { return e2e::SendKeys(w, VK_RETURN); }},
    {"a minimise request",
     [](HWND w) {
       PostMessageA(w, WM_SYSCOMMAND, SC_MINIMIZE, 0);
       e2e::WaitRepainted(w);
       return true;
     }},
};

// The splash closes by its timer 3.5 seconds after it opens, and a loaded machine may take
// that long over the checks. A check that finds the splash gone cannot tell the timer from a
// fault, so the program is started again for the checks still open; a real fault shows on
// every start and fails the case after the last one.
constexpr int kSplashStarts = 5;

struct SplashStart {
  e2e::TempFolder folder;
  e2e::App app{"VORLAN.EXE", folder.Path()};
};

TEST(Splash, ShowsVersionOnTopRefusesToCloseThenClosesByItself) {
  std::optional<PictureLook> look;  // read from a splash that was still up afterwards
  bool pictured = false;
  bool refused[std::size(kDismissals)] = {};
  auto allDone = [&] {
    return look && pictured && std::all_of(std::begin(refused), std::end(refused), std::identity());
  };
  std::unique_ptr<SplashStart> start;
  HWND splash = nullptr;
  for (int n = 0; n < kSplashStarts && !allDone(); ++n) {
    start = std::make_unique<SplashStart>();
    ASSERT_TRUE(start->app.Running());
    splash = WaitPictureWindow(start->app.Pid());
    ASSERT_NE(splash, nullptr);

    if (!look) {
      PictureLook seen = Look(splash);
      if (StillUp(splash)) look = seen;
    }
    if (!pictured) {
      pictured = e2e::WaitRepainted(splash) && e2e::Screenshot(splash, "splash") && StillUp(splash);
    }
    for (size_t i = 0; i < std::size(kDismissals) && StillUp(splash); ++i) {
      if (refused[i]) continue;
      const bool tried = kDismissals[i].attempt(splash);
      ASSERT_TRUE(tried || !IsWindow(splash))
          << kDismissals[i].what << " could not be tried on the splash";
      ASSERT_FALSE(IsWindow(splash) && IsIconic(splash)) << kDismissals[i].what << " minimised it";
      refused[i] = tried && StillUp(splash);
    }
  }
  ASSERT_TRUE(look) << "the splash never stayed up long enough to be read";
  EXPECT_EQ(look->version, "vers 1.00.00");
  EXPECT_EQ(look->pictures, 1);
  EXPECT_EQ(look->okButtons, 0) << "the splash has no Ok button";
  EXPECT_TRUE(look->topmost);
  EXPECT_FALSE(look->captioned);
  EXPECT_EQ(look->width, 400);
  EXPECT_EQ(look->height, 300);
  EXPECT_TRUE(pictured);
  for (size_t i = 0; i < std::size(kDismissals); ++i) {
    EXPECT_TRUE(refused[i]) << kDismissals[i].what << " closed the splash on every start";
  }

  EXPECT_TRUE(e2e::WaitGone(splash, 15000)) << "the splash did not close by itself";
  HWND main = e2e::WaitWindow("Vorlan", start->app.Pid(), 30000);
  ASSERT_NE(main, nullptr) << "start-up did not go on after the splash";
  ASSERT_TRUE(e2e::SendKeys(main, VK_ESCAPE));
  EXPECT_EQ(start->app.WaitExit(), 0u);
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

  for (const Dismissal& d : kDismissals) {
    ASSERT_TRUE(d.attempt(about)) << d.what << " could not be tried on the About box";
    ASSERT_TRUE(StillUp(about)) << d.what << " closed, hid or minimised the About box";
  }
  // The About box has no timer: it is still up after the splash's time too.
  EXPECT_FALSE(e2e::WaitGone(about, 4000)) << "the About box closed by itself";
  EXPECT_TRUE(e2e::Screenshot(about, "about"));

  HWND ok = nullptr;
  for (HWND c = GetWindow(about, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (GetDlgCtrlID(c) == kIdOk && e2e::ClassName(c) == "Button") ok = c;
  }
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(e2e::GetText(ok), "Ok");
  e2e::Click(ok);
  ASSERT_TRUE(s.Closed(about));
  EXPECT_TRUE(IsWindowEnabled(s.main));

  ASSERT_TRUE(e2e::SendKeys(s.main, VK_ESCAPE));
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
  s.Command(kCmdAboutDatabase);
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

  s.Answer(box, IDOK);
  ASSERT_TRUE(e2e::SendKeys(s.main, VK_ESCAPE));
  EXPECT_EQ(s.app->WaitExit(), 0u);
}

}  // namespace

// Times the Song List window of the running program from outside, on a large song file:
//   open      - Search > Song List until the list has drawn its first rows
//   jump      - the list brought to a random song (as a drag of the thumb does) until the rows
//               there are drawn
//   filter    - the first filter on the opened file (with the building of what the filter
//               keeps), then texts typed, each from the keystroke until the whole result is
//               shown, with the first rows and the longest a message sent to the window waited
//               meanwhile (what a key pressed during the search waits at most)
// Usage: song_list_ui_bench <folder holding VORLAN.DAT> [jumps] [filter text]
// The song file is copied into a fresh program folder so the original stays untouched.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "app/main_window_ids.h"
#include "bench/wine/song_list_window.h"
#include "bench/wine/wall_clock.h"
#include "tests/e2e/automation.h"

namespace {

using bench::DrawNow;
constexpr int kFilter = bench::kSongListFilter;
constexpr int kList = bench::kSongListRows;
constexpr int kStatus = bench::kSongListStatus;

double Now() { return bench::NowMs(); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: song_list_ui_bench <folder with VORLAN.DAT> [jumps] [filter]\n");
    return 2;
  }
  std::string source = argv[1];
  if (source.back() != '\\' && source.back() != '/') source += '\\';
  const int jumps = argc > 2 ? atoi(argv[2]) : 100;
  const std::string filter = argc > 3 ? argv[3] : "beyonce";

  e2e::TempFolder folder;
  if (!CopyFileA((source + "VORLAN.DAT").c_str(), folder.File("VORLAN.DAT").c_str(), FALSE)) {
    fprintf(stderr, "cannot copy %sVORLAN.DAT\n", source.c_str());
    return 1;
  }
  e2e::App app("VORLAN.EXE", folder.Path());
  HWND main = e2e::WaitWindow("Vorlan", app.Pid(), 120000);
  if (!main || !e2e::WaitRepainted(main, 60000)) {
    fprintf(stderr, "the main window did not show\n");
    return 1;
  }

  // The command returns once the window is made and holds its rows; drawing them follows.
  double t0 = Now();
  SendMessageA(main, WM_COMMAND, MAKEWPARAM(kCmdSongList, 0), 0);
  HWND window = e2e::WaitWindow("Song List", app.Pid(), 0);
  if (!window) {
    fprintf(stderr, "the Song List did not open\n");
    return 1;
  }
  HWND list = e2e::Control(window, kList);
  DrawNow(window);
  const double opened = Now() - t0;
  const int rows = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  printf("open: %.1f ms to the first rows drawn (%d songs, status \"%s\")\n", opened, rows,
         e2e::ControlText(window, kStatus).c_str());

  std::mt19937 rng(7);
  std::vector<double> times;
  for (int i = 0; i < jumps && rows > 0; ++i) {
    const int to = int(rng() % unsigned(rows));
    t0 = Now();
    SendMessageA(list, LVM_ENSUREVISIBLE, to, FALSE);
    DrawNow(list);
    times.push_back(Now() - t0);
  }
  std::sort(times.begin(), times.end());
  if (!times.empty()) {
    printf("jump: median %.2f ms, worst %.2f ms over %d jumps\n", times[times.size() / 2],
           times.back(), jumps);
  }

  // A filter text typed, until the status no longer says "Searching": the time from the
  // keystroke to the whole result, until the first rows were there, and the longest a message
  // sent to the window waited meanwhile.
  struct Filtered {
    double whole = 0, firstRows = -1, typed = 0, longestWait = 0;
    std::string status;
  };
  auto runFilter = [&](const std::string& text) {
    Filtered f;
    const double start = Now();
    e2e::SetText(e2e::Control(window, kFilter), text);
    f.typed = Now() - start;
    for (;;) {
      const double s0 = Now();
      DWORD_PTR ignored = 0;
      SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &ignored);
      f.longestWait = std::max(f.longestWait, Now() - s0);
      if (f.firstRows < 0 && SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) > 0)
        f.firstRows = Now() - start;
      f.status = e2e::ControlText(window, kStatus);
      if (f.status.find("Searching") == std::string::npos || Now() - start > 600000) break;
      Sleep(1);
    }
    f.whole = Now() - start;
    if (f.firstRows < 0) f.firstRows = f.whole;
    return f;
  };
  // The first filter on the freshly opened file builds what the filter keeps.
  const Filtered first = runFilter(filter);
  printf("first filter %.0f ms (%s); longest wait of a message meanwhile %.1f ms\n", first.whole,
         first.status.c_str(), first.longestWait);
  runFilter("");
  for (const std::string& text : {filter, std::string("e"), filter + "s"}) {
    const Filtered f = runFilter(text);
    printf(
        "filter \"%s\": %.0f ms for the whole walk (%s); the text took %.1f ms; longest wait "
        "of a message meanwhile %.1f ms; first rows %.0f ms\n",
        text.c_str(), f.whole, f.status.c_str(), f.typed, f.longestWait, f.firstRows);
  }

  PostMessageA(window, WM_CLOSE, 0, 0);
  PostMessageA(main, WM_COMMAND, IDCANCEL, 0);
  app.WaitExit(20000);
  return 0;
}

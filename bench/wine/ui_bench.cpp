// Times the running program from outside, as a user meets it:
//   startup   - process start to the main window shown, less the splash's fixed 3.5 s; process
//               start to the splash shown; splash gone to main window shown (opening the song
//               file, reading the first song, building the form)
//   next/prev - one Next or Prev command, from the command to the form holding the new song,
//               and again until the form has also been drawn (+ paint)
// Usage: ui_bench <folder holding VORLAN.DAT> [steps]
// The song file is copied into a fresh program folder so the original stays untouched.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/main_window_ids.h"
#include "bench/wine/wall_clock.h"
#include "tests/e2e/automation.h"

namespace {

double Now() { return bench::NowMs(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

HWND FindSplash(DWORD pid) {
  struct Args {
    DWORD pid;
    HWND found;
  } args{pid, nullptr};
  EnumWindows(
      [](HWND hwnd, LPARAM lp) -> BOOL {
        auto* a = reinterpret_cast<Args*>(lp);
        DWORD p = 0;
        GetWindowThreadProcessId(hwnd, &p);
        if (p == a->pid && IsWindowVisible(hwnd) && GetDlgItem(hwnd, 120)) {
          a->found = hwnd;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&args));
  return args.found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: ui_bench <folder with VORLAN.DAT> [steps]\n");
    return 2;
  }
  std::string source = argv[1];
  if (source.back() != '\\' && source.back() != '/') source += '\\';
  int steps = argc > 2 ? atoi(argv[2]) : 200;

  e2e::TempFolder folder;
  if (!CopyFileA((source + "VORLAN.DAT").c_str(), folder.File("VORLAN.DAT").c_str(), FALSE)) {
    fprintf(stderr, "cannot copy %sVORLAN.DAT\n", source.c_str());
    return 1;
  }
  double start = Now();
  e2e::App app("VORLAN.EXE", folder.Path());
  // Watch the splash closely so its end is known to the millisecond.
  HWND splash = nullptr;
  while (!splash && Now() - start < 20000) {
    splash = FindSplash(app.Pid());
    if (!splash) Sleep(1);
  }
  double splashShown = Now();
  while (splash && IsWindow(splash)) Sleep(1);
  double splashGone = Now();
  HWND main = nullptr;
  while (!main && Now() - splashGone < 60000) {
    main = e2e::WaitWindow("Vorlan", app.Pid(), 0);  // one look, no waiting
    if (!main) Sleep(1);
  }
  double shown = Now();
  if (!main) {
    fprintf(stderr, "the main window did not show\n");
    return 1;
  }
  printf("startup: %.1f ms to the main window less the 3.5 s splash\n", shown - start - 3500);
  printf("startup: %.1f ms from the process start to the splash shown (Wine's own start-up)\n",
         splashShown - start);
  printf("startup: %.1f ms from the splash closing to the main window shown\n", shown - splashGone);

  // SendMessage returns when the command has been carried out and the form filled. A command
  // the window ignores (Ctrl+S's) measures the cost of the message round trip itself.
  // "+ paint" also waits for the form to be drawn: the window's pending paints are carried out
  // (RDW_UPDATENOW sends them to the program) before the clock stops.
  for (bool paint : {false, true}) {
    for (int id : {kCmdSave, kIdNext, kIdPrev}) {
      std::vector<double> times;
      for (int i = 0; i < steps; ++i) {
        double t0 = Now();
        SendMessageA(main, WM_COMMAND, MAKEWPARAM(id, 0), 0);
        if (paint) RedrawWindow(main, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        times.push_back(Now() - t0);
      }
      const char* name = id == kIdNext ? "next" : id == kIdPrev ? "prev" : "round trip";
      printf("%s%s: median %.3f ms, worst %.3f ms over %d steps\n", name, paint ? " + paint" : "",
             Median(times), *std::max_element(times.begin(), times.end()), steps);
    }
  }
  PostMessageA(main, WM_COMMAND, IDCANCEL, 0);
  app.WaitExit(10000);
  return 0;
}

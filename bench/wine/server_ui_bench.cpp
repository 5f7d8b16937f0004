// Times the running program on a server catalogue from outside, as a user meets it:
//   next/prev   - Next or Prev from the command to the form holding the song, and to the form
//                 drawn (median and worst)
//   song list   - Search > Song List until its first rows are drawn
//   jump        - the list brought to a random song (as a drag of the thumb does) until drawn
//   filter      - a text typed into the Song List's filter until the whole result is shown
//   export      - File > Export of every song from Save in the Save As dialog to the closing
//                 box, on the server and on the song file of the same folder, and their ratio
// Usage: server_ui_bench <folder holding VORLAN.DAT> <database> [steps] [filter]
// The server is the one named by VORLAN_PG_* (as for the server tests); `database` holds the
// catalogue, made once and reused (see README, Benchmarks). The song file is copied into a
// fresh program folder so the original stays untouched.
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
#include "tests/e2e/server/server_session.h"

namespace {

double Now() { return bench::NowMs(); }

struct Spread {
  double median = 0, worst = 0;
};
Spread Of(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? Spread{} : Spread{v[v.size() / 2], v.back()};
}

// File > Export into the session's folder; seconds from Save to the closing box, or -1.
double ExportSeconds(e2e::VorlanSession& s, std::string* said) {
  e2e::PostCommand(s.main, kCmdExport);
  HWND dialog = e2e::WaitFileDialog("Save CSV Export File As", s.app->Pid(), 20000);
  if (!dialog) return -1;
  const double start = Now();
  e2e::AnswerFileDialog(dialog, s.folder.File("export.csv"));
  const e2e::MessageBoxInfo box = e2e::WaitMessageBox(s.app->Pid(), 1800000);
  const double seconds = (Now() - start) / 1000;
  *said = box.caption + ": " + box.text;
  e2e::Answer(box, IDOK);
  DeleteFileA(s.folder.File("export.csv").c_str());
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: server_ui_bench FOLDER DATABASE [steps] [filter]\n");
    return 2;
  }
  std::string source = argv[1];
  if (source.back() != '\\' && source.back() != '/') source += '\\';
  const std::string database = argv[2];
  const int steps = argc > 3 ? std::atoi(argv[3]) : 200;
  const std::string filter = argc > 4 ? argv[4] : "beyonce";
  if (e2e::PgEnv("VORLAN_PG_PORT").empty()) {
    std::fprintf(stderr, "no server: VORLAN_PG_* name none\n");
    return 2;
  }

  e2e::VorlanSession server;
  if (!e2e::WriteServerSetup(server.folder.Path(), database, true) ||
      !e2e::StartOnServer(server, false, 120000) || !e2e::WaitRepainted(server.main, 60000)) {
    std::fprintf(stderr, "the program did not start on the server\n");
    return 1;
  }
  std::printf("database %s\n", database.c_str());

  // A few steps first, so the server's pages and the connection's statements are ready, as
  // they are once the user has worked a moment. Then until the form holds the song, and until
  // it has also been drawn.
  for (int i = 0; i < 20; ++i) {
    SendMessageA(server.main, WM_COMMAND, MAKEWPARAM(i % 2 ? kIdPrev : kIdNext, 0), 0);
  }
  for (bool paint : {false, true}) {
    for (int id : {kIdNext, kIdPrev}) {
      std::vector<double> times;
      for (int i = 0; i < steps; ++i) {
        const double t0 = Now();
        SendMessageA(server.main, WM_COMMAND, MAKEWPARAM(id, 0), 0);
        if (paint) bench::DrawNow(server.main);
        times.push_back(Now() - t0);
      }
      const Spread s = Of(times);
      std::printf("%s%s: median %.3f ms, worst %.3f ms over %d steps\n",
                  id == kIdNext ? "next" : "prev", paint ? " + paint" : "", s.median, s.worst,
                  steps);
    }
  }

  double t0 = Now();
  SendMessageA(server.main, WM_COMMAND, MAKEWPARAM(kCmdSongList, 0), 0);
  HWND window = e2e::WaitWindow("Song List", server.app->Pid(), 0);
  if (!window) {
    std::fprintf(stderr, "the Song List did not open\n");
    return 1;
  }
  HWND list = e2e::Control(window, bench::kSongListRows);
  bench::DrawNow(window);
  const int rows = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  std::printf("song list open: %.1f ms to the first rows drawn (%d songs)\n", Now() - t0, rows);

  std::mt19937 rng(7);
  std::vector<double> jumps;
  for (int i = 0; i < std::min(steps, 100) && rows > 0; ++i) {
    const int to = int(rng() % unsigned(rows));
    t0 = Now();
    SendMessageA(list, LVM_ENSUREVISIBLE, to, FALSE);
    bench::DrawNow(list);
    jumps.push_back(Now() - t0);
  }
  const Spread j = Of(jumps);
  std::printf("jump: median %.2f ms, worst %.2f ms over %zu jumps\n", j.median, j.worst,
              jumps.size());

  // From the text set until the status no longer says "Searching" (at most 10 minutes).
  for (const std::string& text : {filter, std::string()}) {
    t0 = Now();
    e2e::SetText(e2e::Control(window, bench::kSongListFilter), text);
    std::string status;
    for (;;) {
      DWORD_PTR ignored = 0;
      SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &ignored);
      status = e2e::ControlText(window, bench::kSongListStatus);
      if (status.find("Searching") == std::string::npos || Now() - t0 > 600000) break;
      Sleep(1);
    }
    bench::DrawNow(window);
    std::printf("filter \"%s\": %.0f ms to the whole result (%d rows; %s)\n", text.c_str(),
                Now() - t0, int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)), status.c_str());
  }
  PostMessageA(window, WM_CLOSE, 0, 0);
  if (!server.Closed(window)) return 1;

  std::string said;
  const double onServer = ExportSeconds(server, &said);
  std::printf("export on the server: %.2f s (%s)\n", onServer, said.c_str());
  PostMessageA(server.main, WM_COMMAND, IDCANCEL, 0);
  server.app->WaitExit(30000);

  e2e::VorlanSession file;
  if (!CopyFileA((source + "VORLAN.DAT").c_str(), file.folder.File("VORLAN.DAT").c_str(), FALSE) ||
      !file.Start()) {
    std::fprintf(stderr, "cannot start on %sVORLAN.DAT\n", source.c_str());
    return 1;
  }
  const double onFile = ExportSeconds(file, &said);
  std::printf("export on the song file: %.2f s (%s)\n", onFile, said.c_str());
  if (onServer > 0 && onFile > 0) std::printf("export server / song file: %.2fx\n", onServer / onFile);
  PostMessageA(file.main, WM_COMMAND, IDCANCEL, 0);
  file.app->WaitExit(30000);
  return 0;
}

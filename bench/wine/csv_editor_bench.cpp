// Times the CSV editor in the running program as a user meets it: from Open in the Open dialog
// until the grid of a large export file is filled and drawn, then a jump to the last row and a
// save of the whole file.
// Usage: csv_editor_bench [ROWS]   (default 100000 songs in the export's format)
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/core/csv_export_line.h"
#include "app/main_window_ids.h"
#include "safe/csv_editor/csv_editor.h"
#include "tests/e2e/automation.h"
#include "tests/e2e/files.h"

namespace {

double Now() {
  LARGE_INTEGER f, c;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&c);
  return double(c.QuadPart) / double(f.QuadPart);
}

// An export file of `rows` songs with every field filled as a label's catalogue would have it.
std::string ExportFile(int rows) {
  std::string text = std::string(app::kCsvExportHeader) + "\r\n";
  char line[1024];
  for (int n = 0; n < rows; ++n) {
    std::snprintf(line, sizeof line,
                  "\"USABC26%05d\",\"Artist %d\",\"Album %d\",\"Song title %07d\",\"\","
                  "\"Producer %d\",\"Engineer %d\",\"Composer %d\",\"Lyricist %d\","
                  "\"Publishing House %d\",\"2026 Label %d\",\"Studio %d\",\"Distributor %d\","
                  "\"%d\",\"00:0%d:%02d\",\"01-%02d-2026\",\"02-%02d-2026\",%s\"12-13-2026\","
                  "\"   NO    \"\r\n",
                  n % 100000, n / 8, n / 10, n, n % 97, n % 89, n % 83, n % 79, n % 13, n % 7,
                  n % 5, n % 3, n % 4, 2 + n % 7, n % 60, 1 + n % 28, 1 + n % 28,
                  n % 3 ? "\"03-01-2026\"," : "Unreleased,");
    text += line;
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
  e2e::TempFolder data;
  const std::string path = data.File("songs.csv");
  const std::string text = ExportFile(rows);
  if (!e2e::WriteFile(path, text)) return 1;

  e2e::TempFolder folder;
  e2e::App app("VORLAN.EXE", folder.Path());
  HWND main = e2e::WaitWindow("Vorlan", app.Pid(), 60000);
  if (!main || !e2e::WaitRepainted(main)) return 1;
  e2e::PostCommand(main, kCmdCsvEditor);
  HWND editor = e2e::WaitWindow("CSV File Editor", app.Pid(), 20000);
  if (!editor || !e2e::WaitRepainted(editor)) return 1;
  const std::string titled = "CSV File Editor - [" + path + "]";
  HWND grid = e2e::Control(editor, safe::kCsvGrid);

  for (int run = 1; run <= 3; ++run) {
    e2e::PostCommand(editor, safe::kCsvOpen);  // the table is unchanged: no question first
    HWND dialog = e2e::WaitFileDialog("Open CSV File", app.Pid(), 20000);
    if (!dialog) return 1;
    const double start = Now();
    e2e::AnswerFileDialog(dialog, path);
    if (!e2e::WaitFor([&] { return e2e::GetText(editor) == titled; }, 600000) ||
        !e2e::WaitRepainted(editor, 600000)) {
      return 1;
    }
    const double opened = Now() - start;
    if (e2e::HasMessageBox(app.Pid())) {
      const e2e::MessageBoxInfo box = e2e::WaitMessageBox(app.Pid(), 1000);
      std::fprintf(stderr, "the editor showed a box instead: %s\n", box.text.c_str());
      return 1;
    }
    const int shown = int(SendMessageA(grid, LVM_GETITEMCOUNT, 0, 0));

    const double jumpStart = Now();
    if (!e2e::SendKeys(editor, VK_END)) return 1;
    const double jump = Now() - jumpStart;
    const int last = int(SendMessageA(grid, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));

    const double saveStart = Now();
    e2e::PostCommand(editor, safe::kCsvSave);
    if (!e2e::WaitRepainted(editor, 600000)) return 1;
    const double save = Now() - saveStart;
    // The save wrote the file back without the export's quotes; the next run opens the export.
    const size_t savedSize = e2e::ReadFile(path).size();
    if (!e2e::WriteFile(path, text)) return 1;
    std::printf(
        "run %d: %d rows (%.1f MB) opened and drawn in %.2f s (%d rows in the grid); "
        "End to row %d, drawn in %.3f s; saved (%.1f MB) in %.2f s\n",
        run, rows, text.size() / 1e6, opened, shown, last + 1, jump, savedSize / 1e6, save);
    std::fflush(stdout);
  }
  app.Kill();
  return 0;
}

// Times File > Export in the running program, as a user meets it: from Save in the Save As
// dialog to the closing box, for the song file of the given folder.
// Usage: export_ui_bench <folder holding VORLAN.DAT>
// The song file is copied into a fresh program folder so the original stays untouched.
#include <windows.h>

#include <cstdio>
#include <string>

#include "app/main_window_ids.h"
#include "tests/e2e/automation.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: export_ui_bench FOLDER\n");
    return 2;
  }
  std::string source = argv[1];
  if (source.back() != '\\' && source.back() != '/') source += '\\';
  e2e::TempFolder folder;
  if (!CopyFileA((source + "VORLAN.DAT").c_str(), folder.File("VORLAN.DAT").c_str(), FALSE)) {
    std::fprintf(stderr, "cannot copy %sVORLAN.DAT\n", source.c_str());
    return 1;
  }
  e2e::App app("VORLAN.EXE", folder.Path());
  HWND main = e2e::WaitWindow("Vorlan", app.Pid(), 120000);
  if (!main || !e2e::WaitRepainted(main)) return 1;
  e2e::PostCommand(main, kCmdExport);
  HWND dialog = e2e::WaitFileDialog("Save CSV Export File As", app.Pid(), 20000);
  if (!dialog) return 1;
  const DWORD start = GetTickCount();
  e2e::AnswerFileDialog(dialog, folder.File("export.csv"));
  const e2e::MessageBoxInfo box = e2e::WaitMessageBox(app.Pid(), 600000);
  const double seconds = (GetTickCount() - start) / 1000.0;
  std::printf("export in the program: %.2f s (%s: %s)\n", seconds, box.caption.c_str(),
              box.text.c_str());
  e2e::Answer(box, IDOK);
  app.Kill();
  return 0;
}

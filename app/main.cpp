// Program entry of VORLAN.EXE. The command line is ignored and the exit code is always 0.
#include <windows.h>

#include "app/main_window.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  RunMainWindow();
  return 0;
}

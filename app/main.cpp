// Program entry of VORLAN.EXE: the single-instance lock, the splash, the songs, the common
// controls and the main window, then everything released in reverse. The command line is
// ignored and the exit code is always 0.
#include <windows.h>
#include <commctrl.h>

#include "app/app_state.h"
#include "app/lock_file.h"
#include "app/main_window.h"
#include "app/song_home.h"
#include "app/song_home_settings.h"
#include "app/splash_about.h"
#include "winui/message_box.h"

namespace {

// Loads the common controls by name and initialises the classes the program uses; older
// systems without InitCommonControlsEx get the plain call.
void PrepareCommonControls() {
  HMODULE comctl = LoadLibraryA("COMCTL32.DLL");
  if (!comctl) return;
  using InitEx = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
  using Init = void(WINAPI*)();
  if (auto initEx = reinterpret_cast<InitEx>(
          reinterpret_cast<void*>(GetProcAddress(comctl, "InitCommonControlsEx")))) {
    INITCOMMONCONTROLSEX icc{sizeof icc,
                             ICC_WIN95_CLASSES | ICC_DATE_CLASSES | ICC_INTERNET_CLASSES};
    initEx(&icc);
  } else if (auto init = reinterpret_cast<Init>(
                 reinterpret_cast<void*>(GetProcAddress(comctl, "InitCommonControls")))) {
    init();
  }
  FreeLibrary(comctl);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // A catalogue on a server is shared: only the song file is kept to one copy of the program.
  if (!ReadSongHome().useServer && !TakeLock()) {
    winui::ErrorBox(nullptr, "Program Already Running!", "Cannot Run 2nd Copy!");
    return 0;  // the lock belongs to the copy that holds it
  }
  ShowSplash(nullptr, false);
  if (OpenSongs(nullptr)) {
    PrepareCommonControls();
    RunMainWindow();
    CloseSongs();
  }
  ReleaseLock();
  return 0;
}

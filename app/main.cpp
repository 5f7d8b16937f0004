// Program entry of VORLAN.EXE: the single-instance lock, the splash, the song file, the common
// controls and the main window, then everything released in reverse. The command line is
// ignored and the exit code is always 0.
// <windows.h> comes first, in a block of its own: <commctrl.h> needs its types.
#include <windows.h>

#include <commctrl.h>

#include "app/app_state.h"
#include "app/lock_file.h"
#include "app/main_window.h"
#include "app/song_file.h"
#include "app/splash.h"
#include "recman/recman_client.h"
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
  if (!TakeLock()) {
    winui::ErrorBox(nullptr, "Program Already Running!", "Cannot Run 2nd Copy!");
    return 0;  // the lock belongs to the copy that holds it
  }
  ShowSplash(nullptr, false);
  songHandle = OpenSongFile(nullptr);
  if (songHandle != 0) {
    PrepareCommonControls();
    RunMainWindow();
    rm::Close(songHandle);
  }
  ReleaseLock();
  return 0;
}

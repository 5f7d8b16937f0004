// What the benchmarks driving the program's windows share: the Song List window's controls and
// the wait until a window has drawn what it was asked to show.
#pragma once
#include <windows.h>

namespace bench {

// The Song List window's controls.
inline constexpr int kSongListFilter = 101;
inline constexpr int kSongListRows = 102;
inline constexpr int kSongListStatus = 103;

// Returns once the window and its children have carried out their pending paints.
inline void DrawNow(HWND window) {
  RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

}  // namespace bench

// Paging on the main handle: the shell asks the song browser and shows its answer.
#include "app/paging.h"

#include <string>

#include "app/app_state.h"
#include "app/form_transfer.h"
#include "app/main_window_ids.h"
#include "app/song_home.h"
#include "recman/recman_status.h"
#include "winui/message_box.h"

namespace {

// Steps shared by every move: a sane order and the shown song saved. False when a failed save
// must keep the song on screen.
bool PrepareMove(HWND window) {
  if (songBrowser.NormaliseKeyPath()) {
    CheckRadioButton(window, kIdOrderArtist, kIdOrderIsrc, kIdOrderArtist);
  }
  return SaveIfChanged(window);
}

}  // namespace

void ShowReadError(HWND owner, int status) {
  rm::ThrowIfOutOfMemory(status);
  winui::ErrorBox(
      owner, WithStoreReason("Error (" + std::to_string(status) + ") Getting Song Data!", status),
      "ERROR!");
}

namespace {

// The order option buttons and the key order each stands for.
const struct {
  int id;
  int key;
} kOrder[] = {{kIdOrderArtist, 1}, {kIdOrderSong, 2}, {kIdOrderAlbum, 3}, {kIdOrderIsrc, 4}};

}  // namespace

void ReadKeyPath(HWND window) {
  for (const auto& o : kOrder) {
    if (IsDlgButtonChecked(window, o.id) == BST_CHECKED) {
      songBrowser.keyPath = o.key;
      return;
    }
  }
}

void SelectOrder(HWND window) {
  ReadKeyPath(window);
  songStore->SetKeyPath(songHandle, songBrowser.keyPath);
}

void MoveRecord(HWND window, bool forward) {
  if (!PrepareMove(window)) return;
  const int status = songBrowser.Move(forward);
  if (status != rm::kOk) {
    ShowReadError(window, status);
    return;
  }
  RecordToForm(window, songBrowser.currentRecord);
}

void MoveToEnd(HWND window, bool first) {
  if (!PrepareMove(window)) return;
  songBrowser.MoveToEnd(first);
  RecordToForm(window, songBrowser.currentRecord);
}

void ShowSongAt(HWND window, HWND owner, int key, uint32_t position) {
  const int status = songBrowser.ShowAt(key, position);
  if (status != rm::kOk) {
    ShowReadError(owner, status);
    return;
  }
  for (const auto& o : kOrder) {
    if (o.key == key) CheckRadioButton(window, kIdOrderArtist, kIdOrderIsrc, o.id);
  }
  songStore->SetKeyPath(songHandle, key);
  RecordToForm(window, songBrowser.currentRecord);
}

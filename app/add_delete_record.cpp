// Paging, first/last, New Record, Del Record and Backup / Restore on the main handle.
#include "app/record_commands.h"

#include <string>

#include "app/app_state.h"
#include "app/form_transfer.h"
#include "app/lock_file.h"
#include "app/main_window.h"
#include "app/main_window_ids.h"
#include "app/song_file.h"
#include "recman/recman_client.h"
#include "winui/message_box.h"
#include "winui/modal_loop.h"

namespace {

int Read(int op, int key) {
  return rm::Op(op, songHandle, currentRecord.bytes, app::kSongRecordSize, nullptr, 0, key);
}

int ReadByKey(int op, const std::string& value, int key) {
  return rm::Op(op, songHandle, currentRecord.bytes, app::kSongRecordSize, value.data(),
                static_cast<int>(value.size()), key);
}

int Write(int op) {
  return rm::Op(op, songHandle, currentRecord.bytes, app::kSongRecordSize, nullptr, 0, 0);
}

// Steps 1 and 2 shared by every move: a sane order and the shown song saved. False when a
// failed save must keep the song on screen.
bool PrepareMove(HWND window) {
  if (keyPath < 1 || keyPath > 4) {
    keyPath = 1;
    CheckRadioButton(window, kIdOrderArtist, kIdOrderIsrc, kIdOrderArtist);
  }
  return SaveIfChanged(window);
}

}  // namespace

void ReadKeyPath(HWND window) {
  static const struct {
    int id;
    int key;
  } kOrder[] = {{kIdOrderArtist, 1}, {kIdOrderSong, 2}, {kIdOrderAlbum, 3}, {kIdOrderIsrc, 4}};
  for (const auto& o : kOrder) {
    if (IsDlgButtonChecked(window, o.id) == BST_CHECKED) {
      keyPath = o.key;
      return;
    }
  }
}

void MoveRecord(HWND window, bool forward) {
  if (!PrepareMove(window)) return;
  // With two songs or fewer "previous" and "next" are the same song; both step forward.
  bool useNext = forward || rm::Count(songHandle) <= 2;
  if (Read(useNext ? rm::kGetNext : rm::kGetPrev, keyPath) != 0) {
    Read(useNext ? rm::kGetFirst : rm::kGetLast, keyPath);  // wrap around
  }
  RecordToForm(window, currentRecord);
}

void MoveToEnd(HWND window, bool first) {
  if (!PrepareMove(window)) return;
  Read(first ? rm::kGetFirst : rm::kGetLast, keyPath);
  RecordToForm(window, currentRecord);
}

void NewRecord(HWND window) {
  if (!winui::AskYesNo(window, "Create a new record?", "Confirm CREATE NEW")) return;
  if (!SaveIfChanged(window)) return;
  const std::string emptyName = app::KeyValue(app::kEmptyRecordName, 1);
  int status = ReadByKey(rm::kGetEqual, emptyName, 1);
  if (status == rm::kKeyNotFound) status = ReadByKey(rm::kGetEqual, emptyName, 2);
  if (status != 0 && status != rm::kKeyNotFound) {
    winui::ErrorBox(window, "Error " + std::to_string(status) + " creating data", "Rm_GetEqual");
    return;
  }
  if (status == rm::kKeyNotFound) {
    app::SongRecord shown = currentRecord;
    app::MakeEmptyRecord(currentRecord, TodayText());
    status = Write(rm::kInsert);
    if (status != 0) {
      // Nothing was stored: say so and keep showing the song that was there.
      winui::ErrorBox(window, "Error " + std::to_string(status) + " creating new record!",
                      "Error!");
      currentRecord = shown;
      return;
    }
  }
  RecordToForm(window, currentRecord);
}

void DeleteRecord(HWND window) {
  const std::string question =
      "Deleting Records is usually not recommended.  Especially if\r"
      "you have already assigned an ISRC to the entry.\r\rReally Delete Current Record?";
  if (!winui::AskYesNo(window, question, "Confirm DELETE", true)) return;
  if (rm::Count(songHandle) == 1) {
    // The song file never becomes empty: the last song turns into the empty template.
    app::MakeEmptyRecord(currentRecord, TodayText());
    int status = Write(rm::kUpdate);
    if (status != 0) {
      winui::ErrorBox(window, "Error " + std::to_string(status) + " deleting record!", "Error!");
    }
  } else {
    int status = Write(rm::kDelete);
    if (status != 0) {
      winui::ErrorBox(window, "Error " + std::to_string(status) + " deleting record!", "Error!");
    }
    Read(rm::kGetFirst, keyPath);
  }
  RecordToForm(window, currentRecord);
}

void BackupRestore(HWND window, BackupWindowFn runBackupWindow) {
  if (!SaveIfChanged(window)) return;
  ReleaseLock();
  rm::Close(songHandle);
  songHandle = 0;
  runBackupWindow(window);
  songHandle = OpenSongFile(window);
  if (songHandle == 0) {
    winui::ErrorBox(window, "Error Opening Database", "ReOpen Error");
    winui::EndModal(window, kMainResultReopenFailed);
    return;
  }
  if (!TakeLock()) {
    winui::ErrorBox(window, "Error Locking Database", "Lock Error");
    winui::EndModal(window, kMainResultReopenFailed);
    return;
  }
  Read(rm::kGetFirst, 1);
  RecordToForm(window, currentRecord);
  ReadKeyPath(window);
  rm::SetKeyPath(songHandle, keyPath);
}

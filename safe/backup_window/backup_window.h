// The backup window: the drive list, the Close, Backup and Restore buttons, the 3D progress
// bar and the status bar, with the lock on NODE.LCK held while it is open.
#pragma once
#include <windows.h>

#include <cstdint>

namespace safe {

// Control ids of the backup window.
enum BackupWindowId : int {
  kBackupLabelId = 100,
  kBackupBarId = 110,
  kBackupDriveId = 120,
  kBackupButtonId = 130,
  kRestoreButtonId = 140,
  kBackupStatusId = 200,
};

// Shows the window modally over `owner` and returns when it is closed. `restoreAllowed` 0 keeps
// Restore disabled. While a window is open a further call returns at once and does nothing.
void RunBackupWindow(HWND owner, int32_t restoreAllowed);

// Moves the window's progress bar to `percent` (above 100 means 100) and lets it repaint; the
// same value twice in a row sends the bar nothing the second time.
void SetBackupProgress(uint16_t percent);

}  // namespace safe

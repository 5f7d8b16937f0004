// BackupRest, the library's entry to the backup window.
#include "safe/backup_window/backup_window.h"
#include "safe/vorsafe_api.h"

VORSAFE_API void WINAPI BackupRest(HWND owner, int32_t restoreAllowed) {
  safe::RunBackupWindow(owner, restoreAllowed);
}

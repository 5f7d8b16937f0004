// BackupRest, the library's entry to the backup window. No exception leaves it.
#include "safe/backup_window/backup_window.h"
#include "safe/vorsafe_api.h"
#include "winui/guard.h"

VORSAFE_API void WINAPI BackupRest(HWND owner, int32_t restoreAllowed) {
  winui::Guarded(owner, "show the backup window", 0, [&] {
    safe::RunBackupWindow(owner, restoreAllowed);
    return 0;
  });
}

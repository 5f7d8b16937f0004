// CSVEdit, the exported entry that opens the CSV editor over a window of the calling program. No
// exception leaves it.
#include <windows.h>

#include <commctrl.h>

#include "safe/csv_editor/csv_editor.h"
#include "safe/vorsafe_api.h"
#include "winui/guard.h"

VORSAFE_API void WINAPI CSVEdit(HWND owner) {
  INITCOMMONCONTROLSEX classes{sizeof classes, ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES |
                                                   ICC_BAR_CLASSES | ICC_TAB_CLASSES |
                                                   ICC_UPDOWN_CLASS | ICC_PROGRESS_CLASS |
                                                   ICC_HOTKEY_CLASS | ICC_ANIMATE_CLASS |
                                                   ICC_DATE_CLASSES | ICC_INTERNET_CLASSES};
  InitCommonControlsEx(&classes);
  winui::Guarded(owner, "open the CSV editor", 0, [&] {
    safe::RunCsvEditor(owner);
    return 0;
  });
}

// Modal windows with their own message loop, so accelerators work (a plain DialogBox loop
// ignores them), and the non-waiting message dispatch used during long operations.
#pragma once
#include <windows.h>

#include "winui/dialog_template.h"

namespace winui {

// Creates the dialog from `tmpl`, disables `owner` (when given) while it is up and runs its
// messages until the window is destroyed. Keys go through `accel` (when given) before
// IsDialogMessage. Returns the result passed to EndModal, or 0 when the window was destroyed
// another way, or -1 when it could not be created.
INT_PTR RunModal(const DialogTemplate& tmpl, HWND owner, DLGPROC proc, LPARAM param,
                 HACCEL accel = nullptr);

// Ends a window run by RunModal with `result` (destroys it).
void EndModal(HWND dialog, INT_PTR result);

// Attaches an accelerator table to a running modal window (for windows that build theirs
// during WM_INITDIALOG).
void SetModalAccelerators(HWND dialog, HACCEL accel);

// A modeless window the running loops serve: its messages and its children's go through
// IsDialogMessage on it (Tab, Enter and Esc work there) and never through the modal window's
// accelerators, which belong to that window. Remove it before it is destroyed.
void AddModeless(HWND window);
void RemoveModeless(HWND window);

// Dispatches every waiting message without waiting for new ones. Returns false when WM_QUIT
// was seen (it is posted again for the outer loop).
bool PumpMessages();

// The same for the messages waiting for `window` and its child windows only; messages of other
// windows stay queued for their own turn.
bool PumpMessages(HWND window);

}  // namespace winui

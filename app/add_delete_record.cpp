// New Record and Del Record: the questions and error boxes around the song browser's rules.
#include "app/add_delete_record.h"

#include <string>

#include "app/app_state.h"
#include "app/form_transfer.h"
#include "app/song_home.h"
#include "app/today.h"
#include "recman/recman_status.h"
#include "winui/message_box.h"

// The user confirms first, then any pending edits are saved; a false from SaveIfChanged ends the
// command with nothing created. Only then is the browser asked for a record dated today, so an
// unsaved edit is never lost to the new one.
void NewRecord(HWND window) {
  if (!winui::AskYesNo(window, "Create a new record?", "Confirm CREATE NEW")) return;
  if (!SaveIfChanged(window)) return;
  const app::NewRecordResult r = songBrowser.NewRecord(TodayText());
  switch (r.outcome) {
    // The lookup failed before anything was inserted. An out-of-memory status is thrown before any
    // box appears, and the box title names the store call Rm_GetEqual.
    case app::NewRecordOutcome::kLookupFailed:
      rm::ThrowIfOutOfMemory(r.status);
      winui::ErrorBox(
          window, WithStoreReason("Error " + std::to_string(r.status) + " creating data", r.status),
          "Rm_GetEqual");
      return;
    case app::NewRecordOutcome::kInsertFailed:
      // Nothing was stored: say so and keep showing the song that was there.
      rm::ThrowIfOutOfMemory(r.status);
      winui::ErrorBox(
          window,
          WithStoreReason("Error " + std::to_string(r.status) + " creating new record!", r.status),
          "Error!");
      return;
    // Both success outcomes fall through, so the form shows currentRecord whether an existing
    // empty record was reused or a new one was stored.
    case app::NewRecordOutcome::kFoundEmpty:
    case app::NewRecordOutcome::kInserted: break;
  }
  RecordToForm(window, songBrowser.currentRecord);
}

void DeleteRecord(HWND window) {
  const std::string question =
      "Deleting Records is usually not recommended.  Especially if\r"
      "you have already assigned an ISRC to the entry.\r\rReally Delete Current Record?";
  if (!winui::AskYesNo(window, question, "Confirm DELETE", true)) return;
  // Zero means the song was deleted. Any other status is reported, with out-of-memory thrown
  // first.
  const int status = songBrowser.DeleteCurrent(TodayText());
  if (status != 0) {
    rm::ThrowIfOutOfMemory(status);
    winui::ErrorBox(
        window, WithStoreReason("Error " + std::to_string(status) + " deleting record!", status),
        "Error!");
  }
  // The form is redrawn even after a failed delete, so it always matches what the browser holds as
  // currentRecord.
  RecordToForm(window, songBrowser.currentRecord);
}

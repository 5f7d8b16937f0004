// RecordToForm / FormToRecord / SaveIfChanged: thin Win32 shims over the form rules of the
// portable core, which decide what each control shows and what each field stores.
#include "app/form_transfer.h"

#include <commctrl.h>

#include <cstdio>
#include <map>
#include <optional>

#include "app/app_state.h"
#include "app/core/form_rules.h"
#include "app/core/isrc_duplicate.h"
#include "app/core/store_calls.h"
#include "app/main_window_ids.h"
#include "app/song_home.h"
#include "app/today.h"
#include "recman/collation.h"
#include "winui/message_box.h"
#include "winui/window_text.h"

namespace {

// The edit boxes and the form value each one shows, in control order.
struct EditBinding {
  int id;
  std::string app::FormValues::*value;
};
const EditBinding kEdits[] = {
    {kIdArtist, &app::FormValues::artist},       {kIdTitle, &app::FormValues::title},
    {kIdAlbum, &app::FormValues::album},         {kIdLabel, &app::FormValues::label},
    {kIdProducer, &app::FormValues::producer},   {kIdEngineer, &app::FormValues::engineer},
    {kIdMusic, &app::FormValues::music},         {kIdLyrics, &app::FormValues::lyrics},
    {kIdPublisher, &app::FormValues::publisher}, {kIdCopyright, &app::FormValues::copyright},
    {kIdStudio, &app::FormValues::studio},       {kIdDistributor, &app::FormValues::distributor},
    {kIdIsrc, &app::FormValues::isrc},           {kIdPrevIsrc, &app::FormValues::prevIsrc},
    {kIdRevision, &app::FormValues::revision},   {kIdNotes, &app::FormValues::notes},
};

// The form's controls by id, looked up once per main window. The system finds a dialog item by
// listing all of the window's children, and a page step reads and fills some twenty controls
// twice: looking each up every time cost more than anything else the step does.
HWND Box(HWND window, int id) {
  static HWND cachedFor = nullptr;
  static std::map<int, HWND> boxes;
  if (window != cachedFor) {
    boxes.clear();
    cachedFor = window;
  }
  auto [at, added] = boxes.try_emplace(id, nullptr);
  if (added) at->second = GetDlgItem(window, id);
  return at->second;
}

// Date pickers speak SYSTEMTIME; the form rules speak MM-DD-YYYY and hh:mm:ss.
void SetPickerDate(HWND window, int id, const std::string& date) {
  SYSTEMTIME st{};
  st.wMonth = static_cast<WORD>(atoi(date.substr(0, 2).c_str()));
  st.wDay = static_cast<WORD>(atoi(date.substr(3, 2).c_str()));
  st.wYear = static_cast<WORD>(atoi(date.substr(6).c_str()));
  SendMessageA(Box(window, id), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
}

void SetPickerTime(HWND window, int id, const std::string& time) {
  SYSTEMTIME st{};
  st.wYear = 2000;
  st.wMonth = 1;
  st.wDay = 1;
  st.wHour = static_cast<WORD>(atoi(time.substr(0, 2).c_str()));
  st.wMinute = static_cast<WORD>(atoi(time.substr(3, 2).c_str()));
  st.wSecond = static_cast<WORD>(atoi(time.substr(6, 2).c_str()));
  SendMessageA(Box(window, id), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
}

// Empty when the picker holds no date.
std::optional<SYSTEMTIME> PickerValue(HWND window, int id) {
  SYSTEMTIME st{};
  if (SendMessageA(Box(window, id), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st)) !=
      GDT_VALID) {
    return std::nullopt;
  }
  return st;
}

// A visible multi-line box lays itself out and draws at once for each new text, its scroll
// bar included; for the notes box that cost more than all the rest of a page step. Its drawing
// is suspended by taking the visible flag off while the text changes, as the default handling
// of WM_SETREDRAW does (sending that message to the box measured slower than drawing at once,
// and hiding it with ShowWindow moves the window twice), then the whole box, frame and scroll
// bar included, is marked to be drawn with the form's next paint. The box holding the keyboard
// focus (`focus`, asked once for the whole form) is left as it is so the caret stays put.
void SetBoxText(HWND box, HWND focus, const std::string& text) {
  const LONG style = GetWindowLongA(box, GWL_STYLE);
  const bool suspend = box != focus && (style & ES_MULTILINE) && (style & WS_VISIBLE);
  if (suspend) SetWindowLongA(box, GWL_STYLE, style & ~WS_VISIBLE);
  SetWindowTextA(box, text.c_str());
  if (!suspend) return;
  // The control may have changed its own style meanwhile (its scroll bar): keep that.
  SetWindowLongA(box, GWL_STYLE, GetWindowLongA(box, GWL_STYLE) | WS_VISIBLE);
  RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

std::string Format(const char* pattern, int a, int b, int c) {
  char text[32];
  snprintf(text, sizeof text, pattern, a, b, c);
  return text;
}

// What a picker holds, as the form rules write it; empty without a value.
std::optional<std::string> PickerDateText(HWND window, int id) {
  if (auto d = PickerValue(window, id))
    return Format("%02d-%02d-%04d", d->wMonth, d->wDay, d->wYear);
  return std::nullopt;
}

std::optional<std::string> PickerTimeText(HWND window, int id) {
  if (auto t = PickerValue(window, id))
    return Format("%02d:%02d:%02d", t->wHour, t->wMinute, t->wSecond);
  return std::nullopt;
}

// A picker the shown song's value did not fit, with what it still held then: while it holds
// that, the song keeps its own value.
struct KeptPicker {
  bool kept = false;
  std::optional<std::string> held;
};
KeptPicker keptRecordDate, keptReleaseDate, keptSongLength;

void Remember(KeptPicker& picker, bool shown, std::optional<std::string> held) {
  picker.kept = !shown;
  picker.held = shown ? std::nullopt : std::move(held);
}

bool StillKept(const KeptPicker& picker, const std::optional<std::string>& now) {
  return picker.kept && picker.held == now;
}

}  // namespace

void RecordToForm(HWND window, const app::SongRecord& record) {
  const app::FormValues v = app::RecordToFormValues(record);
  // A box is only given its text when that differs: setting a text costs far more than
  // reading it (the notes box with its scroll bar most of all), and paging often meets the
  // same label, studio or empty notes again.
  const HWND focus = GetFocus();
  for (const EditBinding& e : kEdits) {
    const std::string& text = v.*e.value;
    const HWND box = Box(window, e.id);
    if (winui::WindowText(box) != text) SetBoxText(box, focus, text);
  }
  if (v.recordDate) SetPickerDate(window, kIdRecordDate, *v.recordDate);
  if (v.releaseDate) SetPickerDate(window, kIdReleaseDate, *v.releaseDate);
  if (v.songLength) SetPickerTime(window, kIdSongLength, *v.songLength);
  Remember(keptRecordDate, v.recordDate.has_value(), PickerDateText(window, kIdRecordDate));
  Remember(keptReleaseDate, v.releaseDate.has_value(), PickerDateText(window, kIdReleaseDate));
  Remember(keptSongLength, v.songLength.has_value(), PickerTimeText(window, kIdSongLength));
  SendMessageA(Box(window, kIdReleased), BM_SETCHECK, v.released ? BST_CHECKED : BST_UNCHECKED, 0);
  EnableWindow(Box(window, kIdReleaseDate), v.released);
}

app::FormValues ReadFormValues(HWND window) {
  app::FormValues v;
  for (const EditBinding& e : kEdits) v.*e.value = winui::WindowText(Box(window, e.id));
  v.recordDate = PickerDateText(window, kIdRecordDate);
  v.releaseDate = PickerDateText(window, kIdReleaseDate);
  v.songLength = PickerTimeText(window, kIdSongLength);
  v.recordDateKept = StillKept(keptRecordDate, v.recordDate);
  v.releaseDateKept = StillKept(keptReleaseDate, v.releaseDate);
  v.songLengthKept = StillKept(keptSongLength, v.songLength);
  v.released = SendMessageA(Box(window, kIdReleased), BM_GETCHECK, 0, 0) == BST_CHECKED;
  return v;
}

void FormToRecord(HWND window, app::SongRecord& record) {
  app::FormValuesToRecord(ReadFormValues(window), record, TodayText());
}

namespace {

// True when the song may be stored: its code is blank or no other song has it, or the user
// answers Yes to storing a code another song already has.
bool AllowCode(HWND owner, const app::SongRecord& edited, const app::SongRecord& stored) {
  if (app::HasBlankIsrc(edited)) return true;
  app::SongRecord other;
  int32_t found = 0;
  {
    const app::ReadHandle lookup(*songStore);
    if (!lookup.ok()) return true;  // the store that follows reports songs it cannot reach
    found = app::FindOtherSongWithCode(lookup.op(), rm::FoldByte, edited, stored, other);
  }
  if (found != 0) return true;
  auto trimmed = [](std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  };
  return winui::AskYesNo(owner,
                         "ISRC " + trimmed(app::ReadFixed(edited, app::field::isrc)) +
                             " is already used by " +
                             trimmed(app::ReadFixed(other, app::field::artist)) + " - " +
                             trimmed(app::ReadFixed(other, app::field::title)) + ".\rSave anyway?",
                         "Duplicate ISRC!");
}

}  // namespace

app::ConflictChoice AskAboutConflict(HWND owner, app::SongConflict conflict) {
  if (conflict == app::SongConflict::kDeleted) {
    return winui::AskYesNo(owner, "Another user deleted this song.\rSave it again as a new song?",
                           "Song Deleted!")
               ? app::ConflictChoice::kSaveAsNew
               : app::ConflictChoice::kDropEdits;
  }
  switch (winui::AskYesNoCancel(owner,
                                "Another user saved this song after you opened it.\r"
                                "Yes: show their version. No: save yours over it. Cancel: keep "
                                "editing.",
                                "Song Changed!")) {
    case winui::Answer::kYes: return app::ConflictChoice::kShowTheirs;
    case winui::Answer::kNo: return app::ConflictChoice::kSaveMine;
    case winui::Answer::kCancel: break;
  }
  return app::ConflictChoice::kKeepEditing;
}

bool SaveIfChanged(HWND owner) {
  bool conflict = false;
  const int status = songBrowser.SaveEdits(
      ReadFormValues(mainWindow), TodayText(),
      [owner] {
        return winui::AskYesNo(owner, "Changes To Record Made\r\rSave Changes?", "Save Changes");
      },
      [owner](const app::SongRecord& edited, const app::SongRecord& stored) {
        return AllowCode(owner, edited, stored);
      },
      [owner, &conflict](app::SongConflict c) {
        conflict = true;
        return AskAboutConflict(owner, c);
      });
  // After a conflict the form shows the song as it now stands in the catalogue.
  if (status == 0 || status == app::SongBrowser::kShowStored) {
    if (conflict) RecordToForm(mainWindow, songBrowser.currentRecord);
    return status == 0;
  }
  if (status == app::SongBrowser::kKeptInForm) {
    if (!conflict) SetFocus(Box(mainWindow, kIdIsrc));  // the code another song has
    return false;
  }
  // Not stored: say so, and keep the edits in the form; the next attempt asks again.
  rm::ThrowIfOutOfMemory(status);
  winui::ErrorBox(
      owner, WithStoreReason("Error (" + std::to_string(status) + ") Saving Song Data!", status),
      "ERROR!");
  return false;
}

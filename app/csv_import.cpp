// ImportCsv: the Open dialog, the checking pass with a progress window (codes looked up through
// a second, read-only handle), the "Import CSV" box with OK and Cancel, the writing pass in one
// batch on the main handle with a progress window, and the boxes that end it. Whatever ends the
// writing pass early, nothing is added.
#include "app/csv_import.h"

#include <commdlg.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/app_state.h"
#include "app/core/csv_import_run.h"
#include "app/core/number_format.h"
#include "app/core/store_calls.h"
#include "app/form_transfer.h"
#include "app/progress_pacer.h"
#include "app/song_list.h"
#include "controls/progress_dialog.h"
#include "recman/recman_ops.h"
#include "winui/file_dialogs.h"
#include "winui/guard.h"
#include "winui/message_box.h"

namespace {

constexpr int kIsrcKey = 4;
constexpr char kCaption[] = "Import CSV";

// The file read in chunks from its start again on each pass.
csv::CsvReadFn FileReader(HANDLE file, DWORD& readError) {
  return [file, &readError](bool fromStart, char* buffer, size_t capacity, size_t& got) {
    got = 0;
    if (fromStart && SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) {
      readError = GetLastError();
      return false;
    }
    DWORD n = 0;
    if (!ReadFile(file, buffer, static_cast<DWORD>(capacity), &n, nullptr)) {
      readError = GetLastError();
      return false;
    }
    got = n;
    return true;
  };
}

// Runs one pass with its own progress window. The main window repaints but takes no input
// meanwhile: an edit saved or a song deleted during the batch would be dropped with it on
// Abort.
template <typename Pass>
auto WithProgress(HWND mainWindow, const char* caption, app::CsvImportIo& io, Pass pass) {
  EnableWindow(mainWindow, FALSE);
  HWND progress = OpenProgressDialog(mainWindow, caption, false);
  ProgressPacer pacer(mainWindow, progress);
  io.progress = [&pacer](int percent) { pacer.Step(percent); };
  io.aborted = [] { return ProgressAborted(); };
  auto end = [&] {
    SetProgress(progress, kProgressBarId, 0);
    CloseProgressDialog(progress);
    EnableWindow(mainWindow, TRUE);
  };
  try {
    auto outcome = pass();
    end();
    return outcome;
  } catch (...) {
    end();
    throw;
  }
}

// The box of a pass that ended without its work done; false when it ended well.
bool ShowEnd(HWND owner, app::CsvImportEnd end, int32_t status, DWORD readError,
             const std::string& path, const std::string& dateDisagreement = "") {
  const std::string nothing = "No songs were added.";
  switch (end) {
    case app::CsvImportEnd::kDone: return false;
    case app::CsvImportEnd::kNotExportFile:
      winui::ErrorBox(owner,
                      "The file does not begin with the header line of a CSV export:\r\r" + path,
                      "Cannot Continue");
      break;
    case app::CsvImportEnd::kReadFailed:
      winui::ErrorBox(
          owner,
          "Error # " + std::to_string(readError) + " reading file:\r\r" + path + "\r\r" + nothing,
          "Cannot Continue");
      break;
    case app::CsvImportEnd::kTooLong:
      winui::ErrorBox(owner,
                      "A line of the file does not end within " +
                          std::to_string(csv::kCsvLongestRecord >> 20) +
                          " MB (a quote left open?):\r\r" + path + "\r\r" + nothing,
                      "Cannot Continue");
      break;
    case app::CsvImportEnd::kLookupFailed:
    case app::CsvImportEnd::kWriteFailed:
      rm::ThrowIfOutOfMemory(status);
      winui::ErrorBox(
          owner,
          "Error " + std::to_string(std::abs(status)) + " in the Songs Datbase!\r\r" + nothing,
          "Error!");
      break;
    case app::CsvImportEnd::kFileChanged:
      winui::ErrorBox(owner,
                      "The file changed while it was imported:\r\r" + path + "\r\r" + nothing,
                      "Cannot Continue");
      break;
    case app::CsvImportEnd::kDatesDisagree:
      winui::ErrorBox(owner,
                      "The dates of the file do not agree on the order of day and month: " +
                          dateDisagreement + ".\r\r" + path + "\r\r" + nothing,
                      "Cannot Continue");
      break;
    case app::CsvImportEnd::kAborted: winui::InfoBox(owner, nothing, "Aborted!"); break;
  }
  return true;
}

void ImportFrom(HWND mainWindow, const std::string& path) {
  // A spreadsheet program may hold the file open for writing; it is read all the same, and a
  // change between the two passes is caught by comparing their bytes.
  HANDLE file =
      CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    winui::ErrorBox(mainWindow,
                    "Error # " + std::to_string(GetLastError()) + " opening file:\r\r" + path,
                    "Cannot Continue");
    return;
  }
  LARGE_INTEGER size{};
  GetFileSizeEx(file, &size);
  // Codes are looked up through a handle of their own, so the main handle keeps its place
  // when the user cancels.
  auto lookup = std::make_unique<app::ReadHandle>(*songStore);
  if (!lookup->ok()) {
    CloseHandle(file);
    rm::ThrowIfOutOfMemory(lookup->failure());
    winui::ErrorBox(mainWindow,
                    "Error " + std::to_string(lookup->failure()) + " opening Songs Datbase!",
                    "Error!");
    return;
  }

  DWORD readError = 0;
  app::CsvImportIo io;
  io.read = FileReader(file, readError);
  io.fileSize = size.QuadPart;
  io.findCode = [op = lookup->op()](std::string_view code) {
    app::SongRecord song;
    return op(rm::kGetEqual, song.bytes, sizeof song.bytes, code.data(),
              static_cast<int>(code.size()), kIsrcKey);
  };
  app::CsvImportCheck check;
  try {
    check =
        WithProgress(mainWindow, "Reading CSV File", io, [&] { return app::CheckCsvImport(io); });
  } catch (...) {
    CloseHandle(file);
    throw;
  }
  lookup.reset();
  if (check.end != app::CsvImportEnd::kDone) {
    CloseHandle(file);
    ShowEnd(mainWindow, check.end, check.status, readError, path, check.dateDisagreement);
    return;
  }
  // Dates that read either way are read as the user says, asked once for the whole file.
  if (check.songs > 0 && check.datesHaveOrder && check.dateOrder == app::DateOrder::kUndecided) {
    const int answer = MessageBoxA(mainWindow, app::DateOrderQuestion(check).c_str(), kCaption,
                                   MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) {
      CloseHandle(file);
      return;
    }
    check.dateOrder = answer == IDYES ? app::DateOrder::kDayFirst : app::DateOrder::kMonthFirst;
  }

  const std::string summary = app::CsvImportSummary(check);
  if (check.songs == 0) {
    CloseHandle(file);
    winui::InfoBox(mainWindow, summary, kCaption);
    return;
  }
  if (MessageBoxA(mainWindow, summary.c_str(), kCaption, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
    CloseHandle(file);
    return;
  }

  io.beginBatch = [] { return songStore->BeginBatch(songHandle); };
  io.insert = [](app::SongRecord& song) {
    const int32_t status =
        songStore->Op(rm::kInsert, songHandle, song.bytes, sizeof song.bytes, nullptr, 0, 0);
    if (status == rm::kOk) SongListAdding(song.bytes);
    return status;
  };
  io.commitBatch = [] { return songStore->CommitBatch(songHandle); };
  io.abortBatch = [] { songStore->AbortBatch(songHandle); };
  app::CsvImportWrite write;
  try {
    write = WithProgress(mainWindow, "Importing Songs", io,
                         [&] { return app::WriteCsvImport(io, check); });
  } catch (...) {
    // A batch the pass left open is dropped: the song file stays as it was.
    songStore->AbortBatch(songHandle);
    CloseHandle(file);
    SongListChanged();
    songBrowser.MoveToEnd(true);
    RecordToForm(mainWindow, songBrowser.currentRecord);
    throw;
  }
  CloseHandle(file);
  if (write.end == app::CsvImportEnd::kDone) {
    SongListImported();
  } else {
    SongListChanged();
  }

  // The inserts moved the main handle, so the form shows the first song of the order afresh
  // whether the songs were added or dropped.
  songBrowser.MoveToEnd(true);
  RecordToForm(mainWindow, songBrowser.currentRecord);
  if (ShowEnd(mainWindow, write.end, write.status, readError, path)) return;
  winui::InfoBox(mainWindow, app::GroupThousands(write.written) + " song records imported!",
                 "Finished!");
}

}  // namespace

void ImportCsv(HWND mainWindow) {
  winui::Activity activity("import the CSV file");
  static bool running = false;
  if (running || !SaveIfChanged(mainWindow)) return;
  std::string path;
  DWORD flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
  if (!winui::OpenFileDialog(mainWindow, "Import CSV File", path, "", "CSV Files (*.csv)|*.csv",
                             "csv", flags) ||
      path.empty()) {
    return;
  }
  running = true;
  try {
    ImportFrom(mainWindow, path);
  } catch (...) {
    running = false;
    throw;
  }
  running = false;
}

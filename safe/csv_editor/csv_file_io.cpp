// Loading a CSV file into the editor and saving it back. A save goes to a new file in the same
// folder first and replaces the old file only once every byte was written, so a failed save
// (a full disk, a pulled floppy) leaves the old file as it was.
#include <windows.h>

#include <commdlg.h>

#include <algorithm>
#include <string>

#include "safe/csv_editor/csv_editor.h"
#include "winui/file_dialogs.h"
#include "winui/guard.h"
#include "winui/message_box.h"

namespace safe {

namespace {

// "Error #" + code + " - " + the system's text for it + CR + `what` + path.
void ReportError(CsvEditor& e, DWORD code, const std::string& what, const std::string& path) {
  char text[512] = "";
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                 sizeof text, nullptr);
  std::string description(text);
  while (!description.empty() && (description.back() == '\r' || description.back() == '\n' ||
                                  description.back() == ' ' || description.back() == '.'))
    description.pop_back();
  winui::WarningBox(e.window,
                    "Error #" + std::to_string(code) + " - " + description + "\r" + what + path,
                    kCsvCaption);
}

// Reads the whole file; false with the system's error code when it cannot.
bool ReadWholeFile(const std::string& path, std::string& text, DWORD& error) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    error = GetLastError();
    return false;
  }
  LARGE_INTEGER size{};
  bool ok = GetFileSizeEx(h, &size) != 0;
  if (ok) {
    text.resize(static_cast<size_t>(size.QuadPart));
    size_t done = 0;
    while (ok && done < text.size()) {
      const DWORD chunk = static_cast<DWORD>(std::min<size_t>(text.size() - done, 1 << 20));
      DWORD got = 0;
      ok = ReadFile(h, text.data() + done, chunk, &got, nullptr) && got > 0;
      done += got;
    }
  }
  if (!ok) error = GetLastError();
  CloseHandle(h);
  return ok;
}

// Writes `text` to a new file beside `path` and moves it over `path`. On failure the new file
// is removed and `error` holds the system's code.
bool WriteReplacing(const std::string& path, const std::string& text, DWORD& error) {
  std::string folder = path;
  const size_t slash = folder.find_last_of("\\/");
  folder = slash == std::string::npos ? "." : folder.substr(0, slash + 1);
  char temp[MAX_PATH] = "";
  if (!GetTempFileNameA(folder.c_str(), "csv", 0, temp)) {
    error = GetLastError();
    return false;
  }
  HANDLE h =
      CreateFileA(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  bool ok = h != INVALID_HANDLE_VALUE;
  size_t done = 0;
  while (ok && done < text.size()) {
    // A short write is followed by another for the rest, so a full disk is reported with its
    // own error rather than whatever code the file's creation left behind.
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(text.size() - done, 1 << 20));
    DWORD wrote = 0;
    ok = WriteFile(h, text.data() + done, chunk, &wrote, nullptr) != 0;
    if (ok && wrote == 0) {
      ok = false;
      SetLastError(ERROR_DISK_FULL);  // nothing taken and no error: no room left
    }
    done += wrote;
  }
  if (ok) ok = FlushFileBuffers(h) != 0;
  if (!ok) error = GetLastError();
  if (h != INVALID_HANDLE_VALUE && !CloseHandle(h) && ok) {
    ok = false;
    error = GetLastError();
  }
  if (ok && !MoveFileExA(temp, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ok = false;
    error = GetLastError();
  }
  if (!ok) {
    DeleteFileA(temp);
    if (error == ERROR_SUCCESS) error = ERROR_WRITE_FAULT;
  }
  return ok;
}

}  // namespace

bool LoadCsvFile(CsvEditor& e, const std::string& path) {
  winui::Activity activity("open the CSV file");
  std::string text;
  DWORD error = 0;
  if (!ReadWholeFile(path, text, error)) {
    ReportError(e, error, "While trying to open: ", path);
    return false;
  }
  e.table = LoadCsvText(text);
  ShowColumns(e, false);
  ShowRowCount(e);
  e.fileName = path.substr(0, MAX_PATH - 1);
  e.modified = false;
  SetTitle(e);
  // What the load could not keep or the grid cannot show is said once, in one box.
  std::string lost;
  if (const size_t n = e.table.linesWithExtraFields) {
    lost = std::to_string(n) + (n == 1 ? " line has" : " lines have") +
           " more fields than the first line names; the extra fields were not loaded.";
  }
  if (const size_t n = e.table.cellsCut) {
    if (!lost.empty()) lost += "\r";
    lost += std::to_string(n) + (n == 1 ? " value is" : " values are") + " longer than " +
            std::to_string(csv::kCsvFieldLimit) + " characters; only the first " +
            std::to_string(csv::kCsvFieldLimit) + " were loaded.";
  }
  if (e.table.fieldCount > kCsvGridColumns) {
    if (!lost.empty()) lost += "\r";
    lost += "The grid shows the first " + std::to_string(kCsvGridColumns) + " of the " +
            std::to_string(e.table.fieldCount) + " fields; Edit Record shows every field.";
  }
  if (!lost.empty()) winui::WarningBox(e.window, lost, kCsvCaption);
  return true;
}

bool SaveCsvFile(CsvEditor& e, const std::string& path) {
  winui::Activity activity("save the CSV file");
  const std::string target = path.empty() ? e.fileName : path;
  if (target.empty()) return SaveCsvFileAs(e);
  DWORD error = 0;
  if (!WriteReplacing(target, SaveCsvText(e.table), error)) {
    ReportError(e, error, "While trying to save: ", target);
    return false;
  }
  e.fileName = target.substr(0, MAX_PATH - 1);
  e.modified = false;
  SetTitle(e);
  return true;
}

bool SaveCsvFileAs(CsvEditor& e) {
  std::string name;
  DWORD flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
  if (!winui::SaveFileDialog(e.window, "Save CSV File As", name, "", "CSV Files (*.csv)|*.csv",
                             "csv", flags))
    return false;
  return SaveCsvFile(e, name);
}

}  // namespace safe

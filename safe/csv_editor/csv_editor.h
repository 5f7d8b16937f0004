// The CSV editor window's shared state and verbs: the open table, its file name and modified
// flag, the grid that shows the table, and the file operations and dialogs the window runs.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "csv/csv_record.h"
#include "safe/csv_editor/csv_table.h"

namespace safe {

// Command and control ids of the editor and its dialogs.
enum CsvEditorId : int {
  kCsvGrid = 1001,
  kCsvNew = 1002,
  kCsvOpen = 1003,
  kCsvSave = 1004,
  kCsvSaveAs = 1005,
  kCsvExit = 1006,
  kCsvAdd = 1007,
  kCsvEdit = 1008,
  kCsvDelete = 1009,
  kNewFieldName = 1011,
  kNewFieldList = 1012,
  kNewAdd = 1013,
  kNewUpdate = 1014,
  kNewDelete = 1015,
  kRecordFields = 1016,
  kRecordLabel = 1017,
  kRecordValue = 1018,
  kRecordNext = 1019,
  kRecordClear = 1020,
  kSaveAndClose = 8,
};

inline constexpr char kCsvCaption[] = "CSV File Editor";

// The grid shows at most this many columns: the list view lays out every column again for each
// one added, so a file of ten thousand fields would keep the window from answering for
// minutes. The record dialog shows every field of a row.
inline constexpr int kCsvGridColumns = 256;

// The one editor of the process. The grid is a virtual list: the table here is the only copy
// of the data and the grid asks it for each cell it draws.
struct CsvEditor {
  HWND window = nullptr;
  HWND grid = nullptr;
  CsvTable table;         // fieldCount is 0 until a file is loaded or created
  bool modified = false;  // the table differs from the file
  std::string fileName;   // empty for a new, unsaved file
};

CsvEditor& Editor();

// Builds the editor window owned by `owner` and runs it until it closes. The state starts
// fresh each time.
void RunCsvEditor(HWND owner);

// Creates the editor window without running it (for tests that drive it directly); the caller
// destroys it. Starts the state fresh.
HWND CreateCsvEditor(HWND owner);

// The editor window's procedure (dialog procedure).
INT_PTR CALLBACK CsvEditorProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

// True when the current table may be discarded, after saving it if the user wishes; then the
// grid, the table and the file name are emptied.
bool CloseCurrent(CsvEditor& e);

// Grid helpers: columns from the table's headings (the first kCsvGridColumns), each as wide as
// its widest text (headings only when `headingsOnly`); the row count after rows were added or
// deleted; the selected row (-1 when none).
void ShowColumns(CsvEditor& e, bool headingsOnly);

// Column widths of a list in its own font: a column is as wide as its heading or its widest
// text, plus a margin, at most 2000 pixels. Only the longest texts are measured (up to 64
// within four characters of the longest), not every one, so that a long column costs little.
class ColumnMeasure {
 public:
  explicit ColumnMeasure(HWND list);
  ~ColumnMeasure();
  ColumnMeasure(const ColumnMeasure&) = delete;
  ColumnMeasure& operator=(const ColumnMeasure&) = delete;
  // The width for `heading` over `count` texts: text i is `size(i)` characters long and shows
  // as `shown(i)`.
  int Width(const std::string& heading, size_t count, const std::function<size_t(size_t)>& size,
            const std::function<std::string(size_t)>& shown) const;

 private:
  int TextWidth(const std::string& text) const;
  HWND list_;
  HDC dc_;
  HGDIOBJ old_;
};
void ShowRowCount(CsvEditor& e);
int SelectedRow(const CsvEditor& e);
void SetTitle(CsvEditor& e);

// File operations with their messages (csv_file_io.cpp). Load adds to an emptied table.
bool LoadCsvFile(CsvEditor& e, const std::string& path);
bool SaveCsvFile(CsvEditor& e, const std::string& path);
bool SaveCsvFileAs(CsvEditor& e);

// The dialogs (csv_new_dialog.cpp, csv_record_dialog.cpp).
void NewCsvFileDialog(CsvEditor& e);
// Makes button `id` the default push button of `dialog`, restyling the others.
void SetCsvDefaultButton(HWND dialog, int id);
enum class RecordMode { kAdd = 0, kEdit = 1 };
void RecordDialog(CsvEditor& e, RecordMode mode);

}  // namespace safe

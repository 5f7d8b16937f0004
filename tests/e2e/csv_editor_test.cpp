// End to end: the CSV editor opened from File > CSV Editor and driven as a user would, with keys,
// clicks and the real file dialogs. Each case is one whole flow, and the files it saves are
// compared byte for byte.
#include <windows.h>
#include <gtest/gtest.h>

#include <commctrl.h>

#include <map>
#include <string>
#include <vector>

#include "app/core/csv_export_line.h"
#include "app/main_window_ids.h"
#include "safe/csv_editor/csv_editor.h"
#include "tests/e2e/files.h"
#include "tests/e2e/vorlan_session.h"

namespace {

using e2e::EmptyFloppy;
using e2e::FloppyReady;
using e2e::VorlanSession;

constexpr char kCaption[] = "CSV File Editor";

// Quotes every field and joins them, as the export writes a song's line (values never hold a
// double quote there); `bare` fields are written as they are, like the export's "Unreleased".
std::string ExportLine(const std::vector<std::string>& fields, const std::string& bare = "") {
  std::string line;
  for (const std::string& f : fields) {
    if (!line.empty()) line += ',';
    line += f == bare && !bare.empty() ? f : "\"" + f + "\"";
  }
  return line + "\r\n";
}

const std::string kHeader = std::string(app::kCsvExportHeader) + "\r\n";

// The export file of three songs: a released one, an unreleased one and one whose artist holds
// a comma.
std::string ThreeSongExport() {
  return kHeader +
         ExportLine({"USABC0500001",    "Anna Blue",  "Dawn",       "First Light", "",
                     "Pat Mix",         "Lou Deck",   "Anna Blue",  "Anna Blue",   "Blue Songs",
                     "2005 Blue Songs", "Studio 9",   "North Dist", "1",           "00:03:25",
                     "01-10-2005",      "01-12-2005", "12-31-2005", "01-02-2006",  "   NO    "}) +
         ExportLine({"USABC0500002",
                     "Anna Blue",
                     "Dawn",
                     "Second Wind",
                     "",
                     "Pat Mix",
                     "",
                     "",
                     "",
                     "",
                     "",
                     "",
                     "",
                     "0",
                     "00:04:10",
                     "01-10-2005",
                     "01-12-2005",
                     "Unreleased",
                     "01-03-2006",
                     "   YES   "},
                    "Unreleased") +
         ExportLine({"GBXYZ0600001",
                     "Bo, B",
                     "Night",
                     "Say Hi",
                     "",
                     "",
                     "",
                     "",
                     "",
                     "",
                     "",
                     "",
                     "",
                     "0",
                     "00:02:59",
                     "01-15-2006",
                     "01-15-2006",
                     "01-15-2006",
                     "01-16-2006",
                     "   NO    "});
}

// What the editor writes back for the three songs: quotes only where a value needs them,
// spaces kept. The second song's title was edited and its producer cleared.
const std::string kFirstSong =
    "USABC0500001,Anna Blue,Dawn,First Light,,Pat Mix,Lou Deck,Anna Blue,Anna Blue,Blue Songs,"
    "2005 Blue Songs,Studio 9,North Dist,1,00:03:25,01-10-2005,01-12-2005,12-31-2005,01-02-2006,"
    "   NO    \r\n";
const std::string kEditedSecondSong =
    "USABC0500002,Anna Blue,Dawn,\"Second Wind, Live\",,,,,,,,,,0,00:04:10,01-10-2005,"
    "01-12-2005,Unreleased,01-03-2006,   YES   \r\n";
const std::string kThirdSong =
    "GBXYZ0600001,\"Bo, B\",Night,Say Hi,,,,,,,,,,0,00:02:59,01-15-2006,01-15-2006,01-15-2006,"
    "01-16-2006,   NO    \r\n";

bool IsDefaultButton(HWND button) {
  return (GetWindowLongA(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

// The editor window of a running program and the verbs of its user.
struct EditorWindow {
  VorlanSession& s;
  HWND hwnd = nullptr;

  // File > CSV Editor; true once the editor is up and drawn.
  bool Open() {
    s.Command(kCmdCsvEditor);
    hwnd = e2e::WaitWindow(kCaption, s.app->Pid(), 15000);
    return hwnd && e2e::WaitRepainted(hwnd);
  }
  HWND Grid() const { return e2e::Control(hwnd, safe::kCsvGrid); }
  int Rows() const { return int(SendMessageA(Grid(), LVM_GETITEMCOUNT, 0, 0)); }
  int Columns() const {
    return int(
        SendMessageA(HWND(SendMessageA(Grid(), LVM_GETHEADER, 0, 0)), HDM_GETITEMCOUNT, 0, 0));
  }
  int SelectedRow() const {
    return int(SendMessageA(Grid(), LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
  }
  [[nodiscard]] bool Keys(WORD vk, std::vector<WORD> modifiers = {}) const {
    return e2e::SendKeys(hwnd, vk, std::move(modifiers));
  }
  // Selects grid row `row` with Home and Down, as a user at the keyboard would.
  [[nodiscard]] bool SelectRow(int row) const {
    if (!Keys(VK_HOME)) return false;
    for (int i = 0; i < row; ++i) {
      if (!Keys(VK_DOWN)) return false;
    }
    return SelectedRow() == row;
  }
  // A dialog of the editor (record, New CSV File, file dialogs) once it is up and drawn.
  HWND Dialog(const std::string& caption) const {
    HWND dialog = e2e::WaitWindow(caption, s.app->Pid(), 10000);
    return dialog && e2e::WaitRepainted(dialog) ? dialog : nullptr;
  }
  // Ctrl+O and the Open dialog answered with `path`; true once the file is shown.
  [[nodiscard]] bool OpenFile(const std::string& path) const {
    if (!Keys('O', {VK_CONTROL})) return false;
    HWND dialog = e2e::WaitFileDialog("Open CSV File", s.app->Pid());
    if (!dialog) return false;
    e2e::AnswerFileDialog(dialog, path);
    return e2e::WaitFor([&] { return e2e::GetText(hwnd) == Titled(path); }, 15000) &&
           e2e::WaitRepainted(hwnd);
  }
  static std::string Titled(const std::string& path) {
    return std::string(kCaption) + " - [" + path + "]";
  }
  // File > Exit; the box it brings up, if any.
  e2e::MessageBoxInfo Exit() const {
    e2e::PostCommand(hwnd, safe::kCsvExit);
    return s.NextBox(3000);
  }
  // True once the editor has gone and the main window takes input again.
  [[nodiscard]] bool Gone() const {
    return e2e::WaitGone(hwnd) && e2e::WaitFor([this] { return IsWindowEnabled(s.main); }, 5000);
  }
};

// One field of the record dialog as it showed while being walked through.
struct ShownField {
  std::string label;
  std::string value;
};

// Walks every field of the record dialog with Update/Next Field. Before a field is stored, the
// value box gets `values[i]` when there is one (an empty text is put there with Clear Field).
// Returns the label and value box of each field as the dialog showed them.
std::vector<ShownField> WalkFields(HWND dialog, const std::map<int, std::string>& values) {
  std::vector<ShownField> shown;
  HWND next = e2e::Control(dialog, safe::kRecordNext);
  const int fields =
      int(SendMessageA(e2e::Control(dialog, safe::kRecordFields), LVM_GETITEMCOUNT, 0, 0));
  e2e::Click(next);  // no field is selected at first: this selects the first one
  e2e::WaitRepainted(dialog);
  for (int i = 0; i < fields; ++i) {
    shown.push_back({e2e::ControlText(dialog, safe::kRecordLabel),
                     e2e::ControlText(dialog, safe::kRecordValue)});
    auto it = values.find(i);
    if (it != values.end() && it->second.empty()) {
      e2e::Click(e2e::Control(dialog, safe::kRecordClear));
    } else if (it != values.end()) {
      e2e::SetText(e2e::Control(dialog, safe::kRecordValue), it->second);
    }
    e2e::Click(next);
    e2e::WaitRepainted(dialog);
  }
  return shown;
}

// After the last field Save && Close is the default button, so Enter saves the record.
void EnterSavesRecord(HWND dialog) {
  EXPECT_TRUE(IsDefaultButton(e2e::Control(dialog, safe::kSaveAndClose)));
  EXPECT_FALSE(IsDefaultButton(e2e::Control(dialog, safe::kRecordNext)));
  ASSERT_TRUE(e2e::SendKeys(dialog, VK_RETURN));
  EXPECT_TRUE(e2e::WaitGone(dialog, 5000)) << "Enter after the last field did not save";
}

void ExpectBox(const e2e::MessageBoxInfo& box, const std::string& text) {
  EXPECT_EQ(box.caption, kCaption);
  EXPECT_EQ(box.text, text);
  EXPECT_TRUE(box.hasIcon);
}

void Leave(VorlanSession& s) {
  ASSERT_TRUE(e2e::SendKeys(s.main, VK_ESCAPE));
  EXPECT_EQ(s.app->WaitExit(), 0u);
}

// The export file opened through File > Open, a cell edited and one cleared through the Edit
// Record dialog, saved with Ctrl+S; then a record deleted (No first, then Yes) and the editor
// closed with its changes: Cancel stays, Yes saves.
TEST(CsvEditor, ExportFileEditedSavedAndARecordDeleted) {
  VorlanSession s;
  const std::string path = s.folder.File("catalogue.csv");
  ASSERT_TRUE(e2e::WriteFile(path, ThreeSongExport()));
  ASSERT_TRUE(s.Start());
  EditorWindow w{s};
  ASSERT_TRUE(w.Open());
  EXPECT_FALSE(IsWindowEnabled(s.main)) << "the main window waits while the editor is up";
  ASSERT_TRUE(w.OpenFile(path));
  EXPECT_EQ(w.Rows(), 3);
  EXPECT_EQ(w.Columns(), 20);
  e2e::Screenshot(w.hwnd, "csv_editor_export_file");

  ASSERT_TRUE(w.SelectRow(1));
  ASSERT_TRUE(w.Keys('E', {VK_CONTROL}));
  HWND record = w.Dialog("Edit Record");
  ASSERT_NE(record, nullptr);
  e2e::Screenshot(record, "csv_editor_edit_record");
  EXPECT_TRUE(IsDefaultButton(e2e::Control(record, safe::kRecordNext)));
  const std::vector<ShownField> shown = WalkFields(record, {{3, "Second Wind, Live"}, {5, ""}});
  ASSERT_EQ(shown.size(), 20u);
  EXPECT_EQ(shown[0].label, "ISRC:");
  EXPECT_EQ(shown[0].value, "USABC0500002");
  EXPECT_EQ(shown[3].label, "Song Title:");
  EXPECT_EQ(shown[3].value, "Second Wind");
  EXPECT_EQ(shown[17].value, "Unreleased");
  EXPECT_EQ(shown[19].label, "ISRC Auto Generated:");
  EXPECT_EQ(shown[19].value, "   YES   ");
  EnterSavesRecord(record);

  ASSERT_TRUE(w.Keys('S', {VK_CONTROL}));
  EXPECT_TRUE(s.NoBox());
  EXPECT_EQ(e2e::ReadFile(path), kHeader + kFirstSong + kEditedSecondSong + kThirdSong);
  EXPECT_EQ(e2e::GetText(w.hwnd), EditorWindow::Titled(path));

  // Delete asks first; No keeps the record.
  ASSERT_TRUE(w.SelectRow(0));
  ASSERT_TRUE(w.Keys(VK_DELETE));
  e2e::MessageBoxInfo box = s.NextBox();
  ExpectBox(box, "Are you sure you want to delete the selected record?");
  s.Answer(box, IDNO);
  EXPECT_TRUE(s.NoBox());
  EXPECT_EQ(w.Rows(), 3);

  ASSERT_TRUE(w.SelectRow(0));
  ASSERT_TRUE(w.Keys(VK_DELETE));
  box = s.NextBox();
  ExpectBox(box, "Are you sure you want to delete the selected record?");
  s.Answer(box, IDYES);
  EXPECT_EQ(w.Rows(), 2);

  box = w.Exit();
  ExpectBox(box, "Save current changes?");
  s.Answer(box, IDCANCEL);
  EXPECT_TRUE(s.NoBox());
  EXPECT_TRUE(IsWindow(w.hwnd)) << "Cancel closed the editor";
  EXPECT_EQ(e2e::ReadFile(path), kHeader + kFirstSong + kEditedSecondSong + kThirdSong);

  box = w.Exit();
  ExpectBox(box, "Save current changes?");
  s.Answer(box, IDYES);
  ASSERT_TRUE(w.Gone());
  EXPECT_EQ(e2e::ReadFile(path), kHeader + kEditedSecondSong + kThirdSong);
  Leave(s);
}

// A new file of three field names, one record added, then the editor closed: Yes on the unnamed
// file brings the Save As dialog, and cancelling it keeps the editor open. Save As writes the
// file; a further record closed with No is not written.
TEST(CsvEditor, NewFileRecordAddedAndSavedAs) {
  VorlanSession s;
  ASSERT_TRUE(s.Start());
  EditorWindow w{s};
  ASSERT_TRUE(w.Open());
  ASSERT_TRUE(w.Keys('N', {VK_CONTROL}));
  HWND fresh = w.Dialog("New CSV File");
  ASSERT_NE(fresh, nullptr);
  EXPECT_FALSE(IsWindowEnabled(e2e::Control(fresh, safe::kSaveAndClose)));
  for (const char* name : {"Code", "Name, Label", "Note"}) {
    e2e::SetText(e2e::Control(fresh, safe::kNewFieldName), name);
    e2e::Click(e2e::Control(fresh, safe::kNewAdd));
    ASSERT_TRUE(e2e::WaitRepainted(fresh));
    EXPECT_EQ(e2e::ControlText(fresh, safe::kNewFieldName), "") << "after adding " << name;
  }
  EXPECT_EQ(SendMessageA(e2e::Control(fresh, safe::kNewFieldList), LB_GETCOUNT, 0, 0), 3);
  e2e::Screenshot(fresh, "csv_editor_new_file");
  e2e::Click(e2e::Control(fresh, safe::kSaveAndClose));
  ASSERT_TRUE(e2e::WaitGone(fresh, 5000));
  EXPECT_EQ(w.Columns(), 3);
  EXPECT_EQ(w.Rows(), 0);

  ASSERT_TRUE(w.Keys('A', {VK_CONTROL}));
  HWND record = w.Dialog("Add Record");
  ASSERT_NE(record, nullptr);
  const std::vector<ShownField> shown =
      WalkFields(record, {{0, "X1"}, {1, "He said \"hi\""}, {2, "two\r\nlines"}});
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[1].label, "Name, Label:");
  EXPECT_EQ(shown[1].value, "") << "a new record starts empty";
  EnterSavesRecord(record);
  EXPECT_EQ(w.Rows(), 1);

  e2e::MessageBoxInfo box = w.Exit();
  ExpectBox(box, "Save current changes?");
  s.Answer(box, IDYES);
  HWND saveAs = e2e::WaitFileDialog("Save CSV File As", s.app->Pid());
  ASSERT_NE(saveAs, nullptr) << "Yes on an unnamed file did not ask for a name";
  e2e::AnswerFileDialog(saveAs, "");
  ASSERT_TRUE(e2e::WaitGone(saveAs, 5000));
  EXPECT_TRUE(s.NoBox());
  EXPECT_TRUE(IsWindow(w.hwnd)) << "cancelling Save As closed the editor";
  EXPECT_EQ(e2e::GetText(w.hwnd), kCaption);

  e2e::PostCommand(w.hwnd, safe::kCsvSaveAs);
  saveAs = e2e::WaitFileDialog("Save CSV File As", s.app->Pid());
  ASSERT_NE(saveAs, nullptr);
  e2e::AnswerFileDialog(saveAs, s.folder.File("labels"));  // the dialog adds .csv
  const std::string path = s.folder.File("labels.csv");
  ASSERT_TRUE(
      e2e::WaitFor([&] { return e2e::GetText(w.hwnd) == EditorWindow::Titled(path); }, 10000));
  const std::string saved =
      "Code,\"Name, Label\",Note\r\nX1,\"He said \"\"hi\"\"\",\"two\nlines\"\r\n";
  EXPECT_EQ(e2e::ReadFile(path), saved);

  ASSERT_TRUE(w.Keys('A', {VK_CONTROL}));
  record = w.Dialog("Add Record");
  ASSERT_NE(record, nullptr);
  WalkFields(record, {{0, "X2"}});
  EnterSavesRecord(record);
  box = w.Exit();
  ExpectBox(box, "Save current changes?");
  s.Answer(box, IDNO);
  ASSERT_TRUE(w.Gone());
  EXPECT_EQ(e2e::ReadFile(path), saved) << "No wrote the discarded record";
  Leave(s);
}

// A file on the floppy edited after the floppy filled up: the save is reported with the
// system's error, the old file stays as it was, no unfinished file is left, and the editor
// still holds the change (closing asks again).
TEST(CsvEditor, SaveOntoTheFullFloppyIsReportedAndKeepsTheOldFile) {
  if (!FloppyReady()) GTEST_SKIP() << "no floppy drive A: (./test sets one up)";
  EmptyFloppy();
  std::string old = "Code,Title\r\n";
  for (int i = 0; i < 1000; ++i) {
    const std::string n = std::to_string(i);
    old.append("C").append(n).append(",Title number ").append(n).append("\r\n");
  }
  const std::string path = "A:\\LIST.CSV";
  ASSERT_TRUE(e2e::WriteFile(path, old));
  ULARGE_INTEGER free{};
  ASSERT_TRUE(GetDiskFreeSpaceExA("A:\\", &free, nullptr, nullptr));
  // Less room left than the file takes, so its new copy cannot be written beside it.
  ASSERT_GT(free.QuadPart, old.size() / 2);
  ASSERT_TRUE(
      e2e::WriteFile("A:\\FILLER.BIN", std::string(size_t(free.QuadPart - old.size() / 2), 'f')));

  VorlanSession s;
  ASSERT_TRUE(s.Start());
  EditorWindow w{s};
  ASSERT_TRUE(w.Open());
  ASSERT_TRUE(w.OpenFile(path));
  ASSERT_TRUE(w.SelectRow(2));
  ASSERT_TRUE(w.Keys(VK_DELETE));
  e2e::MessageBoxInfo box = s.NextBox();
  s.Answer(box, IDYES);
  ASSERT_EQ(w.Rows(), 999);

  ASSERT_TRUE(w.Keys('S', {VK_CONTROL}));
  box = s.NextBox();
  EXPECT_EQ(box.caption, kCaption);
  EXPECT_EQ(box.text.rfind("Error #112 - ", 0), 0u) << box.text;
  EXPECT_NE(box.text.find("\rWhile trying to save: " + path), std::string::npos) << box.text;
  EXPECT_TRUE(box.hasIcon);
  e2e::Screenshot(box.hwnd, "csv_editor_disk_full");
  s.Answer(box, IDOK);
  EXPECT_EQ(e2e::ReadFile(path), old) << "the old file was touched";
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA("A:\\CSV*.TMP", &found);
  EXPECT_EQ(h, INVALID_HANDLE_VALUE) << "the unfinished new file was left behind";
  if (h != INVALID_HANDLE_VALUE) FindClose(h);

  box = w.Exit();
  ExpectBox(box, "Save current changes?");
  s.Answer(box, IDNO);
  ASSERT_TRUE(w.Gone());
  EXPECT_EQ(e2e::ReadFile(path), old);
  Leave(s);
  EmptyFloppy();
}

}  // namespace

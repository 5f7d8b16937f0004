// The CSV editor window in process under Wine: files dropped on it (two refused with the
// message, one loaded into the grid), the lines-with-extra-fields note, and saving: a save
// lands complete, and a save that does not fit on the full floppy in drive A: is reported with
// the old file left as it was and the table still marked modified. Memory running out while
// opening or saving is shown and changes no file.
#include <windows.h>
#include <gtest/gtest.h>

#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "safe/csv_editor/csv_editor.h"
#include "tests/wine/controls/picture.h"
// The editor is linked into this program: while a case sets failAbove, its larger allocations
// fail with std::bad_alloc.
#include "tests/wine/scarce_memory.h"

namespace safe {
namespace {

std::string TempFolder() {
  char temp[MAX_PATH] = "";
  GetTempPathA(MAX_PATH, temp);
  std::string dir = std::string(temp) + "vorlan_csv_editor_test\\";
  CreateDirectoryA(dir.c_str(), nullptr);
  return dir;
}

void PutFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string GetFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// A drop of `paths` as the shell hands it over (the editor releases it).
HDROP MakeDrop(const std::vector<std::string>& paths) {
  std::string list;
  for (const auto& p : paths) list += p + '\0';
  list += '\0';
  HGLOBAL mem = GlobalAlloc(GHND, sizeof(DROPFILES) + list.size());
  auto* drop = static_cast<DROPFILES*>(GlobalLock(mem));
  drop->pFiles = sizeof(DROPFILES);
  memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), list.data(), list.size());
  GlobalUnlock(mem);
  return static_cast<HDROP>(mem);
}

// The first visible dialog window owned by `owner` (a message box or one of the editor's
// dialogs), or null.
HWND OwnedDialog(HWND owner) {
  for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
    char cls[32] = "";
    GetClassNameA(w, cls, sizeof cls);
    if (GetWindow(w, GW_OWNER) == owner && IsWindowVisible(w) && std::string(cls) == "#32770")
      return w;
  }
  return nullptr;
}

// Runs `action` on this thread while another thread waits for the dialog it opens over
// `owner`, hands it to `look`, and then presses `button`. False when no dialog came.
bool WithDialog(HWND owner, int button, const std::function<void()>& action,
                const std::function<void(HWND)>& look) {
  std::atomic<bool> stop{false};
  bool came = false;
  std::thread answerer([&] {
    for (int i = 0; i < 1000 && !stop; ++i) {
      if (HWND box = OwnedDialog(owner)) {
        look(box);
        PostMessageA(box, WM_COMMAND, button, 0);
        came = true;
        return;
      }
      Sleep(10);
    }
  });
  action();
  stop = true;
  answerer.join();
  return came;
}

// The caption and static texts of the message box `action` opens over `owner`, joined by "|",
// after pressing `button` on it ("" when no box came).
std::string AnswerBox(HWND owner, int button, const std::function<void()>& action) {
  std::string seen;
  WithDialog(owner, button, action, [&](HWND box) {
    char text[1024] = "";
    GetWindowTextA(box, text, sizeof text);
    seen = text;
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      GetClassNameA(c, text, sizeof text);
      if (lstrcmpiA(text, "Static") != 0) continue;
      GetWindowTextA(c, text, sizeof text);
      if (text[0]) seen += std::string("|") + text;
    }
  });
  return seen;
}

std::string Cell(HWND grid, int row, int column) {
  char buffer[csv::kCsvFieldLimit + 1] = "";
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = buffer;
  item.cchTextMax = sizeof buffer;
  SendMessageA(grid, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
  return buffer;
}

int ColumnCount(HWND grid) {
  return int(SendMessageA(reinterpret_cast<HWND>(SendMessageA(grid, LVM_GETHEADER, 0, 0)),
                          HDM_GETITEMCOUNT, 0, 0));
}

std::string Title(HWND w) {
  char text[512] = "";
  GetWindowTextA(w, text, sizeof text);
  return text;
}

class CsvEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&classes);
    window = CreateCsvEditor(nullptr);
    ASSERT_TRUE(window);
    ShowWindow(window, SW_SHOW);
    Pump();
    grid = GetDlgItem(window, kCsvGrid);
    dir = TempFolder();
  }
  void TearDown() override {
    Editor().modified = false;
    DestroyWindow(window);
  }
  // Drops the file `path` on the editor and answers the message box the load shows with OK:
  // its caption and texts as AnswerBox gives them ("" when none came).
  std::string DropAndAnswer(const std::string& path) {
    return AnswerBox(window, IDOK, [&] {
      SendMessageA(window, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({path})), 0);
    });
  }
  HWND window = nullptr;
  HWND grid = nullptr;
  std::string dir;
};

TEST_F(CsvEditorTest, DroppedFiles) {
  const std::string one = dir + "songs.csv";
  PutFile(one, "Title,Artist\r\n\"Rain, again\",Anna\r\nSun,\"Bo \"\"B\"\"\"\r\n");
  const std::string other = dir + "other.txt";  // any extension is taken
  PutFile(other, "x\r\n");

  // Two files: refused with the message, nothing loaded.
  EXPECT_EQ(
      AnswerBox(
          window, IDOK,
          [&] {
            SendMessageA(window, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({one, other})), 0);
          }),
      "CSV File Editor|Only one file can be opened at a time.");
  EXPECT_EQ(Title(window), "CSV File Editor");
  EXPECT_EQ(ColumnCount(grid), 0);

  // One file: loaded, its path in the caption.
  SendMessageA(window, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({one})), 0);
  EXPECT_EQ(Title(window), "CSV File Editor - [" + one + "]");
  ASSERT_EQ(ColumnCount(grid), 2);
  ASSERT_EQ(ListView_GetItemCount(grid), 2);
  EXPECT_EQ(Cell(grid, 0, 0), "Rain, again");
  EXPECT_EQ(Cell(grid, 1, 1), "Bo \"B\"");
  EXPECT_FALSE(Editor().modified);

  // A file with longer lines: loaded, and the user told how many lines were cut.
  const std::string wide = dir + "wide.csv";
  PutFile(wide, "a,b\n1,2,3\n4,5\n6,7,8,9\n");
  EXPECT_EQ(DropAndAnswer(wide),
            "CSV File Editor|2 lines have more fields than the first line names; the extra "
            "fields were not loaded.");
  EXPECT_EQ(ListView_GetItemCount(grid), 3);
  EXPECT_EQ(Cell(grid, 2, 1), "7");

  // A UTF-8 value of 1,100 accented letters: cut after its 1,023rd letter, and the user told.
  std::string accents;
  for (int i = 0; i < 1100; ++i) accents += "\xC3\xA9";
  const std::string longCell = dir + "long.csv";
  PutFile(longCell, std::string("Note,Year\r\n").append(accents).append(",1\r\n"));
  EXPECT_EQ(DropAndAnswer(longCell),
            "CSV File Editor|1 value is longer than 1023 characters; only the first 1023 were "
            "loaded.");
  EXPECT_EQ(Cell(grid, 0, 0), std::string(csv::kCsvFieldLimit, '\xE9'));
  EXPECT_EQ(Cell(grid, 0, 1), "1");
}

TEST_F(CsvEditorTest, SaveReplacesOnlyWhenComplete) {
  const std::string path = dir + "edit.csv";
  PutFile(path, "Name,Note\n\"two\nlines\",x\n");
  CsvEditor& e = Editor();
  ASSERT_TRUE(LoadCsvFile(e, path));
  e.table.rows[0][1] = "changed, with comma";
  e.modified = true;
  ASSERT_TRUE(SaveCsvFile(e, ""));
  EXPECT_EQ(GetFile(path), "Name,Note\r\n\"two\nlines\",\"changed, with comma\"\r\n");
  EXPECT_FALSE(e.modified);

  // The floppy in A: holds the old file and is then filled up; the save does not fit.
  ASSERT_EQ(GetDriveTypeA("A:\\"), static_cast<UINT>(DRIVE_REMOVABLE))
      << "drive A: must be the floppy mount (tests/wine/safe/floppy_drive.sh)";
  const std::string old = "Name,Note\r\nold,file\r\n";
  const std::string onFloppy = "A:\\EDIT.CSV";
  const std::string filler = "A:\\FILLER.BIN";
  PutFile(onFloppy, old);
  ULARGE_INTEGER free{};
  ASSERT_TRUE(GetDiskFreeSpaceExA("A:\\", &free, nullptr, nullptr));
  PutFile(filler, std::string(size_t(free.QuadPart) - 64 * 1024, 'f'));
  ASSERT_TRUE(LoadCsvFile(e, onFloppy));
  e.table.rows.assign(2000, {std::string(60, 'v'), "note"});  // about 130 KB
  e.modified = true;
  const std::string box = AnswerBox(window, IDOK, [&] { EXPECT_FALSE(SaveCsvFile(e, "")); });
  EXPECT_EQ(box.rfind("CSV File Editor|Error #", 0), 0u) << box;
  EXPECT_NE(box.find("\rWhile trying to save: " + onFloppy), std::string::npos) << box;
  EXPECT_EQ(GetFile(onFloppy), old);
  EXPECT_TRUE(e.modified);
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA("A:\\CSV*.TMP", &found);
  EXPECT_EQ(h, INVALID_HANDLE_VALUE) << "the unfinished new file was left behind";
  if (h != INVALID_HANDLE_VALUE) FindClose(h);
  DeleteFileA(filler.c_str());
  DeleteFileA(onFloppy.c_str());
}

// The values the fields list of the open record dialog `d` shows.
std::vector<std::string> DialogValues(HWND d) {
  HWND list = GetDlgItem(d, kRecordFields);
  std::vector<std::string> values;
  for (int i = 0; i < ListView_GetItemCount(list); ++i) values.push_back(Cell(list, i, 1));
  return values;
}

// A file with accents and characters code page 1252 lacks, in every character set: Edit Record
// shows what the grid shows, and Save && Close on an untouched record changes nothing, so the
// file saves back byte for byte.
TEST_F(CsvEditorTest, EditRecordKeepsEveryCharacterSet) {
  const std::string utf8 = "Name,Note\r\nJos\xC3\xA9,\xE6\x97\xA5\xE6\x9C\xAC \xE2\x82\xAC\r\n";
  const std::string ansi = "Name,Note\r\nJos\xE9,caf\xE9 \x80\r\n";
  const struct {
    csv::Charset charset;
    std::string file;
  } cases[] = {
      {csv::Charset::kWindows1252, ansi},
      {csv::Charset::kUtf8, utf8},
      {csv::Charset::kUtf8Bom, csv::EncodeText(utf8, csv::Charset::kUtf8Bom)},
      {csv::Charset::kUtf16Le, csv::EncodeText(utf8, csv::Charset::kUtf16Le)},
      {csv::Charset::kUtf16Be, csv::EncodeText(utf8, csv::Charset::kUtf16Be)},
  };
  CsvEditor& e = Editor();
  for (const auto& c : cases) {
    SCOPED_TRACE(csv::CharsetName(c.charset));
    const std::string path = dir + "accents.csv";
    PutFile(path, c.file);
    ASSERT_TRUE(LoadCsvFile(e, path));
    ListView_SetItemState(grid, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    std::vector<std::string> shown;
    EXPECT_TRUE(WithDialog(
        window, kSaveAndClose, [&] { SendMessageA(window, WM_COMMAND, kCsvEdit, 0); },
        [&](HWND d) { shown = DialogValues(d); }));
    EXPECT_EQ(shown, (std::vector<std::string>{Cell(grid, 0, 0), Cell(grid, 0, 1)}));
    EXPECT_EQ(Cell(grid, 0, 0), "Jos\xE9");
    EXPECT_FALSE(e.modified);
    ASSERT_TRUE(SaveCsvFile(e, ""));
    EXPECT_EQ(GetFile(path), c.file);

    // " live" typed at the end of the note: the characters the grid shows as "?" stay.
    EXPECT_TRUE(WithDialog(
        window, kSaveAndClose, [&] { SendMessageA(window, WM_COMMAND, kCsvEdit, 0); },
        [&](HWND d) {
          HWND list = GetDlgItem(d, kRecordFields);
          ListView_SetItemState(list, 1, LVIS_SELECTED | LVIS_FOCUSED,
                                LVIS_SELECTED | LVIS_FOCUSED);
          HWND value = GetDlgItem(d, kRecordValue);
          char text[64] = "";
          GetWindowTextA(value, text, sizeof text);
          SetWindowTextA(value, (std::string(text) + " live").c_str());
          SendMessageA(d, WM_COMMAND, kRecordNext, 0);
        }));
    EXPECT_TRUE(e.modified);
    ASSERT_TRUE(SaveCsvFile(e, ""));
    const std::string edited =
        c.charset == csv::Charset::kWindows1252
            ? ansi.substr(0, ansi.size() - 2) + " live\r\n"
            : csv::EncodeText(utf8.substr(0, utf8.size() - 2) + " live\r\n", c.charset);
    EXPECT_EQ(GetFile(path), edited);
  }
}

// A header of 10,001 fields over 4,000 one-field lines: the grid shows its first columns and
// says that Edit Record holds the rest; the record dialog has every field, and an untouched
// record leaves the file as it was.
TEST_F(CsvEditorTest, WideFileShowsItsFirstColumns) {
  std::string file = "f0";
  for (int i = 1; i <= 10000; ++i) file.append(",f").append(std::to_string(i));
  file += "\r\n";
  for (int i = 0; i < 4000; ++i) file.append("x").append(std::to_string(i)).append("\r\n");
  const std::string path = dir + "wide_header.csv";
  PutFile(path, file);
  EXPECT_EQ(DropAndAnswer(path),
            "CSV File Editor|The grid shows the first 256 of the 10001 fields; Edit Record shows "
            "every field.");
  EXPECT_EQ(ColumnCount(grid), 256);
  ASSERT_EQ(ListView_GetItemCount(grid), 4000);
  EXPECT_EQ(Cell(grid, 3999, 0), "x3999");
  ListView_SetItemState(grid, 3999, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  int fields = 0;
  std::string last;
  EXPECT_TRUE(WithDialog(
      window, kSaveAndClose, [&] { SendMessageA(window, WM_COMMAND, kCsvEdit, 0); },
      [&](HWND d) {
        HWND list = GetDlgItem(d, kRecordFields);
        fields = ListView_GetItemCount(list);
        last = Cell(list, fields - 1, 0);
      }));
  EXPECT_EQ(fields, 10001);
  EXPECT_EQ(last, "f10000");
  EXPECT_FALSE(Editor().modified);
}

// Running out of memory while opening or saving is shown as what was being done, the files on
// disk stay as they were and the editor goes on working.
TEST_F(CsvEditorTest, OutOfMemoryIsShownAndChangesNoFile) {
  constexpr size_t kLimit = 1 << 20;
  const std::string big = dir + "big.csv";
  std::string lines = "Name,Note\r\n";
  while (lines.size() < 2 * kLimit) lines += "a song with a name,and a note\r\n";
  PutFile(big, lines);
  failAbove = kLimit;
  EXPECT_EQ(DropAndAnswer(big), "CSV File Editor|Not enough memory to open the CSV file.");
  failAbove = SIZE_MAX;
  EXPECT_EQ(Title(window), "CSV File Editor");
  EXPECT_EQ(GetFile(big), lines);

  // Still working: a file loads, and a save that runs out of memory keeps the file and the edit.
  const std::string small = dir + "small.csv";
  PutFile(small, "Name,Note\r\nx,y\r\n");
  SendMessageA(window, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({small})), 0);
  ASSERT_EQ(Title(window), "CSV File Editor - [" + small + "]");
  CsvEditor& e = Editor();
  e.table.rows[0][1] = std::string(2 * kLimit, 'n');
  e.modified = true;
  failAbove = kLimit;
  EXPECT_EQ(AnswerBox(window, IDOK, [&] { SendMessageA(window, WM_COMMAND, kCsvSave, 0); }),
            "CSV File Editor - [" + small + "]|Not enough memory to save the CSV file.");
  failAbove = SIZE_MAX;
  EXPECT_EQ(GetFile(small), "Name,Note\r\nx,y\r\n");
  EXPECT_TRUE(e.modified);
  EXPECT_TRUE(IsWindow(window));
}

// Screenshots for review: the editor with a loaded export file, the New CSV File dialog and
// the Edit Record dialog over it.
TEST_F(CsvEditorTest, Screenshots) {
  const std::string path = dir + "export.csv";
  PutFile(path,
          "ISRC,Artist,Album,Song Title,Song Length,Release Date,Last Edit Date\r\n"
          "\"USABC0500001\",\"Anna Blue\",\"Dawn\",\"First "
          "Light\",\"00:03:25\",\"12-31-2005\",\"01-02-2006\"\r\n"
          "\"USABC0500002\",\"Anna Blue\",\"Dawn\",\"Second "
          "Wind\",\"00:04:10\",Unreleased,\"01-03-2006\"\r\n"
          "\"USABC0500003\",\"Bo, B\",\"Night\",\"Say "
          "\"\"Hi\"\"\",\"00:02:59\",\"01-15-2006\",\"01-16-2006\"\r\n");
  SetWindowPos(window, nullptr, 0, 0, 900, 420, SWP_NOMOVE | SWP_NOZORDER);
  CsvEditor& e = Editor();
  ASSERT_TRUE(LoadCsvFile(e, path));
  ListView_SetItemState(grid, 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  Pump();
  const std::string shots = ScreenshotDir();
  CreateDirectoryA(shots.c_str(), nullptr);
  const Picture editor = Capture(window);
  EXPECT_TRUE(SavePng(editor, shots + "\\csv_editor.png"));
  // The grid draws the table: more than one colour in its client area.
  EXPECT_LT(editor.Count(editor.At(2, editor.height - 2)), editor.width * editor.height);

  auto shoot = [&](const char* name) {
    return [&, name](HWND dialog) {
      RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
      EXPECT_TRUE(SavePng(Capture(dialog), shots + "\\" + name));
    };
  };
  EXPECT_TRUE(WithDialog(
      window, IDCANCEL, [&] { RecordDialog(e, RecordMode::kEdit); },
      shoot("csv_record_dialog.png")));
  EXPECT_FALSE(e.modified);  // cancelled: nothing changed
  EXPECT_TRUE(WithDialog(
      window, IDCANCEL, [&] { NewCsvFileDialog(e); }, shoot("csv_new_dialog.png")));
  EXPECT_EQ(ColumnCount(grid), 7);  // cancelled New leaves the grid as it was
}

}  // namespace
}  // namespace safe

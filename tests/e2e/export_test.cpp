// End to end: File > Export through the real Save As dialog. Three songs compared byte for
// byte with "Finished!", an empty song file, a read-only target replaced, Cancel, Abort in the
// middle of a large export, and a target on the small floppy that fills up.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/core/csv_export_line.h"
#include "app/main_window_ids.h"
#include "controls/progress_dialog.h"
#include "controls/tube_bar.h"
#include "tests/e2e/files.h"
#include "tests/e2e/song_files.h"
#include "tests/e2e/vorlan_session.h"

namespace {

using e2e::VorlanSession;

constexpr char kSaveAsCaption[] = "Save CSV Export File As";
const std::string kHeader = std::string(app::kCsvExportHeader) + "\r\n";

using e2e::Exists;
using e2e::ReadFile;

// What the export must write for the songs of the folder's song file, in ISRC order.
std::string ExpectedExport(const std::string& folder) {
  std::string out = kHeader;
  for (const app::SongRecord& song : e2e::ReadSongFile(folder, 4))
    app::AppendCsvExportLine(song, out);
  return out;
}

// Starts File > Export and answers the Save As dialog with `name` (or Cancel when empty).
bool ExportAs(VorlanSession& s, const std::string& name) {
  s.Command(kCmdExport);
  HWND dialog = e2e::WaitFileDialog(kSaveAsCaption, s.app->Pid());
  if (!dialog) return false;
  e2e::AnswerFileDialog(dialog, name);
  return true;
}

// The box that ends an export; the export of a large file may take a while.
e2e::MessageBoxInfo EndBox(const VorlanSession& s) { return s.NextBox(60000); }

void Leave(VorlanSession& s) {
  ASSERT_TRUE(e2e::SendKeys(s.main, VK_ESCAPE));
  EXPECT_EQ(s.app->WaitExit(), 0u);
}

// A song with every exported text field filled, about 600 bytes of CSV.
app::SongRecord LongSong(int n) {
  char code[16];
  std::snprintf(code, sizeof code, "USABC05%05d", n);
  app::SongRecord song = e2e::Song("Artist " + std::to_string(n % 97), "Title " + std::to_string(n),
                                   "Album " + std::to_string(n % 31), code);
  const std::string filler(70, 'x');
  for (app::Field f : {app::field::producer, app::field::engineer, app::field::music,
                       app::field::lyrics, app::field::publisher, app::field::copyright,
                       app::field::studio, app::field::distributor}) {
    app::StoreText(song, f, "Name " + std::to_string(n) + " " + filler);
  }
  app::SetReleased(song, n % 2 == 0);
  return song;
}

// A song file of `count` long songs, made once and copied into each case's folder.
const std::string& LargeSongFile(int count) {
  static e2e::TempFolder folder;
  static std::string path;
  if (path.empty()) {
    std::vector<app::SongRecord> songs;
    for (int i = 1; i <= count; ++i) songs.push_back(LongSong(i));
    if (e2e::WriteSongFile(folder.Path(), songs)) path = folder.File("VORLAN.DAT");
  }
  return path;
}

constexpr int kLargeCount = 4000;  // about 2.5 MB of CSV: more than a floppy holds

bool CopyLargeSongFile(const VorlanSession& s) {
  const std::string& from = LargeSongFile(kLargeCount);
  return !from.empty() && CopyFileA(from.c_str(), s.folder.File("VORLAN.DAT").c_str(), FALSE);
}

// The progress window of an export that is running, held once its bar shows at least
// `minPercent`: the program's thread is suspended until Release, so a case can act on the window
// while the export is surely in its middle, however fast it runs. (The bar answers only when the
// program dispatches the window's messages, which it does at each new percent.)
class HeldProgress {
 public:
  HeldProgress(DWORD pid, int minPercent) {
    const DWORD start = GetTickCount();
    HWND found = nullptr;
    DWORD owner = 0;
    DWORD tid = 0;
    while (!found && GetTickCount() - start < 20000) {
      found = FindWindowA(nullptr, "Exporting Songs");
      tid = found ? GetWindowThreadProcessId(found, &owner) : 0;
      // The window is made hidden and shown once its bar is in place.
      if (owner != pid || !IsWindowVisible(found)) found = nullptr;
      if (!found) Sleep(1);
    }
    HWND bar = found ? GetDlgItem(found, kProgressBarId) : nullptr;
    DWORD_PTR position = 0;
    while (bar && IsWindow(bar) && static_cast<int>(position) < minPercent) {
      if (!SendMessageTimeoutA(bar, TBR_GETPOS, 0, 0, SMTO_NORMAL, 5000, &position)) return;
    }
    if (!bar || !IsWindow(bar)) return;
    thread_ = OpenThread(THREAD_SUSPEND_RESUME, FALSE, tid);
    if (thread_ && SuspendThread(thread_) != static_cast<DWORD>(-1)) {
      window_ = found;
      percent_ = static_cast<int>(position);
    }
  }
  ~HeldProgress() { Release(); }
  HWND window() const { return window_; }
  int percent() const { return percent_; }
  void Release() {
    if (thread_) {
      ResumeThread(thread_);
      CloseHandle(thread_);
      thread_ = nullptr;
    }
  }

 private:
  HWND window_ = nullptr;
  HANDLE thread_ = nullptr;
  int percent_ = 0;
};

// Compares two exports without printing megabytes: the first differing byte and the sizes.
testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) return testing::AssertionSuccess();
  size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  return testing::AssertionFailure()
         << "files differ at byte " << at << " (sizes " << actual.size() << " and "
         << expected.size() << "): \"" << actual.substr(at, 40) << "\" instead of \""
         << expected.substr(at, 40) << "\"";
}

int DataLines(const std::string& file) {
  int lines = 0;
  for (size_t at = file.find("\r\n"); at != std::string::npos; at = file.find("\r\n", at + 2))
    ++lines;
  return lines - 1;  // the header
}

TEST(Export, ThreeSongsInCodeOrderThenFinished) {
  VorlanSession s;
  app::SongRecord quoted = e2e::Song("Anna", "Say \"Hi\", Again", "Dawn", "USABC0500002");
  app::StoreText(quoted, app::field::producer, "  Spaced Out  ");
  app::SetIsrcAutoGenerated(quoted, true);
  app::SongRecord released = e2e::Song("Bert", "Bravo", "", "GBXYZ0600001");
  app::SetReleased(released, true);
  ASSERT_TRUE(e2e::WriteSongFile(
      s.folder.Path(), {quoted, released, e2e::Song("Carla", "No Code Yet", "Dawn", "")}));
  ASSERT_TRUE(s.Start());

  // No extension: the dialog adds .csv.
  ASSERT_TRUE(ExportAs(s, s.folder.File("catalogue")));
  const e2e::MessageBoxInfo box = EndBox(s);
  EXPECT_EQ(box.caption, "Finished!");
  EXPECT_EQ(box.text, "3 song records exported!");
  EXPECT_FALSE(box.hasIcon);
  s.Answer(box, IDOK);

  Leave(s);  // the song file can be read once the program has closed it
  const std::string file = ReadFile(s.folder.File("catalogue.csv"));
  EXPECT_TRUE(SameBytes(file, ExpectedExport(s.folder.Path())));
  // The parts the line builder's own tests do not see: order on the file and whole lines.
  const std::vector<std::string> starts = {kHeader, "\"\",\"Carla\"", "\"GBXYZ0600001\",\"Bert\"",
                                           "\"USABC0500002\",\"Anna\",\"Dawn\",\"Say Hi, Again\""};
  size_t at = 0;
  for (const std::string& start : starts) {
    EXPECT_EQ(file.compare(at, start.size(), start), 0) << "at byte " << at << ": " << start;
    at = file.find("\r\n", at) + 2;
  }
  EXPECT_NE(file.find(",\"Spaced Out\","), std::string::npos);
  EXPECT_NE(file.find(",Unreleased,"), std::string::npos);
  EXPECT_EQ(file.substr(file.size() - 7), "\"YES\"\r\n") << "Anna's code was made by Assign";
}

TEST(Export, CancelWritesNothingAndAReadOnlyTargetIsReplaced) {
  VorlanSession s;
  ASSERT_TRUE(
      e2e::WriteSongFile(s.folder.Path(), {e2e::Song("Anna", "Alpha", "", "USABC0500001")}));
  ASSERT_TRUE(s.Start());

  ASSERT_TRUE(ExportAs(s, ""));  // Cancel
  EXPECT_TRUE(s.NoBox());
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA(s.folder.File("*.csv").c_str(), &found);
  EXPECT_EQ(h, INVALID_HANDLE_VALUE) << "Cancel left a CSV file";
  if (h != INVALID_HANDLE_VALUE) FindClose(h);

  const std::string target = s.folder.File("old.csv");
  if (FILE* f = std::fopen(target.c_str(), "wb")) {
    for (int i = 0; i < 100; ++i) std::fputs("stale line\r\n", f);
    std::fclose(f);
  }
  ASSERT_TRUE(SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(ExportAs(s, target));
  // The dialog asks before replacing a file.
  e2e::MessageBoxInfo box = s.NextBox(10000);
  ASSERT_NE(box.hwnd, nullptr);
  if (box.caption == kSaveAsCaption) {
    s.Answer(box, IDYES);
    box = EndBox(s);
  }
  EXPECT_EQ(box.caption, "Finished!");
  EXPECT_EQ(box.text, "1 song records exported!");
  s.Answer(box, IDOK);
  Leave(s);
  EXPECT_TRUE(SameBytes(ReadFile(target), ExpectedExport(s.folder.Path())));
}

TEST(Export, AbortKeepsWholeLinesAndCountsThem) {
  VorlanSession s;
  ASSERT_TRUE(CopyLargeSongFile(s));
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(ExportAs(s, s.folder.File("part.csv")));
  {
    HeldProgress progress(s.app->Pid(), 1);
    ASSERT_NE(progress.window(), nullptr);
    ASSERT_LT(progress.percent(), 95) << "the export ran too fast to abort";
    e2e::Click(
        e2e::Control(progress.window(), kProgressAbortId));  // taken at the next whole percent
  }
  const e2e::MessageBoxInfo box = EndBox(s);
  ASSERT_EQ(box.caption, "Aborted!") << box.text;
  s.Answer(box, IDOK);
  Leave(s);

  const std::string file = ReadFile(s.folder.File("part.csv"));
  ASSERT_GT(file.size(), kHeader.size());
  EXPECT_EQ(file.compare(0, kHeader.size(), kHeader), 0);
  EXPECT_EQ(file.substr(file.size() - 2), "\r\n") << "the last line is whole";
  const int lines = DataLines(file);
  EXPECT_LT(lines, kLargeCount);
  EXPECT_EQ(box.text, std::to_string(lines) + " song records exported!");
  EXPECT_TRUE(SameBytes(file, ExpectedExport(s.folder.Path()).substr(0, file.size())));
}

// Drive A: is a 1.44 MB floppy (a size-limited mount set up by ./test).
bool FloppyReady() { return GetDriveTypeA("A:\\") == DRIVE_REMOVABLE; }

void EmptyFloppy() {
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA("A:\\*", &found);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    const std::string path = std::string("A:\\") + found.cFileName;
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(path.c_str());
  } while (FindNextFileA(h, &found));
  FindClose(h);
}

TEST(Export, FullFloppyLeavesNoHalfFileAndNoFinished) {
  if (!FloppyReady()) GTEST_SKIP() << "no floppy drive A: (./test sets one up)";
  EmptyFloppy();
  VorlanSession s;
  ASSERT_TRUE(CopyLargeSongFile(s));
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(ExportAs(s, "A:\\songs.csv"));
  {
    // A picture of the bar on its way (the floppy fills at about half the export).
    HeldProgress progress(s.app->Pid(), 20);
    if (progress.window()) e2e::Screenshot(progress.window(), "export_progress");
  }
  const e2e::MessageBoxInfo box = EndBox(s);
  EXPECT_EQ(box.caption, "Cannot Continue");
  EXPECT_EQ(box.text.rfind("Error # 112 writing file:\r\rA:\\songs.csv\r\r", 0), 0u) << box.text;
  EXPECT_TRUE(box.hasIcon);
  e2e::Screenshot(box.hwnd, "export_disk_full");
  s.Answer(box, IDOK);
  EXPECT_TRUE(s.NoBox()) << "another box (Finished!?) followed the error";
  EXPECT_FALSE(Exists("A:\\songs.csv")) << "the half-written file was kept";
  Leave(s);
}

}  // namespace

// End to end: File > Print opens the Print Songs dialog (options and the box each enables), the
// refused year texts, Preview of a small file ("Page 1 of 2"), Save as PDF from the preview read
// back with pdftotext (the longest fields apart from the next column), Esc out of the preview
// and Abort during a large run.
#include <windows.h>
#include <gtest/gtest.h>
#include <winspool.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/main_window_ids.h"
#include "app/print_dialog.h"
#include "prndoc/preview_window.h"
#include "recman/engine.h"
#include "tests/e2e/pdf_text.h"
#include "tests/e2e/song_files.h"
#include "tests/e2e/vorlan_session.h"

namespace {

using e2e::VorlanSession;

std::vector<app::SongRecord> Numbered(int n) {
  std::vector<app::SongRecord> songs;
  for (int i = 0; i < n; ++i) {
    char text[32];
    std::snprintf(text, sizeof text, "Song %03d", i);
    songs.push_back(e2e::Song("Artist", text, "Album", "USABC2600" + std::to_string(100 + i)));
  }
  return songs;
}

// Writes a large song file in batches through the record manager engine itself (the export
// has no batch form, and one durable write per song would take minutes).
bool WriteLargeSongFile(const std::string& folder, int n) {
  rm::RecordManager m;
  std::string def = app::SongFileDefinition(), path = folder + "VORLAN.DAT";
  if (m.Create(path.c_str(), def.data(), int32_t(def.size())) != rm::kOk) return false;
  int32_t h = m.Open(path.c_str(), rm::kModeReadWrite);
  if (h < 1 || m.BeginBatch(h) != rm::kOk) return false;
  auto songs = Numbered(1);
  bool ok = true;
  for (int i = 0; ok && i < n; ++i) {
    char title[32];
    std::snprintf(title, sizeof title, "Song %06d", i);
    app::StoreFixed(songs[0], app::field::title, title);
    ok = m.Op(rm::kInsert, h, songs[0].bytes, int32_t(app::kSongRecordSize), nullptr, 0, 0) ==
         rm::kOk;
  }
  ok = ok && m.CommitBatch(h) == rm::kOk;
  m.Close(h);
  return ok;
}

bool Checked(HWND window, int id) {
  return SendMessageA(e2e::Control(window, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}
bool Enabled(HWND window, int id) { return IsWindowEnabled(e2e::Control(window, id)) != FALSE; }

HWND OpenPrintDialog(VorlanSession& s) {
  s.Command(kCmdPrint);
  return e2e::WaitWindow("Print Songs", s.app->Pid(), 5000);
}

// Clicks an option and waits until the program has handled it.
void Choose(VorlanSession& s, HWND dialog, int option) {
  e2e::Click(e2e::Control(dialog, option));
  s.Sync();
}

// Opens the dialog, picks All Songs and presses Preview; returns the dialog.
HWND PreviewAllSongs(VorlanSession& s) {
  HWND dialog = OpenPrintDialog(s);
  if (!dialog) return nullptr;
  Choose(s, dialog, kIdAllSongs);
  e2e::Click(e2e::Control(dialog, kIdPreview));
  return dialog;
}

TEST(Print, DialogOptionsEnableTheirBoxes) {
  VorlanSession s;
  ASSERT_TRUE(e2e::WriteSongFile(s.folder.Path(), Numbered(3)));
  ASSERT_TRUE(s.Start());
  HWND dialog = OpenPrintDialog(s);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(GetWindow(dialog, GW_OWNER), s.main);
  EXPECT_FALSE(IsWindowEnabled(s.main));
  EXPECT_FALSE(GetWindowLongA(dialog, GWL_STYLE) & WS_SYSMENU);
  EXPECT_TRUE(Checked(dialog, kIdCodesThisYear));
  for (int box : {kIdYearText, kIdArtistText, kIdAlbumText}) EXPECT_FALSE(Enabled(dialog, box));
  EXPECT_EQ(e2e::ControlText(dialog, kIdCodesInYear), "codes issued in year (2-digit year code):");
  EXPECT_TRUE(GetWindowLongA(e2e::Control(dialog, kIdYearText), GWL_STYLE) & ES_NUMBER);

  const struct {
    int option;
    bool year, artist, album;
  } kRule[] = {{kIdCodesInYear, true, false, false},
               {kIdSongsByArtist, false, true, false},
               {kIdSongsOnAlbum, false, false, true},
               {kIdAllSongs, false, false, false},
               {kIdCodesThisYear, false, false, false}};
  for (const auto& r : kRule) {
    SCOPED_TRACE(r.option);
    Choose(s, dialog, r.option);
    EXPECT_TRUE(Checked(dialog, r.option));
    EXPECT_EQ(Enabled(dialog, kIdYearText), r.year);
    EXPECT_EQ(Enabled(dialog, kIdArtistText), r.artist);
    EXPECT_EQ(Enabled(dialog, kIdAlbumText), r.album);
  }
  // A disabled box keeps its text.
  Choose(s, dialog, kIdCodesInYear);
  e2e::SetText(e2e::Control(dialog, kIdYearText), "05");
  Choose(s, dialog, kIdSongsByArtist);
  Choose(s, dialog, kIdCodesInYear);
  EXPECT_EQ(e2e::ControlText(dialog, kIdYearText), "05");
  e2e::Screenshot(dialog, "print_dialog");

  e2e::Click(e2e::Control(dialog, kIdPrintClose));
  EXPECT_TRUE(e2e::WaitGone(dialog, 5000));
  s.Sync();
  EXPECT_TRUE(IsWindowEnabled(s.main));
}

TEST(Print, ErrorBoxesLeaveTheDialogAsItWas) {
  VorlanSession t;
  ASSERT_TRUE(e2e::WriteSongFile(t.folder.Path(), Numbered(3)));
  ASSERT_TRUE(t.Start());
  HWND dialog = OpenPrintDialog(t);
  ASSERT_NE(dialog, nullptr);
  for (const char* year : {"5", "123"}) {
    SCOPED_TRACE(year);
    Choose(t, dialog, kIdCodesInYear);
    e2e::SetText(e2e::Control(dialog, kIdYearText), year);
    e2e::Click(e2e::Control(dialog, kIdPreview));
    auto box = t.NextBox();
    EXPECT_EQ(box.text, "Invalid Search Data!");
    EXPECT_EQ(box.caption, "Bad Search Data");
    EXPECT_TRUE(box.hasIcon);
    t.Answer(box, IDOK);
    EXPECT_TRUE(Checked(dialog, kIdCodesInYear));
    EXPECT_EQ(e2e::ControlText(dialog, kIdYearText), year);
  }
}

// True when `path` ends with a PDF's end-of-file marker (a writer has finished it).
bool EndsAsPdf(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  if (size < 6) return false;
  in.seekg(size > 32 ? size - 32 : 0);
  std::string tail((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return tail.find("%%EOF") != std::string::npos;
}

bool HavePrinter() {
  DWORD needed = 0, count = 0;
  EnumPrintersA(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, nullptr, 0, &needed,
                &count);
  return needed > 0;
}

// PDF files in the Windows form of a Linux folder.
std::vector<std::string> PdfFiles(const std::string& folder) {
  std::vector<std::string> files;
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA((folder + "\\*.pdf").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return files;
  do {
    files.push_back(folder + "\\" + found.cFileName);
  } while (FindNextFileA(h, &found));
  FindClose(h);
  return files;
}

// A real printer (the test scripts' PDF printer): Print opens the system's Print dialog, OK
// prints both pages, and the printed PDF reads back as the report.
void PrintThroughTheDialog(VorlanSession& s, HWND preview) {
  char out[MAX_PATH] = "";
  if (!GetEnvironmentVariableA("VORLAN_PRINT_OUT", out, MAX_PATH)) {
    GTEST_SKIP() << "a printer exists but VORLAN_PRINT_OUT does not say where its pages land";
  }
  std::string folder = std::string("Z:") + out;
  for (char& c : folder) c = c == '/' ? '\\' : c;
  size_t before = PdfFiles(folder).size();
  e2e::Click(e2e::Control(preview, prndoc::kPreviewPrint));
  HWND dialog = e2e::WaitWindow("Print", s.app->Pid(), 10000);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(e2e::WaitRepainted(dialog));
  e2e::Screenshot(dialog, "print_system_dialog");
  e2e::Click(e2e::Control(dialog, IDOK));
  ASSERT_TRUE(e2e::WaitGone(dialog, 10000));
  std::vector<std::string> files;
  e2e::WaitFor([&] { return (files = PdfFiles(folder)).size() > before; }, 30000);
  ASSERT_GT(files.size(), before) << "no printed PDF appeared in " << folder;
  std::string newest;
  FILETIME newestTime{};
  for (const auto& f : files) {
    WIN32_FILE_ATTRIBUTE_DATA a;
    if (GetFileAttributesExA(f.c_str(), GetFileExInfoStandard, &a) &&
        CompareFileTime(&a.ftLastWriteTime, &newestTime) > 0) {
      newestTime = a.ftLastWriteTime;
      newest = f;
    }
  }
  // The printer's driver writes the file after it appears: read it once it is a whole PDF.
  EXPECT_TRUE(e2e::WaitFor([&] { return EndsAsPdf(newest); }, 30000)) << newest;
  std::string text = e2e::PdfText(newest, s.folder.File("printed.txt"), "Page 2 of 2");
  EXPECT_NE(text.find("Song 035"), std::string::npos) << newest << "\n" << text;
  EXPECT_NE(text.find("Page 2 of 2"), std::string::npos);
  DeleteFileA(newest.c_str());
}

TEST(Print, PreviewPagesAndSavesAPdf) {
  VorlanSession s;
  // The song file's longest artist and album, in wide letters, beside a title and a length.
  const std::string wideArtist(40, 'W'), wideAlbum(40, 'M');
  std::vector<app::SongRecord> songs = Numbered(36);
  app::StoreFixed(songs[1], app::field::artist, wideArtist);
  app::StoreFixed(songs[1], app::field::album, wideAlbum);
  ASSERT_TRUE(e2e::WriteSongFile(s.folder.Path(), songs));
  ASSERT_TRUE(s.Start());
  HWND dialog = PreviewAllSongs(s);
  ASSERT_NE(dialog, nullptr);
  HWND preview = e2e::WaitWindow("Print Preview - Vorlan - " + e2e::Today(), s.app->Pid(), 15000);
  ASSERT_NE(preview, nullptr);
  ASSERT_TRUE(e2e::WaitRepainted(preview));
  EXPECT_EQ(e2e::ControlText(preview, prndoc::kPreviewPageText), "Page 1 of 2");
  e2e::Screenshot(preview, "print_preview_whole_page");

  // Save as PDF: the Save As dialog proposes the title with ".pdf".
  std::string pdf = s.folder.File("songs.pdf");
  EXPECT_EQ(e2e::SavePreviewAsPdf(preview, s.app->Pid(), pdf), "Vorlan - " + e2e::Today() + ".pdf");
  s.Sync();
  EXPECT_EQ(GetFileAttributesA((pdf + ".part").c_str()), INVALID_FILE_ATTRIBUTES);
  ASSERT_NE(GetFileAttributesA(pdf.c_str()), INVALID_FILE_ATTRIBUTES);

  std::string text = e2e::PdfText(pdf, s.folder.File("songs.txt"), "Page 2 of 2");
  EXPECT_NE(text.find("All Songs:"), std::string::npos) << text;
  EXPECT_NE(text.find("Song 035"), std::string::npos);
  EXPECT_NE(text.find("Page 2 of 2"), std::string::npos);
  EXPECT_NE(text.find("US-ABC-26-00135"), std::string::npos);
  // Each is read whole and apart from the next column's text: none overprints another.
  for (const std::string& wide : {wideArtist, wideAlbum}) {
    const size_t at = text.find(wide);
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_TRUE(at + wide.size() < text.size() && isspace(uint8_t(text[at + wide.size()])))
        << text.substr(at, 60);
  }

  if (HavePrinter()) {
    PrintThroughTheDialog(s, preview);
  } else {
    // No printer: Print says so instead of showing an empty dialog.
    e2e::Click(e2e::Control(preview, prndoc::kPreviewPrint));
    auto box = s.NextBox();
    EXPECT_EQ(box.caption, "Print");
    EXPECT_EQ(box.text.rfind("No printer is installed.", 0), 0u) << box.text;
    s.Answer(box, IDOK);
  }

  ASSERT_TRUE(e2e::SendKeys(preview, VK_ESCAPE));
  EXPECT_TRUE(e2e::WaitGone(preview, 5000));
  s.Sync();
  EXPECT_TRUE(IsWindow(dialog));
  EXPECT_TRUE(Checked(dialog, kIdAllSongs));
}

TEST(Print, AbortDuringALargeRun) {
  VorlanSession s;
  ASSERT_TRUE(WriteLargeSongFile(s.folder.Path(), 60000));
  ASSERT_TRUE(s.Start());
  HWND dialog = PreviewAllSongs(s);
  ASSERT_NE(dialog, nullptr);
  HWND progress = e2e::WaitWindow("Vorlan - " + e2e::Today(), s.app->Pid(), 15000);
  ASSERT_NE(progress, nullptr);
  e2e::Screenshot(progress, "print_progress");
  e2e::Click(GetDlgItem(progress, IDCANCEL));
  EXPECT_TRUE(e2e::WaitGone(progress, 15000));
  s.Sync();
  // Nothing is previewed after Abort; the dialog is back.
  EXPECT_EQ(e2e::WaitWindow("Print Preview - Vorlan - " + e2e::Today(), s.app->Pid(), 1000),
            nullptr);
  EXPECT_TRUE(IsWindow(dialog));
  EXPECT_TRUE(IsWindowEnabled(dialog));
}

}  // namespace

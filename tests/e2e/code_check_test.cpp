// End to end: Search > Check Codes... on a small catalogue with one shared code and one unknown
// country prefix: the menu item, the preview's page count, and the PDF read back as text.
#include <windows.h>
#include <gtest/gtest.h>

#include "app/main_window_ids.h"
#include "prndoc/preview_window.h"
#include "tests/e2e/pdf_text.h"
#include "tests/e2e/song_files.h"
#include "tests/e2e/vorlan_session.h"

namespace {

using e2e::VorlanSession;

// The open pop-up menu of process `pid`, or null.
HWND OpenMenu(DWORD pid) {
  for (HWND w = FindWindowExA(nullptr, nullptr, "#32768", nullptr); w;
       w = FindWindowExA(nullptr, w, "#32768", nullptr)) {
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    if (owner == pid && IsWindowVisible(w)) return w;
  }
  return nullptr;
}

TEST(CodeCheck, ListsTheSharedCodeAndTheUnknownPrefix) {
  VorlanSession s;
  ASSERT_TRUE(e2e::WriteSongFile(s.folder.Path(),
                                 {e2e::Song("Twin One", "First Take", "Mirrors", "USABC2600001"),
                                  e2e::Song("Solo", "Alone", "Mirrors", "USABC2600002"),
                                  e2e::Song("Twin Two", "Second Take", "Mirrors", "USABC2600001"),
                                  e2e::Song("Far Away", "Nowhere", "Atlas", "XXABC2600003"),
                                  e2e::Song("Demo", "Not Yet", "Atlas", "")}));
  ASSERT_TRUE(s.Start());

  // By keyboard: F10 and Right to the Search menu, Down to open it, C for "Check &Codes...".
  ASSERT_TRUE(e2e::SendKeys(s.main, VK_F10));
  ASSERT_TRUE(e2e::SendKeys(s.main, VK_RIGHT));
  ASSERT_TRUE(e2e::SendKeys(s.main, VK_DOWN));
  HWND menu = nullptr;
  ASSERT_TRUE(e2e::WaitFor([&] { return (menu = OpenMenu(s.app->Pid())) != nullptr; }, 5000));
  e2e::Screenshot(menu, "code_check_search_menu");
  ASSERT_TRUE(e2e::SendKeys(s.main, 'C'));
  HWND preview = e2e::WaitWindow("Print Preview - Vorlan - " + e2e::Today(), s.app->Pid(), 15000);
  ASSERT_NE(preview, nullptr);
  ASSERT_TRUE(e2e::WaitRepainted(preview));
  EXPECT_EQ(e2e::ControlText(preview, prndoc::kPreviewPageText), "Page 1 of 1");
  e2e::Screenshot(preview, "code_check_preview");

  std::string pdf = s.folder.File("check.pdf");
  EXPECT_EQ(e2e::SavePreviewAsPdf(preview, s.app->Pid(), pdf), "Vorlan - " + e2e::Today() + ".pdf");
  s.Sync();
  std::string pdfText = e2e::PdfText(pdf, s.folder.File("check.txt"), "without a code yet");
  for (const char* want :
       {"ISRC Code Check", "Twin One", "First Take", "Twin Two", "Second Take", "Shared code",
        "US-ABC-26-00001", "Far Away", "Unknown prefix", "XX-ABC-26-00003",
        "5 songs checked: 0 malformed, 1 with an unknown country prefix, 2 sharing 1 code; 1 "
        "without a code yet",
        "Page 1 of 1"})
    EXPECT_NE(pdfText.find(want), std::string::npos) << want << "\n" << pdfText;
  for (const char* sound : {"Solo", "Demo"})
    EXPECT_EQ(pdfText.find(sound), std::string::npos) << sound << " has no fault to list";

  ASSERT_TRUE(e2e::SendKeys(preview, VK_ESCAPE));
  EXPECT_TRUE(e2e::WaitGone(preview, 5000));
  s.Sync();
  EXPECT_TRUE(IsWindowEnabled(s.main));
}

}  // namespace

// End to end: the Setup dialog on a first run and with a country list, its live sample code,
// Save and Cancel as VORLAN.INI sees them, and a settings file that cannot be written.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "app/main_window_ids.h"
#include "app/setup_dialog.h"
#include "tests/e2e/settings_file.h"
#include "tests/e2e/vorlan_session.h"

namespace {

using e2e::VorlanSession;

HWND OpenSetup(VorlanSession& s) {
  s.Command(kCmdSetup);
  return e2e::WaitWindow("Vorlan Setup", s.app->Pid(), 5000);
}

// A key typed into a box, as the keyboard delivers it.
void Type(HWND box, char c) { SendMessageA(box, WM_CHAR, static_cast<unsigned char>(c), 0); }

std::string Sample(const std::string& code) { return code + "-" + e2e::TwoDigitYear() + "-00001"; }

// The combo box's entries in display order. Asked in the wide form: the ANSI one comes back as
// UTF-16 across processes.
std::vector<std::string> ComboEntries(HWND combo) {
  std::vector<std::string> entries;
  LRESULT n = SendMessageW(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    wchar_t wide[300] = L"";
    SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(wide));
    char text[300] = "";
    WideCharToMultiByte(1252, 0, wide, -1, text, sizeof text, nullptr, nullptr);
    entries.push_back(text);
  }
  return entries;
}

// Picks an entry as the user would: the selection changes and the dialog is told.
void SelectEntry(HWND dialog, int index) {
  HWND combo = e2e::Control(dialog, kIdCountry);
  SendMessageA(combo, CB_SETCURSEL, index, 0);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kIdCountry, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(combo));
}

std::string FileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

TEST(Setup, FirstRunSampleFollowsTheIdAndOnlySaveWrites) {
  VorlanSession s;
  ASSERT_TRUE(s.Start());
  const std::string ini = s.folder.File("VORLAN.INI");

  HWND dialog = OpenSetup(s);
  ASSERT_NE(dialog, nullptr);
  HWND combo = e2e::Control(dialog, kIdCountry);
  EXPECT_FALSE(IsWindowEnabled(combo)) << "a list of one entry is fixed";
  EXPECT_EQ(e2e::GetText(combo), "us   United States");
  EXPECT_EQ(e2e::ControlText(dialog, kIdCode), "");
  EXPECT_EQ(e2e::ControlText(dialog, kIdName), "");
  EXPECT_EQ(e2e::ControlText(dialog, kIdSample), Sample("US-???"));

  // The sample changes only once the ID has exactly three characters; typing is upper-cased
  // and stops at three.
  HWND code = e2e::Control(dialog, kIdCode);
  const struct {
    char key;
    const char* id;
    const char* sample;
  } kTyping[] = {
      {'a', "A", "US-???"}, {'b', "AB", "US-???"}, {'c', "ABC", "US-ABC"}, {'d', "ABC", "US-ABC"}};
  for (const auto& t : kTyping) {
    SCOPED_TRACE(t.key);
    Type(code, t.key);
    EXPECT_EQ(e2e::ControlText(dialog, kIdCode), t.id);
    EXPECT_EQ(e2e::ControlText(dialog, kIdSample), Sample(t.sample));
  }
  e2e::SetText(e2e::Control(dialog, kIdName), "Night Owl Records");
  EXPECT_TRUE(e2e::WaitRepainted(dialog) && e2e::Screenshot(dialog, "setup_dialog"));

  ASSERT_TRUE(e2e::SendKeys(dialog, VK_ESCAPE));  // Cancel
  ASSERT_TRUE(s.Closed(dialog));
  EXPECT_EQ(GetFileAttributesA(ini.c_str()), INVALID_FILE_ATTRIBUTES) << "Cancel writes nothing";

  dialog = OpenSetup(s);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(e2e::ControlText(dialog, kIdCode), "") << "nothing was kept from the cancelled edit";
  for (char c : {'x', 'y', 'z'}) Type(e2e::Control(dialog, kIdCode), c);
  e2e::SetText(e2e::Control(dialog, kIdName), "Night Owl Records");
  ASSERT_TRUE(e2e::SendKeys(dialog, VK_RETURN));  // Save is the default button
  ASSERT_TRUE(s.Closed(dialog));
  EXPECT_EQ(e2e::IniValue(s.folder.Path(), "Country"), "us   United States");
  EXPECT_EQ(e2e::IniValue(s.folder.Path(), "ISRC_Code"), "XYZ");
  EXPECT_EQ(e2e::IniValue(s.folder.Path(), "RecordLabel"), "Night Owl Records");

  dialog = OpenSetup(s);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(e2e::ControlText(dialog, kIdCode), "XYZ");
  EXPECT_EQ(e2e::ControlText(dialog, kIdName), "Night Owl Records");
  EXPECT_EQ(e2e::ControlText(dialog, kIdSample), Sample("US-XYZ"));
  e2e::PostCommand(dialog, IDCANCEL);
  ASSERT_TRUE(s.Closed(dialog));

  ASSERT_TRUE(e2e::SendKeys(s.main, VK_ESCAPE));
  EXPECT_EQ(s.app->WaitExit(), 0u);
}

TEST(Setup, CountryListSelectionSampleAndAFailedWrite) {
  VorlanSession s;
  const std::string folder = s.folder.Path();
  {
    // An empty line gives an empty entry; the last line has no line end and is not listed.
    std::ofstream list(s.folder.File("VORLAN_Country.txt"), std::ios::binary);
    list << "us  United States\r\ngb  United Kingdom\r\n\r\nde  Germany\r\nfr  France";
  }
  ASSERT_TRUE(e2e::WriteSettings(folder, "GB  united KINGDOM", "ABC", "Old Label"));
  ASSERT_TRUE(s.Start());

  HWND dialog = OpenSetup(s);
  ASSERT_NE(dialog, nullptr);
  HWND combo = e2e::Control(dialog, kIdCountry);
  EXPECT_TRUE(IsWindowEnabled(combo));
  EXPECT_EQ(ComboEntries(combo), (std::vector<std::string>{"", "de  Germany", "gb  United Kingdom",
                                                           "us  United States"}));
  EXPECT_EQ(e2e::GetText(combo), "gb  United Kingdom") << "found ignoring case";
  EXPECT_EQ(e2e::ControlText(dialog, kIdSample), Sample("GB-ABC"));
  SelectEntry(dialog, 0);
  EXPECT_EQ(e2e::ControlText(dialog, kIdSample), Sample("US-ABC")) << "the empty entry";
  SelectEntry(dialog, 1);
  EXPECT_EQ(e2e::ControlText(dialog, kIdSample), Sample("DE-ABC"));

  const std::string before = FileBytes(s.folder.File("VORLAN.INI"));
  e2e::PostCommand(dialog, IDCANCEL);
  ASSERT_TRUE(s.Closed(dialog));
  EXPECT_EQ(FileBytes(s.folder.File("VORLAN.INI")), before) << "Cancel after editing";

  dialog = OpenSetup(s);
  ASSERT_NE(dialog, nullptr);
  SelectEntry(dialog, 1);
  e2e::PostCommand(dialog, IDOK);
  ASSERT_TRUE(s.Closed(dialog));
  EXPECT_EQ(e2e::IniValue(folder, "Country"), "de  Germany");
  EXPECT_EQ(e2e::IniValue(folder, "ISRC_Code"), "ABC");
  EXPECT_EQ(e2e::IniValue(folder, "RecordLabel"), "Old Label");
  EXPECT_TRUE(s.NoBox()) << s.NextBox(0).caption << ": " << s.NextBox(0).text;

  // A folder in the settings file's place: nothing can be written, and the user is told.
  ASSERT_TRUE(DeleteFileA(s.folder.File("VORLAN.INI").c_str()));
  ASSERT_TRUE(CreateDirectoryA(s.folder.File("VORLAN.INI").c_str(), nullptr));
  dialog = OpenSetup(s);
  ASSERT_NE(dialog, nullptr);
  e2e::PostCommand(dialog, IDOK);
  ASSERT_TRUE(s.Closed(dialog));
  e2e::MessageBoxInfo box = s.NextBox();
  EXPECT_EQ(box.caption, "Setup Not Saved");
  EXPECT_EQ(box.text, "The settings could not be written to VORLAN.INI, they were not saved!");
  EXPECT_TRUE(box.hasIcon);
  s.Answer(box, IDOK);

  ASSERT_TRUE(e2e::SendKeys(s.main, VK_ESCAPE));
  EXPECT_EQ(s.app->WaitExit(), 0u);
}

}  // namespace

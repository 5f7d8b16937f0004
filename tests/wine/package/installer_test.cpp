// The x64 setup program end to end, run in a fresh Wine prefix (fresh_wine_prefix.sh): what a
// silent install leaves in the user's programs folder, Start menu and uninstall key; the
// installed program running; setup again over the user's data, and refused while the program
// runs; the silent uninstaller keeping the user's files; each shipped binary's version resource.
// The cases run in order over one installation, as a user's machine would see them.
#include <windows.h>
#include <gtest/gtest.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/main_window_ids.h"
#include "tests/e2e/automation.h"
#include "tests/e2e/settings_file.h"
#include "tests/e2e/song_files.h"

namespace {

const char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vorlan";

std::string Env(const char* name) {
  char value[4096] = "";
  DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
  return n > 0 && n < sizeof value ? value : "";
}

// The folder the setup installs into unless told otherwise, ending in a backslash.
std::string InstallFolder() { return Env("LOCALAPPDATA") + "\\Programs\\Vorlan\\"; }

std::vector<std::string> ShippedBinaries() {
  std::vector<std::string> names;
  std::stringstream list(Env("VORLAN_SHIPPED"));
  for (std::string name; std::getline(list, name, ',');) names.push_back(name);
  return names;
}

bool Exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a command line in `folder` and waits for it; returns its exit code, or STILL_ACTIVE
// when it did not end within two minutes.
DWORD RunAndWait(std::string commandLine, const std::string& folder = "") {
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &si, &pi)) {
    fprintf(stderr, "cannot start %s: error %lu\n", commandLine.c_str(), GetLastError());
    return static_cast<DWORD>(-1);
  }
  DWORD code = STILL_ACTIVE;
  if (WaitForSingleObject(pi.hProcess, 120000) == WAIT_OBJECT_0)
    GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return code;
}

// A path in double quotes, as a command line needs it (built by appending: "\"" + path trips a
// false overlap warning of the compiler).
std::string Quoted(const std::string& path) {
  std::string quoted(1, '"');
  quoted.append(path).push_back('"');
  return quoted;
}

DWORD RunSetup() { return RunAndWait(Quoted(Env("VORLAN_SETUP")) + " /S"); }

// A value of the uninstall key ("" when the key or the value is missing); DWORDs as decimal.
std::string UninstallValue(const char* name) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kUninstallKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return "";
  char data[1024] = "";
  DWORD type = 0, size = sizeof data - 1;
  std::string value;
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size) ==
      ERROR_SUCCESS)
    value = type == REG_DWORD ? std::to_string(*reinterpret_cast<DWORD*>(data)) : data;
  RegCloseKey(key);
  return value;
}

std::string ShellFolder(int csidl) {
  char path[MAX_PATH] = "";
  SHGetFolderPathA(nullptr, csidl, nullptr, 0, path);
  return path;
}

// The installed program, started the way its shortcut starts it (in its own folder).
class InstalledVorlan {
 public:
  InstalledVorlan() {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    std::string cmd = Quoted(InstallFolder() + "VORLAN.EXE");
    started_ = CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                              InstallFolder().c_str(), &si, &pi_);
  }
  ~InstalledVorlan() {
    if (!started_) return;
    if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi_.hProcess, 1);
    CloseHandle(pi_.hThread);
    CloseHandle(pi_.hProcess);
  }
  HWND MainWindow() const {
    return started_ ? e2e::WaitWindow("Vorlan", pi_.dwProcessId, 30000) : nullptr;
  }
  // Esc leaves the program; returns its exit code.
  DWORD Quit(HWND main) const {
    e2e::PostCommand(main, IDCANCEL);
    DWORD code = STILL_ACTIVE;
    if (WaitForSingleObject(pi_.hProcess, 15000) == WAIT_OBJECT_0)
      GetExitCodeProcess(pi_.hProcess, &code);
    return code;
  }

 private:
  PROCESS_INFORMATION pi_{};
  bool started_ = false;
};

TEST(Installer, SilentSetupInstallsPerUserWithShortcutAndUninstallKey) {
  const std::string dir = InstallFolder();
  ASSERT_FALSE(Exists(dir + "VORLAN.EXE")) << "the prefix is not fresh";
  ASSERT_FALSE(ShippedBinaries().empty());
  ASSERT_EQ(RunSetup(), 0u);

  for (const std::string& name : ShippedBinaries()) EXPECT_TRUE(Exists(dir + name)) << name;
  for (const char* name : {"VORLAN_Country.txt", "Uninstall.exe"})
    EXPECT_TRUE(Exists(dir + name)) << name;
  EXPECT_FALSE(Exists(dir + "VORLAN.DAT")) << "the setup makes no song file";
  EXPECT_TRUE(Exists(ShellFolder(CSIDL_PROGRAMS) + "\\Vorlan.lnk"));
  EXPECT_FALSE(Exists(ShellFolder(CSIDL_DESKTOPDIRECTORY) + "\\Vorlan.lnk"))
      << "the desktop shortcut is made only when the user ticks it";

  EXPECT_EQ(UninstallValue("DisplayName"), "Vorlan");
  EXPECT_EQ(UninstallValue("DisplayVersion"), "1.0.0");
  EXPECT_EQ(UninstallValue("Publisher"), "Vorlan");
  EXPECT_EQ(UninstallValue("DisplayIcon"), dir + "VORLAN.EXE,0");
  EXPECT_EQ(UninstallValue("UninstallString"), Quoted(dir + "Uninstall.exe"));
  EXPECT_EQ(UninstallValue("InstallLocation") + "\\", dir);
  // Size in KB of what was installed: the stripped binaries are about a few MB together.
  const int sizeKb = atoi(UninstallValue("EstimatedSize").c_str());
  EXPECT_GT(sizeKb, 100);
  EXPECT_LT(sizeKb, 20000);
}

TEST(Installer, ShippedBinariesCarryTheirVersionResource) {
  for (const std::string& name : ShippedBinaries()) {
    SCOPED_TRACE(name);
    const std::string path = InstallFolder() + name;
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, info.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT len = 0;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &len));
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    auto text = [&](const char* key) {
      char* value = nullptr;
      std::string q = std::string("\\StringFileInfo\\040904E4\\") + key;
      return VerQueryValueA(info.data(), q.c_str(), reinterpret_cast<void**>(&value), &len) && value
                 ? std::string(value)
                 : std::string();
    };
    EXPECT_EQ(text("ProductName"), "Vorlan");
    EXPECT_EQ(text("ProductVersion"), "1.0.0.0");
    EXPECT_EQ(text("FileVersion"), "1.0.0.0");
    EXPECT_EQ(text("OriginalFilename"), name);
    EXPECT_NE(text("FileDescription").find("Vorlan"), std::string::npos);
    EXPECT_NE(text("LegalCopyright").find("Copyright"), std::string::npos);
  }
  // The program icon is the EXE's first icon, the one Explorer and the shortcut show.
  HICON icon = nullptr;
  EXPECT_EQ(ExtractIconExA((InstallFolder() + "VORLAN.EXE").c_str(), 0, &icon, nullptr, 1), 1u);
  if (icon) DestroyIcon(icon);
}

TEST(Installer, InstalledProgramRunsAndSetupAgainKeepsTheUsersFiles) {
  const std::string dir = InstallFolder();
  {
    InstalledVorlan vorlan;
    HWND main = vorlan.MainWindow();
    ASSERT_NE(main, nullptr) << "the installed VORLAN.EXE shows no main window";
    // While it runs, its lock file tells the setup to leave the folder alone.
    const std::string exeBefore = Contents(dir + "VORLAN.EXE");
    EXPECT_EQ(RunSetup(), 2u) << "setup over a running copy must refuse";
    EXPECT_EQ(Contents(dir + "VORLAN.EXE"), exeBefore);
    EXPECT_EQ(vorlan.Quit(main), 0u);
  }
  ASSERT_TRUE(Exists(dir + "VORLAN.DAT")) << "the program made its song file in its folder";
  ASSERT_TRUE(DeleteFileA((dir + "VORLAN.DAT").c_str()));
  ASSERT_TRUE(e2e::WriteSongFile(dir, {e2e::Song("Abba", "Waterloo", "Waterloo", "SEAAA7400001")}));
  ASSERT_TRUE(e2e::WriteSettings(dir, "se", "AAA", "Polar"));
  { std::ofstream(dir + "VORLAN.BAK", std::ios::binary) << "a backup the user made"; }
  const std::string dat = Contents(dir + "VORLAN.DAT"), ini = Contents(dir + "VORLAN.INI");
  // A stale lock file, left by a copy that was killed, must not stop the setup.
  { std::ofstream(dir + "NODE.LCK", std::ios::binary); }

  ASSERT_EQ(RunSetup(), 0u);
  EXPECT_EQ(Contents(dir + "VORLAN.DAT"), dat);
  EXPECT_EQ(Contents(dir + "VORLAN.INI"), ini);
  EXPECT_EQ(Contents(dir + "VORLAN.BAK"), "a backup the user made");
  auto songs = e2e::ReadSongFile(dir);
  ASSERT_EQ(songs.size(), 1u);
  EXPECT_EQ(e2e::Trimmed(songs[0], app::field::title), "Waterloo");

  // The reinstalled program opens the kept song file.
  InstalledVorlan vorlan;
  HWND main = vorlan.MainWindow();
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(e2e::WaitFor([&] { return e2e::ControlText(main, kIdArtist) == "Abba"; }, 10000))
      << e2e::ControlText(main, kIdArtist);
  EXPECT_EQ(vorlan.Quit(main), 0u);
}

TEST(Installer, SilentUninstallRemovesTheProgramAndKeepsTheUsersFiles) {
  const std::string dir = InstallFolder();
  const std::string quiet = UninstallValue("QuietUninstallString");
  ASSERT_EQ(quiet, Quoted(dir + "Uninstall.exe") + " /S");
  {
    // While the program runs the uninstaller refuses. "_?=" keeps it running in place, so
    // its exit code can be read.
    InstalledVorlan vorlan;
    HWND main = vorlan.MainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(RunAndWait(quiet + " _?=" + dir.substr(0, dir.size() - 1)), 2u);
    EXPECT_TRUE(Exists(dir + "VORLAN.EXE"));
    EXPECT_FALSE(UninstallValue("DisplayName").empty());
    EXPECT_EQ(vorlan.Quit(main), 0u);
  }
  // The uninstaller copies itself to the temporary folder and goes on from there, so the run
  // ends at once; the removal is done when the uninstall key is gone.
  ASSERT_EQ(RunAndWait(quiet), 0u);
  ASSERT_TRUE(e2e::WaitFor([] { return UninstallValue("DisplayName").empty(); }, 60000));
  ASSERT_TRUE(e2e::WaitFor([&] { return !Exists(dir + "Uninstall.exe"); }, 30000));

  for (const std::string& name : ShippedBinaries()) EXPECT_FALSE(Exists(dir + name)) << name;
  EXPECT_FALSE(Exists(dir + "VORLAN_Country.txt"));
  EXPECT_FALSE(Exists(ShellFolder(CSIDL_PROGRAMS) + "\\Vorlan.lnk"));
  for (const char* name : {"VORLAN.DAT", "VORLAN.INI", "VORLAN.BAK"})
    EXPECT_TRUE(Exists(dir + name)) << name << " is the user's and stays";
}

}  // namespace

// The drive and file lists and the backup window under Wine, in the test's own process: what
// the file list shows and how it notices change, the keys it turns into commands, the drive
// list's selection, and the window's lock on NODE.LCK.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "safe/backup_window/backup_window.h"
#include "safe/backup_window/drive_list.h"
#include "safe/backup_window/exe_folder.h"
#include "safe/backup_window/file_list.h"
#include "winui/modal_loop.h"

namespace safe {
namespace {

constexpr int kListId = 100;

// A visible top-level window that records the commands its children send it.
class Host {
 public:
  Host() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "SafeControlsHost";
    RegisterClassA(&wc);
    hwnd = CreateWindowExA(0, wc.lpszClassName, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400,
                           300, nullptr, nullptr, wc.hInstance, nullptr);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~Host() { DestroyWindow(hwnd); }

  HWND hwnd;
  std::vector<std::pair<int, int>> commands;  // id, notification

 private:
  static LRESULT CALLBACK Proc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND) {
      if (auto* host = reinterpret_cast<Host*>(GetWindowLongPtrA(w, GWLP_USERDATA)))
        host->commands.push_back({LOWORD(wParam), HIWORD(wParam)});
      return 0;
    }
    return DefWindowProcA(w, msg, wParam, lParam);
  }
};

std::vector<std::string> Items(HWND list) {
  std::vector<std::string> items;
  const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    char text[MAX_PATH] = "";
    SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    items.push_back(text);
  }
  return items;
}

class FileListTest : public testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    folder = std::string(temp) + "vorlan_file_list\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    CreateDirectoryA((folder + "VORLANDIR.BKP").c_str(), nullptr);
    for (const char* name : {"VORLAN02.BKP", "vorlan01.bkp", "VORLAN03.BKP", "OTHER.TXT"})
      Touch(name);
    SetFileAttributesA((folder + "VORLAN03.BKP").c_str(), FILE_ATTRIBUTE_HIDDEN);
  }
  void TearDown() override {
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((folder + "*").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
      do {
        const std::string path = folder + found.cFileName;
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path.c_str());
      } while (FindNextFileA(h, &found));
      FindClose(h);
    }
    RemoveDirectoryA((folder + "VORLANDIR.BKP").c_str());
    RemoveDirectoryA(folder.c_str());
  }
  void Touch(const char* name) {
    HANDLE h = CreateFileA((folder + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_ARCHIVE, nullptr);
    CloseHandle(h);
  }

  std::string folder;
  Host host;
};

TEST_F(FileListTest, ListsMatchingFilesSortedWithoutHiddenFilesOrFolders) {
  std::string pattern = "\\VORLAN*.BKP";  // a leading backslash, as the chooser passes it
  HWND list = CreateFileList(host.hwnd, kListId, 0, 0, 200, 100, 0, false, folder, pattern);
  ASSERT_TRUE(list);
  EXPECT_EQ(Items(list), (std::vector<std::string>{"vorlan01.bkp", "VORLAN02.BKP"}));

  std::string empty;
  HWND all = CreateFileList(host.hwnd, kListId + 1, 0, 0, 200, 100, 0, false, folder, empty);
  EXPECT_EQ(empty, "*.*") << "the empty pattern is written back";
  EXPECT_EQ(Items(all), (std::vector<std::string>{"OTHER.TXT", "vorlan01.bkp", "VORLAN02.BKP"}));
}

TEST_F(FileListTest, RefillsWhenAListedFileHasGone) {
  std::string pattern = "VORLAN*.BKP";
  HWND list = CreateFileList(host.hwnd, kListId, 0, 0, 200, 100, 0, false, folder, pattern);
  ASSERT_EQ(Items(list).size(), 2u);
  ASSERT_TRUE(DeleteFileA((folder + "vorlan01.bkp").c_str()));
  // The next repaint finds the file missing and the list refills itself.
  RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  winui::PumpMessages();
  EXPECT_EQ(Items(list), (std::vector<std::string>{"VORLAN02.BKP"}));
}

TEST_F(FileListTest, EnterSendsTheDoubleClickAndEscTheCancel) {
  std::string pattern = "VORLAN*.BKP";
  HWND list = CreateFileList(host.hwnd, kListId, 0, 0, 200, 100, 0, false, folder, pattern);
  ASSERT_TRUE(list);
  EXPECT_EQ(SendMessageA(list, WM_GETDLGCODE, 0, 0), DLGC_WANTALLKEYS);
  host.commands.clear();
  SendMessageA(list, WM_KEYDOWN, VK_RETURN, 0);
  SendMessageA(list, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(host.commands,
            (std::vector<std::pair<int, int>>{{kListId, LBN_DBLCLK}, {IDCANCEL, 0}}));
}

TEST(DriveList, SelectedDriveFindsTheDriveByItsLetter) {
  Host host;
  HWND combo = CreateDriveList(host.hwnd, 120, 0, 0, 150, 200, false, "c:\\somewhere");
  ASSERT_TRUE(combo);
  EXPECT_EQ(SelectedDrive(host.hwnd, 120), "C:\\");
  EXPECT_EQ(SelectedDrive(host.hwnd, 120, "z"), "Z:\\");
  // A letter no drive has leaves the selection where it was.
  EXPECT_EQ(SelectedDrive(host.hwnd, 120, "q"), "Z:\\");
  char text[MAX_PATH] = "";
  SendMessageA(combo, CB_GETLBTEXT, SendMessageA(combo, CB_GETCURSEL, 0, 0),
               reinterpret_cast<LPARAM>(text));
  EXPECT_EQ(text[0], 'Z');
}

// Runs the backup window on this thread while `drive` looks at it from another one, then
// closes it with its Close button.
void WithBackupWindow(int32_t restoreAllowed, const std::function<void(HWND)>& drive) {
  std::thread driver([&] {
    HWND window = nullptr;
    for (int i = 0; i < 3000 && !window; ++i) {
      window = FindWindowA(nullptr, "Backup / Restore Vorlan");
      if (!window) Sleep(10);
    }
    ASSERT_TRUE(window);
    // Wait until the window has drawn itself: its thread is then idle.
    SendMessageA(window, WM_NULL, 0, 0);
    drive(window);
    PostMessageA(GetDlgItem(window, IDOK), BM_CLICK, 0, 0);
  });
  RunBackupWindow(nullptr, restoreAllowed);
  driver.join();
}

std::string StatusText(HWND window) {
  char text[100] = "";
  GetWindowTextA(GetDlgItem(window, kBackupStatusId), text, sizeof text);
  return text;
}

TEST(BackupWindow, AnotherCopyHoldingTheLockLeavesOnlyClose) {
  const std::string lock = ExeFolder() + "NODE.LCK";
  HANDLE held = CreateFileA(lock.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  WithBackupWindow(1, [](HWND window) {
    EXPECT_EQ(StatusText(window), "Idle - Nodes Are Running!");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, kBackupButtonId)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, kRestoreButtonId)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window, IDOK)));
  });
  CloseHandle(held);
  EXPECT_NE(GetFileAttributesA(lock.c_str()), INVALID_FILE_ATTRIBUTES)
      << "closing deleted the other copy's lock file";
  DeleteFileA(lock.c_str());
}

TEST(BackupWindow, TakesAStaleLockAndLetsGoOfItOnClose) {
  const std::string lock = ExeFolder() + "NODE.LCK";
  CloseHandle(CreateFileA(lock.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  WithBackupWindow(0, [&](HWND window) {
    EXPECT_EQ(StatusText(window), "Idle");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window, kBackupButtonId)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, kRestoreButtonId))) << "called with 0";
    // The window holds the lock: nobody else can open it.
    HANDLE other = CreateFileA(lock.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                               OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(other, INVALID_HANDLE_VALUE);
    if (other != INVALID_HANDLE_VALUE) CloseHandle(other);
  });
  EXPECT_EQ(GetFileAttributesA(lock.c_str()), INVALID_FILE_ATTRIBUTES) << "the lock file stayed";
}

// Set on the thread that runs the window's loop, read by the thread that drives the window.
std::atomic<bool> secondReturned = false;

// A timer of the test's thread, dispatched by the window's own loop: once the window is up it
// calls BackupRest's window a second time, which must come back at once.
void CALLBACK CallAgain(HWND, UINT, UINT_PTR id, DWORD) {
  if (!FindWindowA(nullptr, "Backup / Restore Vorlan")) return;
  KillTimer(nullptr, id);
  RunBackupWindow(nullptr, 1);
  secondReturned = true;
}

TEST(BackupWindow, ASecondCallWhileOpenReturnsAtOnce) {
  secondReturned = false;
  SetTimer(nullptr, 0, 10, CallAgain);
  WithBackupWindow(1, [](HWND window) {
    for (int i = 0; i < 1000 && !secondReturned; ++i) Sleep(10);
    EXPECT_TRUE(secondReturned);
    EXPECT_EQ(FindWindowExA(nullptr, window, nullptr, "Backup / Restore Vorlan"), nullptr)
        << "a second window was opened";
  });
}

}  // namespace
}  // namespace safe

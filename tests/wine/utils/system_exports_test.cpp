// The system exports through the DLL, checked against what the running system (Wine here)
// reports through its own calls: version, processor vendor, priority class, free space, fonts,
// the user name, and the DLL's own version resource.
#include <cpuid.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/byte_string.h"
#include "utils/system_names.h"
#include "utils/utils_api.h"

namespace {

// Returns the DLL's byte string as std::string and frees it, so each export's result is released
// right after it is read.
std::string Take(BSTR text) { return vorlan::TakeBytes(text); }

// The DLL reports true as -1 and false as 0. The expected text comes from WinVerText applied to
// the same OsVersion that GetVersionExA filled, and the separate " Build N" search checks the
// build number without relying on that formatter.
TEST(Version, AgreesWithTheSystem) {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  ASSERT_TRUE(GetVersionExA(&info));
  EXPECT_EQ(IsWinNT(), info.dwPlatformId == VER_PLATFORM_WIN32_NT ? -1 : 0);
  EXPECT_EQ(IsWin95(), info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS ? -1 : 0);
  utils::OsVersion version{info.dwMajorVersion, info.dwMinorVersion, info.dwBuildNumber,
                           info.dwPlatformId, info.szCSDVersion};
  std::string text = Take(WinVer());
  EXPECT_EQ(text, utils::WinVerText(version));
  EXPECT_NE(text.find(" Build " + std::to_string(info.dwBuildNumber)), std::string::npos) << text;
  std::printf("WinVer: %s\n", text.c_str());
}

TEST(Processor, NamesThisMachinesProcessor) {
  unsigned eax, ebx, ecx, edx;
  // CPUID leaf 0 returns the 12-character vendor text in EBX, EDX, ECX order, which is why the
  // copies below go in that order; the zeroed 13th byte terminates it.
  ASSERT_TRUE(__get_cpuid(0, &eax, &ebx, &ecx, &edx));
  char vendor[13] = {};
  std::memcpy(vendor, &ebx, 4);
  std::memcpy(vendor + 4, &edx, 4);
  std::memcpy(vendor + 8, &ecx, 4);
  std::string name = Take(Processor());
  // For any vendor other than Intel the export must return the vendor text itself. For Intel the
  // name depends on leaf 1 EAX and leaf 2 EDX, so the test rebuilds it with the same
  // ProcessorName.
  if (std::strcmp(vendor, "GenuineIntel") != 0) {
    EXPECT_EQ(name, vendor);
  } else {
    unsigned leaf1 = 0, leaf2 = 0, unused;
    __get_cpuid(1, &leaf1, &unused, &unused, &unused);
    __get_cpuid(2, &unused, &unused, &unused, &leaf2);
    EXPECT_EQ(name, utils::ProcessorName({vendor, leaf1, leaf2}));
  }
  std::printf("Processor: %s\n", name.c_str());
}

// The test starts below normal priority so that CPUSpeed has to put back a class other than the
// default after its realtime measurement.
TEST(CPUSpeed, MeasuresAndRestoresThePriorityClass) {
  HANDLE self = GetCurrentProcess();
  ASSERT_TRUE(SetPriorityClass(self, BELOW_NORMAL_PRIORITY_CLASS));
  std::string mhz = Take(CPUSpeed());
  EXPECT_EQ(GetPriorityClass(self), static_cast<DWORD>(BELOW_NORMAL_PRIORITY_CLASS));
  // Normal priority is restored before the ASSERT below, which would otherwise leave the test with
  // the process still at low priority.
  SetPriorityClass(self, NORMAL_PRIORITY_CLASS);
  ASSERT_FALSE(mhz.empty());
  EXPECT_EQ(mhz.find_first_not_of("0123456789"), std::string::npos) << mhz;
  EXPECT_GT(std::stoll(mhz), 0) << mhz;
  std::printf("CPUSpeed: %s MHz\n", mhz.c_str());
}

// Free bytes the system reports for a root, for comparison.
long double SystemFree(const char* root) {
  // Only the bytes available to this caller are compared, not the total free space.
  ULARGE_INTEGER available{}, total{}, totalFree{};
  EXPECT_TRUE(GetDiskFreeSpaceExA(root, &available, &total, &totalFree)) << root;
  return static_cast<long double>(available.QuadPart);
}

TEST(DiskFreeEx, NamesTheSameDriveInEveryForm) {
  // Other processes write to the disk meanwhile; a few megabytes of drift are normal.
  constexpr long double kTolerance = 64.0L * 1024 * 1024;
  // A bare letter and a full root must name the same drive. The tolerance is 64 MiB, that is
  // 67108864 bytes.
  long double byLetter = DiskFreeEx(vorlan::NewByteString("c"));
  long double byRoot = DiskFreeEx(vorlan::NewByteString("C:\\"));
  EXPECT_GT(byLetter, 0.0L);
  EXPECT_NEAR(static_cast<double>(byLetter), static_cast<double>(byRoot),
              static_cast<double>(kTolerance));
  EXPECT_NEAR(static_cast<double>(byLetter), static_cast<double>(SystemFree("C:\\")),
              static_cast<double>(kTolerance));
  // A round trip through unsigned long long leaves the value unchanged only when it has no
  // fractional part.
  EXPECT_EQ(byLetter, static_cast<long double>(static_cast<unsigned long long>(byLetter)))
      << "a whole number";

  char current[MAX_PATH];
  // A length above 2 guarantees the first three characters, for example "C:\", can form the root
  // of the current drive.
  ASSERT_GT(GetCurrentDirectoryA(sizeof current, current), 2u);
  std::string root(current, 3);
  long double byDigit = DiskFreeEx(vorlan::NewByteString("1"));
  EXPECT_NEAR(static_cast<double>(byDigit), static_cast<double>(SystemFree(root.c_str())),
              static_cast<double>(kTolerance))
      << "a non-letter names the current directory's drive " << root;
  // An empty text must pick the same drive as a non-letter.
  EXPECT_EQ(DiskFreeEx(vorlan::NewByteString("")), DiskFreeEx(vorlan::NewByteString("1")));
}

TEST(MakeFontEx, BuildsTheRequestedFont) {
  HDC screen = GetDC(nullptr);
  int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);

  // The expected height converts points to pixels at the screen's dpi, negated. For example, 13 pt
  // at 96 dpi gives 13*96/72 = 17 (truncated), so -17. The last three arguments drive italic,
  // underline and strike-out, and the checks show that -1 and 1 both switch a flag on.
  HFONT font = MakeFontEx(vorlan::NewByteString("Arial"), 13, FW_BOLD, -1, 0, 1);
  ASSERT_NE(font, nullptr);
  LOGFONTA lf{};
  ASSERT_EQ(GetObjectA(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
  DeleteObject(font);
  EXPECT_EQ(lf.lfHeight, -(13 * dpi / 72));
  EXPECT_EQ(lf.lfWidth, 0);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_NE(lf.lfItalic, 0);
  EXPECT_EQ(lf.lfUnderline, 0);
  EXPECT_NE(lf.lfStrikeOut, 0);
  EXPECT_EQ(lf.lfOutPrecision, OUT_TT_PRECIS);
  EXPECT_STREQ(lf.lfFaceName, "Arial");
  EXPECT_EQ(lf.lfCharSet, ANSI_CHARSET);
}

// An unknown face must fall back to charset 0, which is ANSI_CHARSET.
TEST(MakeFontEx, TakesTheCharacterSetOfTheNamedFamily) {
  const std::pair<const char*, BYTE> cases[] = {
      {"Marlett", SYMBOL_CHARSET},  // a symbol font installed in the prefix
      {"No Such Face Here", 0},
  };
  for (auto [face, charset] : cases) {
    HFONT font = MakeFontEx(vorlan::NewByteString(face), 8, FW_NORMAL, 0, 0, 0);
    ASSERT_NE(font, nullptr) << face;
    LOGFONTA lf{};
    GetObjectA(font, sizeof lf, &lf);
    DeleteObject(font);
    EXPECT_EQ(lf.lfCharSet, charset) << face;
  }
}

TEST(NetUserName, IsTheLoggedOnUser) {
  char user[257] = {};
  // length is in and out: it gives the buffer size and receives the length written.
  DWORD length = sizeof user;
  ASSERT_TRUE(GetUserNameA(user, &length));
  EXPECT_EQ(Take(NetUserName()), user);
}

TEST(VersionResource, IsOneZeroZeroZero) {
  char dll[MAX_PATH];
  // The test process has UTILS.DLL loaded under that name, so its own file's version resource is
  // read.
  ASSERT_NE(GetModuleFileNameA(GetModuleHandleA("UTILS.DLL"), dll, sizeof dll), 0u);
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeA(dll, &handle);
  ASSERT_GT(size, 0u);
  std::string block(size, '\0');
  ASSERT_TRUE(GetFileVersionInfoA(dll, 0, size, block.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixedSize = 0;
  // The query "\\" returns the root VS_FIXEDFILEINFO block.
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &fixedSize));
  // The high word of MS is the major version and the low word is the minor version; LS holds build
  // and revision, giving 1.0.0.0.
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0u);
}

}  // namespace

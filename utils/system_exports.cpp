// The system exports of UTILS.DLL about Windows itself: platform and version, the network user
// name, a font maker and the free space of a drive.
#include <cstring>
#include <string>

#include "common/byte_string.h"
#include "utils/system_names.h"
#include "utils/utils_api.h"

namespace {

bool ReadVersion(utils::OsVersion* version) {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;  // the 148-byte record every Windows understands
  if (!GetVersionExA(&info)) return false;
  version->major = info.dwMajorVersion;
  version->minor = info.dwMinorVersion;
  version->build = info.dwBuildNumber;
  version->platform = info.dwPlatformId;
  version->servicePack =
      std::string(info.szCSDVersion, strnlen(info.szCSDVersion, sizeof info.szCSDVersion));
  return true;
}

bool PlatformIs(uint32_t platform) {
  utils::OsVersion version;
  return ReadVersion(&version) && version.platform == platform;
}

// Font enumeration callback: keeps the character set of the first family and stops.
int CALLBACK TakeFirstCharset(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM charset) {
  *reinterpret_cast<BYTE*>(charset) = font->lfCharSet;
  return 0;
}

// The root folder ("X:\") a drive text names: its first letter, or else the current
// directory's first three characters.
std::string DriveRoot(const std::string& drive) {
  char letter = drive.empty() ? '\0' : drive[0];
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter >= 'A' && letter <= 'Z') return std::string(1, letter) + ":\\";
  char current[MAX_PATH + 1] = {};
  DWORD length = GetCurrentDirectoryA(sizeof current, current);
  if (length == 0 || length > MAX_PATH) return std::string();
  return std::string(current, length < 3 ? length : 3);
}

// Free bytes available to the caller from GetDiskFreeSpaceExA, looked up at run time because
// the first Windows 95 releases lack it; 0 when missing or failing.
ULONGLONG FreeBytesEx(const std::string& root) {
  using DiskFreeSpaceEx = BOOL(WINAPI*)(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);
  HMODULE kernel = LoadLibraryA("KERNEL32.DLL");
  if (kernel == nullptr) return 0;
  ULONGLONG result = 0;
  auto query = reinterpret_cast<DiskFreeSpaceEx>(
      reinterpret_cast<void*>(GetProcAddress(kernel, "GetDiskFreeSpaceExA")));
  ULARGE_INTEGER available, total, totalFree;
  if (query != nullptr && query(root.c_str(), &available, &total, &totalFree)) {
    result = available.QuadPart;
  }
  FreeLibrary(kernel);
  return result;
}

}  // namespace

extern "C" {

int WINAPI IsWin95(void) { return PlatformIs(utils::kPlatformWin95) ? -1 : 0; }

int WINAPI IsWinNT(void) { return PlatformIs(utils::kPlatformNT) ? -1 : 0; }

BSTR WINAPI WinVer(void) {
  utils::OsVersion version;
  return vorlan::NewByteString(ReadVersion(&version) ? utils::WinVerText(version) : std::string());
}

BSTR WINAPI NetUserName(void) {
  char name[257] = {};
  DWORD length = sizeof name;
  if (WNetGetUserA(nullptr, name, &length) != NO_ERROR) return vorlan::NewByteString("");
  return vorlan::NewByteString(std::string_view(name, strnlen(name, 256)));
}

HFONT WINAPI MakeFontEx(BSTR face, int points, int weight, int italic, int underline,
                        int strikeOut) {
  std::string faceName = vorlan::TakeBytes(face);
  HDC screen = GetDC(nullptr);
  int pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
  LOGFONTA wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  strncpy(wanted.lfFaceName, faceName.c_str(), LF_FACESIZE - 1);
  BYTE charset = 0;
  EnumFontFamiliesExA(screen, &wanted, TakeFirstCharset, reinterpret_cast<LPARAM>(&charset), 0);
  ReleaseDC(nullptr, screen);
  auto height = static_cast<int>(-(static_cast<long long>(points) * pixelsPerInch / 72));
  return CreateFontA(height, 0, 0, 0, weight, static_cast<DWORD>(italic),
                     static_cast<DWORD>(underline), static_cast<DWORD>(strikeOut), charset,
                     OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                     faceName.c_str());
}

long double WINAPI DiskFreeEx(BSTR drive) {
  std::string root = DriveRoot(vorlan::TakeBytes(drive));
  if (root.empty()) return 0;
  ULONGLONG freeBytes = FreeBytesEx(root);
  if (freeBytes != 0) return static_cast<long double>(freeBytes);
  DWORD sectorsPerCluster, bytesPerSector, freeClusters, totalClusters;
  if (GetDiskFreeSpaceA(root.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters,
                        &totalClusters)) {
    return static_cast<long double>(ULONGLONG{sectorsPerCluster} * bytesPerSector * freeClusters);
  }
  return 0;
}

}  // extern "C"

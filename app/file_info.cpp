// VersionText and FileTimeText: the version resource and the last-write time of a file.
#include "app/file_info.h"

#include <windows.h>

#include <vector>

#include "app/core/file_time_format.h"
#include "app/core/version_format.h"

std::string VersionText(const std::string& fileName) {
  std::string file = fileName;
  if (file.empty()) {
    char path[MAX_PATH] = "";
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    file.assign(path, n < MAX_PATH ? n : MAX_PATH);
  }
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeA(file.c_str(), &ignored);
  if (size == 0) return app::kNoVersionText;
  std::vector<char> block(size);
  if (!GetFileVersionInfoA(file.c_str(), 0, size, block.data())) return app::kNoVersionText;
  VS_FIXEDFILEINFO* info = nullptr;
  UINT infoSize = 0;
  if (!VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&info), &infoSize) || !info ||
      infoSize < sizeof(VS_FIXEDFILEINFO)) {
    return app::kNoVersionText;
  }
  return app::FormatVersionText(HIWORD(info->dwFileVersionMS), LOWORD(info->dwFileVersionMS),
                                HIWORD(info->dwFileVersionLS), LOWORD(info->dwFileVersionLS));
}

std::string FileTimeText(const std::string& path) {
  // The attributes come from the folder entry, so no open of the file is needed: the song
  // file is held open by the record manager for the whole run.
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) {
    return app::kFileTimeError;
  }
  // Local time as it was on that date, daylight saving included.
  SYSTEMTIME utc, local;
  if (!FileTimeToSystemTime(&data.ftLastWriteTime, &utc) ||
      !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
    return app::kFileTimeError;
  }
  return app::FormatFileTime(local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute);
}

// The settings file VORLAN.INI of a program folder, read and written from the end-to-end
// cases with the same private-profile functions the program uses, and the current year as the
// program composes it into codes.
#pragma once
#include <windows.h>

#include <cstdio>
#include <string>

namespace e2e {

// The value a key does not have: distinguishes a missing key from an empty one.
inline constexpr char kNoValue[] = "<missing>";

inline std::string IniValue(const std::string& folder, const char* key) {
  char value[512] = "";
  GetPrivateProfileStringA("Settings", key, kNoValue, value, sizeof value,
                           (folder + "VORLAN.INI").c_str());
  return value;
}

// Writes the three keys the program reads.
inline bool WriteSettings(const std::string& folder, const std::string& country,
                          const std::string& isrcCode, const std::string& recordLabel) {
  const std::string file = folder + "VORLAN.INI";
  return WritePrivateProfileStringA("Settings", "Country", country.c_str(), file.c_str()) &&
         WritePrivateProfileStringA("Settings", "ISRC_Code", isrcCode.c_str(), file.c_str()) &&
         WritePrivateProfileStringA("Settings", "RecordLabel", recordLabel.c_str(), file.c_str());
}

// The last two digits of the current local year ("05" in 2005).
inline std::string TwoDigitYear() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  char yy[8];
  snprintf(yy, sizeof yy, "%02d", now.wYear % 100);
  return yy;
}

}  // namespace e2e

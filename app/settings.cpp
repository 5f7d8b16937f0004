// ReadLabelSettings / WriteLabelSettings through the system's private-profile functions.
#include "app/settings.h"

#include <windows.h>

#include "app/program_folder.h"

namespace {

constexpr char kSection[] = "Settings";
constexpr char kCountryKey[] = "Country";
constexpr char kIsrcCodeKey[] = "ISRC_Code";
constexpr char kRecordLabelKey[] = "RecordLabel";

// Buffer sizes with the terminator: 259 characters for the texts, 3 for the registrant code.
constexpr DWORD kTextBuffer = 260;
constexpr DWORD kCodeBuffer = 4;

std::string ReadKey(const std::string& file, const char* key, const char* fallback,
                    DWORD bufferSize) {
  std::string value(bufferSize, '\0');
  DWORD n =
      GetPrivateProfileStringA(kSection, key, fallback, value.data(), bufferSize, file.c_str());
  value.resize(n);
  return value;
}

bool WriteKey(const std::string& file, const char* key, const std::string& value) {
  return WritePrivateProfileStringA(kSection, key, value.c_str(), file.c_str()) != FALSE;
}

}  // namespace

std::string SettingsFilePath() { return ProgramFile("VORLAN.INI"); }

LabelSettings ReadLabelSettings(const char* countryDefault) {
  const std::string file = SettingsFilePath();
  LabelSettings s;
  s.country = ReadKey(file, kCountryKey, countryDefault, kTextBuffer);
  s.isrcCode = ReadKey(file, kIsrcCodeKey, "", kCodeBuffer);
  s.recordLabel = ReadKey(file, kRecordLabelKey, "", kTextBuffer);
  return s;
}

bool WriteLabelSettings(const LabelSettings& settings) {
  const std::string file = SettingsFilePath();
  return WriteKey(file, kCountryKey, settings.country) &&
         WriteKey(file, kIsrcCodeKey, settings.isrcCode) &&
         WriteKey(file, kRecordLabelKey, settings.recordLabel);
}

// ReadLabelSettings / WriteLabelSettings: the system's private-profile functions for the INI,
// the song store for a catalogue that keeps the settings itself.
#include "app/settings.h"

#include <windows.h>

#include <optional>

#include "app/app_state.h"
#include "app/program_folder.h"
#include "app/song_home.h"
#include "recman/recman_status.h"

namespace {

constexpr char kSection[] = "Settings";

// Buffer sizes with the terminator: 259 characters for the texts, 3 for the registrant code.
constexpr DWORD kTextBuffer = app::kMaxLabelText + 1;
constexpr DWORD kCodeBuffer = app::kMaxIsrcCode + 1;

// What the server last answered, for a moment it cannot answer.
std::optional<LabelSettings> lastShared;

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

LabelSettings ReadIni(const char* countryDefault) {
  const std::string file = SettingsFilePath();
  LabelSettings s;
  s.country = ReadKey(file, app::kCountryKey, countryDefault, kTextBuffer);
  s.isrcCode = ReadKey(file, app::kIsrcCodeKey, "", kCodeBuffer);
  s.recordLabel = ReadKey(file, app::kRecordLabelKey, "", kTextBuffer);
  return s;
}

// The keys the INI holds (a missing key is not brought to a shared catalogue).
store::SongStore::SettingList IniValuesPresent() {
  const std::string file = SettingsFilePath();
  constexpr char kMissing[] = "\x01";
  store::SongStore::SettingList present;
  for (auto [key, size] : {std::pair{app::kCountryKey, kTextBuffer},
                           std::pair{app::kIsrcCodeKey, kCodeBuffer},
                           std::pair{app::kRecordLabelKey, kTextBuffer}}) {
    std::string value = ReadKey(file, key, kMissing, size);
    if (value != kMissing) present.emplace_back(key, std::move(value));
  }
  return present;
}

}  // namespace

std::string SettingsFilePath() { return ProgramFile("VORLAN.INI"); }

LabelSettings ReadLabelSettings(const char* countryDefault) {
  if (songStore) {
    LabelSettings shared;
    const auto seed = IniValuesPresent();
    int32_t s = app::ReadSharedLabelSettings(*songStore, seed, countryDefault, &shared);
    // A connection found lost is made again by the next call.
    if (s != 0 && s != rm::kBadOperation)
      s = app::ReadSharedLabelSettings(*songStore, seed, countryDefault, &shared);
    if (s == 0) {
      lastShared = shared;
      return shared;
    }
    if (s != rm::kBadOperation && lastShared) return *lastShared;
  }
  return ReadIni(countryDefault);
}

bool WriteLabelSettings(const LabelSettings& settings, std::string* problem) {
  if (songStore) {
    const int32_t s = app::WriteSharedLabelSettings(*songStore, settings);
    if (s == 0) {
      lastShared = settings;
      return true;
    }
    if (s != rm::kBadOperation) {
      *problem = WithStoreReason(
          "The label's settings could not be saved on the server, they were not saved!", s);
      return false;
    }
  }
  const std::string file = SettingsFilePath();
  if (WriteKey(file, app::kCountryKey, settings.country) &&
      WriteKey(file, app::kIsrcCodeKey, settings.isrcCode) &&
      WriteKey(file, app::kRecordLabelKey, settings.recordLabel))
    return true;
  *problem = "The settings could not be written to VORLAN.INI, they were not saved!";
  return false;
}

// The label's settings in the program folder's VORLAN.INI, section Settings: the country, the
// three-character ISRC registrant code and the label name. Read afresh wherever a value is
// needed; written only by the Setup dialog.
#pragma once

#include <string>

// Program folder + "VORLAN.INI".
std::string SettingsFilePath();

struct LabelSettings {
  std::string country;      // key Country: a country-list entry, its first two letters the code
  std::string isrcCode;     // key ISRC_Code: at most 3 characters arrive (read with 4 bytes)
  std::string recordLabel;  // key RecordLabel: at most 259 characters
};

// The Country value the Setup dialog shows when none is stored (two spaces) and the one code
// assignment falls back to (one space).
inline constexpr char kSetupCountryDefault[] = "us  United States";
inline constexpr char kAssignCountryDefault[] = "us United States";

// Reads the three keys; a missing file or key gives `countryDefault` for Country and empty
// texts for the other two.
LabelSettings ReadLabelSettings(const char* countryDefault);

// Writes Country, ISRC_Code and RecordLabel in that order. Returns false as soon as one write
// fails (the file could not be made or written); the keys before it may have been written.
bool WriteLabelSettings(const LabelSettings& settings);

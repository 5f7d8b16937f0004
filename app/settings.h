// The label's settings (app/core/label_settings.h): on the song file in the program folder's
// VORLAN.INI, section Settings; on a server catalogue with the songs, shared by everybody who
// works on it (the first program to connect brings its INI's values). Read afresh wherever a
// value is needed; written only by the Setup dialog.
#pragma once

#include <string>

#include "app/core/label_settings.h"

// Program folder + "VORLAN.INI".
std::string SettingsFilePath();

// The Country value the Setup dialog shows when none is stored (two spaces) and the one code
// assignment falls back to (one space).
inline constexpr char kSetupCountryDefault[] = "us  United States";
inline constexpr char kAssignCountryDefault[] = "us United States";

// Reads the three settings from where the open songs keep them; a missing value gives
// `countryDefault` for Country and empty texts for the other two. A server that cannot answer
// gives the values it last gave, else the INI's.
LabelSettings ReadLabelSettings(const char* countryDefault);

// Writes Country, ISRC_Code and RecordLabel where the open songs keep them. Returns false as
// soon as one write fails, with the message to show in *problem (on the song file the keys
// before it may have been written; the server takes all three or none).
bool WriteLabelSettings(const LabelSettings& settings, std::string* problem);

// The label's settings: what describes the catalogue (country, registrant code, record label)
// rather than one person's desk. On the song file they live in the program folder's VORLAN.INI
// (app/settings); a home several people share keeps them with the songs, by the same names as
// the INI's keys, so everybody issues codes with the same registrant. Portable.
#pragma once

#include <cstdint>
#include <string>

#include "store/song_store.h"

struct LabelSettings {
  std::string country;      // key Country: a country-list entry, its first two letters the code
  std::string isrcCode;     // key ISRC_Code: at most 3 characters
  std::string recordLabel;  // key RecordLabel: at most 259 characters
};

namespace app {

inline constexpr char kCountryKey[] = "Country";
inline constexpr char kIsrcCodeKey[] = "ISRC_Code";
inline constexpr char kRecordLabelKey[] = "RecordLabel";
inline constexpr size_t kMaxIsrcCode = 3;
inline constexpr size_t kMaxLabelText = 259;

// The label's settings the store keeps for everybody. A catalogue that keeps none yet first
// takes `seed` (this computer's own values, only those it has), once: whoever brings settings
// first sets them for all. A name the store lacks reads as `countryDefault` for Country and
// empty for the others; values are cut to what the INI would give. Returns 0 with *out, the
// store's kBadOperation when it keeps no settings (the song file: the INI is the place), or
// the failed status.
int32_t ReadSharedLabelSettings(store::SongStore& songs, const store::SongStore::SettingList& seed,
                                const char* countryDefault, LabelSettings* out);

// Stores the three values in the store for everybody; 0, kBadOperation or the failed status.
int32_t WriteSharedLabelSettings(store::SongStore& songs, const LabelSettings& values);

}  // namespace app

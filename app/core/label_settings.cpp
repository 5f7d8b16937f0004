// The label's settings kept by a shared home: read (seeded once from this computer's values)
// and written by name.
#include "app/core/label_settings.h"

#include "recman/recman_status.h"

namespace app {

int32_t ReadSharedLabelSettings(store::SongStore& songs, const store::SongStore::SettingList& seed,
                                const char* countryDefault, LabelSettings* out) {
  store::SongStore::SettingList values;
  int32_t s = songs.ReadSharedSettings(&values);
  // Seeds only when the read worked and the store keeps nothing yet; the re-read then fills
  // `values` from what the store holds after the write, not from `seed` itself.
  if (s == 0 && values.empty() && !seed.empty()) {
    s = songs.WriteSharedSettings(seed, true);
    if (s == 0) s = songs.ReadSharedSettings(&values);
  }
  // A failure of the first read, the seeding write or the re-read returns here with *out
  // untouched.
  if (s) return s;
  *out = LabelSettings{countryDefault, "", ""};
  // Other names are ignored, and a name met twice keeps its later value.
  for (const auto& [name, value] : values) {
    if (name == kCountryKey) out->country = value.substr(0, kMaxLabelText);
    if (name == kIsrcCodeKey) out->isrcCode = value.substr(0, kMaxIsrcCode);
    if (name == kRecordLabelKey) out->recordLabel = value.substr(0, kMaxLabelText);
  }
  return 0;
}

int32_t WriteSharedLabelSettings(store::SongStore& songs, const LabelSettings& values) {
  return songs.WriteSharedSettings({{kCountryKey, values.country},
                                    {kIsrcCodeKey, values.isrcCode},
                                    {kRecordLabelKey, values.recordLabel}},
                                   false);
}

}  // namespace app

// The next ISRC code for the label: find the latest code already issued under the label's
// registrant by walking key 4 (the ISRC key) of the song file downward, then count on from it in
// the current year. Two ways of finding it give the same record: the plain walk (Last, then
// Previous until a code of the registrant appears) and a seeking form that jumps over whole runs
// of other registrants with Get Less Than, a few reads per country prefix instead of one read per
// song. Also the setup dialog's sample code and the checks on the settings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// A read-only cursor on the song file's ISRC key. Each read yields the 12 stored bytes of the
// record's `isrc` field; a read that fails or finds no record returns false.
class IsrcKeyWalk {
 public:
  virtual ~IsrcKeyWalk() = default;
  // Get Last: Returns true with the isrc of the record with the highest key.
  virtual bool Last(std::string& isrc) = 0;
  // Get Previous: Returns true with the isrc of the record before the one last read.
  virtual bool Previous(std::string& isrc) = 0;
  // Get Less Than: Returns true with the isrc of the last record whose key is below the 12-byte
  // `key`, compared in the key order below; that record becomes the one last read.
  virtual bool LessThan(const std::string& key, std::string& isrc) = 0;
  // The key order: keys compare as the strings of their bytes' weights, byte by byte, so two bytes
  // of equal weight are the same letter to the key. Requires Weight(UpperAnsi(b)) == Weight(b).
  virtual uint8_t Weight(uint8_t byte) const = 0;
};

// Returns `text` upper-cased in code page 1252 (a-z and the accented small letters).
std::string UpperAnsi(std::string_view text);

// Returns true when characters 3 to 5 of `isrc`, upper-cased, equal `registrant` upper-cased.
bool IsOfRegistrant(std::string_view isrc, std::string_view registrant);

// The plain walk: Returns the first isrc, going down key 4 from the top, that IsOfRegistrant;
// nothing when the walk ends (or a read fails) without one. One read per record passed.
std::optional<std::string> FindLatestCodeByWalk(IsrcKeyWalk& walk, std::string_view registrant);

// The seeking form: Returns exactly what FindLatestCodeByWalk returns, with a few reads per
// country prefix present in the file (plus one per record whose registrant differs from the
// wanted one only by accents). Returns nothing when `registrant` is not 3 characters long.
std::optional<std::string> FindLatestCode(IsrcKeyWalk& walk, std::string_view registrant);

struct NextIsrc {
  enum class Outcome {
    kCode,               // `code` is the new code
    kDesignationsUsedUp  // designation 99999 of this registrant and year is already issued
  };
  Outcome outcome = Outcome::kCode;
  std::string code;  // displayed form, e.g. "US-ABC-05-00042"
};

// Returns the code that follows `latest` (the isrc FindLatestCode found, or nothing): country
// (first two characters of `country`, upper-cased), registrant (upper-cased) and the two-digit
// year of `todayText` (MM-DD-YYYY); the designation is latest's + 1 when latest's year is this
// year, 00001 otherwise (also without a latest code). Returns kDesignationsUsedUp, with no code,
// when the designation would need a sixth digit.
NextIsrc ComposeNextIsrc(std::string_view country, std::string_view registrant,
                         std::string_view todayText, const std::optional<std::string>& latest);

// FindLatestCode, then ComposeNextIsrc.
NextIsrc NextIsrcCode(IsrcKeyWalk& walk, std::string_view country, std::string_view registrant,
                      std::string_view todayText);

// Returns true when the settings allow assigning codes: the registrant code has exactly 3
// characters and the label name is not empty.
bool CanAssignIsrc(std::string_view registrant, std::string_view recordLabel);

// The setup dialog's sample: the country entry's first two characters upper-cased ("US" unless
// there are exactly two), "-", the ID box text as typed ("???" unless it has exactly 3
// characters), "-", the two-digit year of `todayText`, "-00001".
std::string SampleIsrc(std::string_view countryEntry, std::string_view idText,
                       std::string_view todayText);

}  // namespace app

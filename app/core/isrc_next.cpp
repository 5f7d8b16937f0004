// Finding the latest code of a registrant on the ISRC key, and composing the next one.
#include "app/core/isrc_next.h"

#include <array>
#include <cstdlib>

#include "utils/leading_number.h"

namespace app {
namespace {

constexpr size_t kCountryLength = 2;
constexpr size_t kPrefixLength = 5;  // country + registrant
constexpr int32_t kLastDesignation = 99999;

uint8_t UpperByte(uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 0x20);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<uint8_t>(c - 0x20);
  switch (c) {
    case 0x9A: return 0x8A;  // s caron
    case 0x9C: return 0x8C;  // oe
    case 0x9E: return 0x8E;  // z caron
    case 0xFF: return 0x9F;  // y diaeresis
    default: return c;
  }
}

// The key order of a walk in a form the seeks can use: the weight of each byte, the byte that
// stands for each weight in a seek key, and the weights that occur, in order.
class KeyOrder {
 public:
  explicit KeyOrder(const IsrcKeyWalk& walk) {
    for (int b = 0; b < 256; ++b) {
      weight_[b] = walk.Weight(static_cast<uint8_t>(b));
      used_[weight_[b]] = true;
    }
    // A weight is spelled by the byte that is its own weight, else by the smallest byte of it.
    for (int b = 255; b >= 0; --b) spelling_[weight_[b]] = static_cast<uint8_t>(b);
    for (int w = 0; w < 256; ++w)
      if (weight_[w] == w) spelling_[w] = static_cast<uint8_t>(w);
  }

  std::string Weights(std::string_view s) const {
    std::string w;
    for (char c : s) w += static_cast<char>(weight_[static_cast<uint8_t>(c)]);
    return w;
  }

  // A key whose weights are `weights` followed by the lowest weight up to 12 bytes.
  std::string SeekKey(const std::string& weights) const {
    std::string key;
    for (char w : weights) key += static_cast<char>(spelling_[static_cast<uint8_t>(w)]);
    key.resize(12, static_cast<char>(spelling_[Lowest()]));
    return key;
  }

  // The smallest weight string of the same length above `weights`, made of weights that occur;
  // nothing when there is none.
  std::optional<std::string> Above(std::string weights) const {
    for (size_t i = weights.size(); i-- > 0;) {
      for (int w = static_cast<uint8_t>(weights[i]) + 1; w < 256; ++w) {
        if (!used_[w]) continue;
        weights[i] = static_cast<char>(w);
        for (size_t j = i + 1; j < weights.size(); ++j) weights[j] = static_cast<char>(Lowest());
        return weights;
      }
    }
    return std::nullopt;
  }

 private:
  uint8_t Lowest() const {
    for (int w = 0; w < 256; ++w)
      if (used_[w]) return static_cast<uint8_t>(w);
    return 0;
  }

  std::array<uint8_t, 256> weight_{};
  std::array<uint8_t, 256> spelling_{};
  std::array<bool, 256> used_{};
};

std::string YearDigits(std::string_view todayText) {
  return std::string(todayText.size() >= 2 ? todayText.substr(todayText.size() - 2) : todayText);
}

std::string Designation(int32_t n) {
  std::string digits = std::to_string(std::abs(n));
  if (digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
  return n < 0 ? "-" + digits : digits;
}

}  // namespace

std::string UpperAnsi(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(UpperByte(static_cast<uint8_t>(c)));
  return out;
}

bool IsOfRegistrant(std::string_view isrc, std::string_view registrant) {
  return UpperAnsi(isrc.substr(std::min(isrc.size(), kCountryLength), 3)) == UpperAnsi(registrant);
}

std::optional<std::string> FindLatestCodeByWalk(IsrcKeyWalk& walk, std::string_view registrant) {
  std::string isrc;
  for (bool ok = walk.Last(isrc); ok; ok = walk.Previous(isrc))
    if (IsOfRegistrant(isrc, registrant)) return isrc;
  return std::nullopt;
}

// Going down the key, the codes of one country prefix come as one run, and within it the codes of
// the wanted registrant sit together (their weights are equal, since upper-casing keeps a byte's
// weight). So at a code of another registrant: if it sorts above the wanted one, jump to the last
// key at or below country + registrant; if below, nothing of this country can match, so jump below
// the country. Only a registrant of the wanted weights but other letters (accents) is stepped over
// one by one.
std::optional<std::string> FindLatestCode(IsrcKeyWalk& walk, std::string_view registrant) {
  if (registrant.size() != 3) return std::nullopt;  // no code can match
  const KeyOrder order(walk);
  const std::string wanted = order.Weights(registrant);
  std::string isrc;
  bool ok = walk.Last(isrc);
  while (ok) {
    if (IsOfRegistrant(isrc, registrant)) return isrc;
    const std::string country = order.Weights(isrc.substr(0, kCountryLength));
    const std::string found = order.Weights(isrc.substr(kCountryLength, 3));
    if (found > wanted) {
      // `wanted` is not the highest weight string, so a bound above it exists within the country.
      ok = walk.LessThan(order.SeekKey(*order.Above(country + wanted)), isrc);
    } else if (found < wanted) {
      ok = walk.LessThan(order.SeekKey(country), isrc);
    } else {
      ok = walk.Previous(isrc);
    }
  }
  return std::nullopt;
}

NextIsrc ComposeNextIsrc(std::string_view country, std::string_view registrant,
                         std::string_view todayText, const std::optional<std::string>& latest) {
  const std::string year = YearDigits(todayText);
  std::string designation = "00001";
  if (latest && latest->size() >= 7) {
    const int32_t codeYear = utils::LeadingNumber(latest->substr(kPrefixLength, 2));
    if (codeYear == utils::LeadingNumber(year)) {
      const int32_t last = utils::LeadingNumber(latest->substr(kPrefixLength + 2, 5));
      if (last >= kLastDesignation) return {NextIsrc::Outcome::kDesignationsUsedUp, ""};
      designation = Designation(last + 1);
    }
  }
  NextIsrc next;
  next.code = UpperAnsi(country.substr(0, kCountryLength)) + "-" + UpperAnsi(registrant) + "-" +
              year + "-" + designation;
  return next;
}

NextIsrc NextIsrcCode(IsrcKeyWalk& walk, std::string_view country, std::string_view registrant,
                      std::string_view todayText) {
  return ComposeNextIsrc(country, registrant, todayText, FindLatestCode(walk, registrant));
}

bool CanAssignIsrc(std::string_view registrant, std::string_view recordLabel) {
  return registrant.size() == 3 && !recordLabel.empty();
}

std::string SampleIsrc(std::string_view countryEntry, std::string_view idText,
                       std::string_view todayText) {
  std::string country = UpperAnsi(countryEntry.substr(0, kCountryLength));
  if (country.size() != kCountryLength) country = "US";
  const std::string id = idText.size() == 3 ? std::string(idText) : "???";
  return country + "-" + id + "-" + YearDigits(todayText) + "-00001";
}

}  // namespace app

// The ISRC validity rule. The prefix table is generated at build time from the ISO 3166-1 list
// of the iso-codes package and the ISRC agency's own prefixes (cmake/IsrcPrefixTable.cmake).
#include "app/core/isrc_validity.h"

#include <array>

namespace app {
namespace {

// Upper-case two-letter pairs, one after another.
constexpr std::string_view kPrefixPairs =
#include "isrc_prefixes.inc"
    ;

constexpr std::array<bool, 26 * 26> MakePrefixSet() {
  std::array<bool, 26 * 26> set{};
  for (size_t i = 0; i + 1 < kPrefixPairs.size(); i += 2)
    set[size_t(kPrefixPairs[i] - 'A') * 26 + size_t(kPrefixPairs[i + 1] - 'A')] = true;
  return set;
}

constexpr std::array<bool, 26 * 26> kPrefixSet = MakePrefixSet();

char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool IsIsrcPrefix(char first, char second) {
  first = Upper(first);
  second = Upper(second);
  return IsLetter(first) && IsLetter(second) &&
         kPrefixSet[size_t(first - 'A') * 26 + size_t(second - 'A')];
}

IsrcValidity CheckIsrc(std::string_view code) {
  char c[12];
  size_t n = 0;
  for (char ch : code) {
    if (ch == ' ' || ch == '-') continue;
    if (n == 12) return IsrcValidity::kMalformed;
    c[n++] = Upper(ch);
  }
  if (n == 0) return IsrcValidity::kBlank;
  if (n != 12) return IsrcValidity::kMalformed;
  for (size_t i = 0; i < 12; ++i) {
    bool ok = i < 2 ? IsLetter(c[i]) : i < 5 ? IsLetter(c[i]) || IsDigit(c[i]) : IsDigit(c[i]);
    if (!ok) return IsrcValidity::kMalformed;
  }
  return IsIsrcPrefix(c[0], c[1]) ? IsrcValidity::kValid : IsrcValidity::kBadPrefix;
}

}  // namespace app

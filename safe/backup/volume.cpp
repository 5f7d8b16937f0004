// The parts of the volume seam that need no system: error kinds and name patterns.
#include "safe/backup/volume.h"

#include <cctype>

namespace safe {

IoError ClassifySystemError(uint32_t code) {
  switch (code) {
    case 0: return IoError::kNone;
    case 2:
    case 3:
    case 15: return IoError::kNotFound;
    case 39:
    case 112: return IoError::kDiskFull;
    case 23:
    case 25:
    case 26:
    case 27:
    case 28:
    case 29:
    case 30:
    case 31:
    case 34:
    case 35: return IoError::kMedia;
    default: return IoError::kOther;
  }
}

bool MatchesPattern(std::string_view name, std::string_view pattern) {
  auto same = [](char a, char b) {
    return std::toupper(static_cast<unsigned char>(a)) ==
           std::toupper(static_cast<unsigned char>(b));
  };
  // Greedy match with one backtrack point per '*', linear in practice.
  size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() &&
        (pattern[p] == '?' || (pattern[p] != '*' && same(pattern[p], name[n])))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace safe

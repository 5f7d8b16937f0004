// Whether an ISRC code is sound: its shape (2 letters, 3 letters or digits, 2 digits, 5 digits)
// and its country prefix (an ISO 3166-1 code or a prefix of the ISRC agency), for the code check.
#pragma once

#include <string_view>

namespace app {

enum class IsrcValidity {
  kValid,
  kBlank,      // no code yet: nothing but spaces and dashes
  kMalformed,  // not the 12-character shape
  kBadPrefix,  // the shape is right but the first two letters are no known prefix
};

// Judges a code as stored in a song (12 characters, filled with spaces) or as typed: spaces and
// dashes are separators and ignored, letters count in either case.
IsrcValidity CheckIsrc(std::string_view code);

// True when the two letters (either case) are an accepted country prefix.
bool IsIsrcPrefix(char first, char second);

}  // namespace app

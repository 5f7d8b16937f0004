// The yes-word test: whether a setting's text means "yes".
#pragma once

#include <string_view>

namespace utils {

// True when the whole text, with letters a-z upper-cased, is YES, TRUE, ENABLED, 1 or ON.
// Spaces are not trimmed, so " yes" is not a yes word.
bool IsYesWord(std::string_view text);

}  // namespace utils

// The yes-word test: a whole-text, ASCII-only case-insensitive match against the yes words.
#include "utils/yes_word.h"

#include <string>

namespace utils {

bool IsYesWord(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  for (std::string_view word : {"YES", "TRUE", "ENABLED", "1", "ON"}) {
    if (upper == word) return true;
  }
  return false;
}

}  // namespace utils

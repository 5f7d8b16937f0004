// The yes words: whole-text matches, any letter case, no trimming.
#include "utils/yes_word.h"

#include <gtest/gtest.h>

namespace {

TEST(IsYesWord, WholeWordsAnyCase) {
  const std::pair<const char*, bool> cases[] = {
      {"yes", true},
      {"On", true},
      {"1", true},
      {"TRUE", true},
      {"Enabled", true},
      {"oN", true},
      {"Y", false},
      {"", false},
      {" yes", false},
      {"yes ", false},
      {"NO", false},
      {"OFF", false},
      {"0", false},
      {"yess", false},
      {"01", false},
      {"\xff"
       "yes",
       false},
  };
  for (auto [text, yes] : cases) EXPECT_EQ(utils::IsYesWord(text), yes) << '"' << text << '"';
}

TEST(IsYesWord, OnlyAsciiLettersAreUpperCased) {
  // Code page 1252 letters are left alone, so an accented look-alike is no yes word.
  EXPECT_FALSE(utils::IsYesWord("y\xe9s"));
  EXPECT_FALSE(utils::IsYesWord(std::string_view("yes\0", 4)));
}

}  // namespace

// The ISRC validity rule: its kinds of fault on a table of codes, and agreement with
// python3-stdnum's is_valid, run once as an oracle over a few thousand generated codes.
#include "app/core/isrc_validity.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace app {
namespace {

TEST(IsrcValidity, TellsBlankMalformedAndBadPrefixApart) {
  struct Case {
    std::string code;
    IsrcValidity want;
  } cases[] = {
      {"USABC2600001", IsrcValidity::kValid},
      {"usabc2600001", IsrcValidity::kValid},
      {"US-AB1-26-00001", IsrcValidity::kValid},
      {"GB0002600001", IsrcValidity::kValid},  // registrant of digits only
      {"QMABC2600001", IsrcValidity::kValid},  // agency prefixes
      {"CPABC2600001", IsrcValidity::kValid},
      {"DGABC2600001", IsrcValidity::kValid},
      {"ZZABC2600001", IsrcValidity::kValid},
      {"ANABC9900001", IsrcValidity::kValid},  // withdrawn, codes issued before stay valid
      {"", IsrcValidity::kBlank},
      {"            ", IsrcValidity::kBlank},
      {"  -   -  -  ", IsrcValidity::kBlank},
      {"USABC26     ", IsrcValidity::kMalformed},   // too short
      {"USABC26000012", IsrcValidity::kMalformed},  // too long
      {"U1ABC2600001", IsrcValidity::kMalformed},   // digit in the country
      {"USA_C2600001", IsrcValidity::kMalformed},   // registrant not a letter or digit
      {"USABC2A00001", IsrcValidity::kMalformed},   // letter in the year
      {"USABC260000O", IsrcValidity::kMalformed},   // letter in the designation
      {"US\xC4"
       "BC2600001",
       IsrcValidity::kMalformed},  // code page 1252 letter
      {"XXABC2600001", IsrcValidity::kBadPrefix},
      {"ukabc2600001", IsrcValidity::kBadPrefix},  // the kingdom's ISO code is GB
      {"YUABC9900001", IsrcValidity::kBadPrefix},  // withdrawn long before
  };
  for (const Case& c : cases) EXPECT_EQ(CheckIsrc(c.code), c.want) << '"' << c.code << '"';
}

// A deterministic generator of codes: sound ones and ones broken in each way the rule knows.
class CodeMaker {
 public:
  uint32_t Next() { return seed_ = seed_ * 1664525u + 1013904223u, seed_ >> 8; }
  char Pick(std::string_view from) { return from[Next() % from.size()]; }
  std::string Code(const char* shape) {
    std::string s;
    for (const char* p = shape; *p; ++p) {
      switch (*p) {
        case 'L': s += Pick(kLetters); break;
        case 'A': s += Pick(Next() % 2 ? kLetters : kDigits); break;
        case 'D': s += Pick(kDigits); break;
        case 'X': s += Pick(kOdd); break;
        default: s += *p;
      }
    }
    return s;
  }
  std::string Lower(std::string s) {
    for (char& c : s)
      if (c >= 'A' && c <= 'Z' && Next() % 2) c = char(c - 'A' + 'a');
    return s;
  }

 private:
  static constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  static constexpr std::string_view kDigits = "0123456789";
  static constexpr std::string_view kOdd = "._/*+#@!?0aZ";
  uint32_t seed_ = 18;
};

std::vector<std::string> GeneratedCodes() {
  CodeMaker m;
  const char* prefixes[] = {"US", "GB", "DE", "QM", "CP", "DG", "ZZ", "AN", "CS", "YU", "UK", "EU"};
  const char* shapes[] = {
      "LLAAADDDDDDD",
      "LL-AAA-DD-DDDDD",
      "LLAAADDDDD     ",
      "LLAAADDDDDDDD",
      "LLAAADDDDDD",
      "DLAAADDDDDDD",
      "LXAAADDDDDDD",
      "LLAXADDDDDDD",
      "LLAAALDDDDDD",
      "LLAAADXDDDDD",
      "LLAAADDDDDDL",
      "LLAAADDDDXDD",
      " LLAAADDDDDDD",
      "LLA AADDDDDDD",
      "LL--AAADDDDDDD",
      "LLAAADD",
      "L",
      "",
      "            ",
      "-",
  };
  std::vector<std::string> codes;
  for (int i = 0; i < 3000; ++i) {
    std::string code = m.Code(shapes[m.Next() % std::size(shapes)]);
    // Half the codes that start with two letters get a well-known prefix, sound or not.
    if (code.size() >= 2 && m.Next() % 2)
      code.replace(0, 2, prefixes[m.Next() % std::size(prefixes)]);
    if (m.Next() % 4 == 0) code = m.Lower(code);
    codes.push_back(code);
  }
  return codes;
}

// The python3 that has python3-stdnum: Debian's, not whatever comes first on PATH.
constexpr const char* kPython = VORLAN_SYSTEM_PYTHON;

TEST(IsrcValidity, AgreesWithTheStdnumOracle) {
  const std::vector<std::string> codes = GeneratedCodes();
  const std::string input = ::testing::TempDir() + "isrc_oracle_codes.txt";
  {
    std::ofstream out(input, std::ios::binary);
    for (const std::string& c : codes) out << c << '\n';
  }
  const std::string command = std::string(kPython) +
                              " -c \"import sys; from stdnum.isrc import is_valid; "
                              "[print(int(is_valid(l.rstrip(chr(10))))) for l in sys.stdin]\" < " +
                              input;
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string answers;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) answers.append(buffer, n);
  ASSERT_EQ(pclose(pipe), 0) << "python3-stdnum missing? " << command;
  std::remove(input.c_str());
  ASSERT_EQ(answers.size(), codes.size() * 2) << answers.substr(0, 200);

  int valid = 0;
  for (size_t i = 0; i < codes.size(); ++i) {
    bool oracle = answers[i * 2] == '1';
    valid += oracle;
    EXPECT_EQ(CheckIsrc(codes[i]) == IsrcValidity::kValid, oracle) << '"' << codes[i] << '"';
  }
  // The generator must exercise both answers, not only the broken codes.
  EXPECT_GT(valid, 300);
  EXPECT_LT(valid, int(codes.size()) - 300);
}

}  // namespace
}  // namespace app

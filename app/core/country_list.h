// The country list of the setup dialog: the entries read from the list file, and the country
// code an entry stands for. One entry is one line: the two-letter ISO 3166 code (lower case in the
// shipped file), spaces, the country's name; the whole line is what the dialog shows and what the
// settings file stores.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The one entry of the list when there is no list file.
inline constexpr std::string_view kBuiltInCountry = "us   United States";

// Returns the entries of a list file's text: the texts before each of its N CR LF pairs, in file
// order (text after the last CR LF is dropped); the whole text as the one entry when N is 0.
// Returns the single built-in entry when there is no file (`fileText` empty optional).
std::vector<std::string> CountryListEntries(const std::optional<std::string>& fileText);

}  // namespace app

// Splitting the country list file into the setup dialog's entries.
#include "app/core/country_list.h"

namespace app {
std::vector<std::string> CountryListEntries(const std::optional<std::string>& fileText) {
  if (!fileText) return {std::string(kBuiltInCountry)};
  std::vector<std::string> entries;
  std::string_view rest = *fileText;
  for (size_t end = rest.find("\r\n"); end != std::string_view::npos; end = rest.find("\r\n")) {
    entries.emplace_back(rest.substr(0, end));
    rest.remove_prefix(end + 2);
  }
  if (entries.empty()) entries.emplace_back(*fileText);
  return entries;
}

}  // namespace app

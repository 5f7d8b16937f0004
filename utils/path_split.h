// Splitting a path text into drive, folder and file. A part the path does not have is reported
// as absent, so a caller can leave its own variable for that part untouched.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace utils {

struct PathParts {
  std::optional<std::string> drive;   // "C:" when the second character is ":"
  std::optional<std::string> folder;  // up to and including the last "\" after the drive
  std::string file;                   // everything after the last "\" (all of it when none)
};

PathParts SplitPath(std::string_view path);

}  // namespace utils

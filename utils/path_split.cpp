// Splitting a path text: the drive is the first two characters when the second is ":", the
// folder runs to the last backslash, and the file is the rest.
#include "utils/path_split.h"

namespace utils {

PathParts SplitPath(std::string_view path) {
  PathParts parts;
  if (path.size() >= 2 && path[1] == ':') {
    parts.drive = std::string(path.substr(0, 2));
    path.remove_prefix(2);
  }
  size_t slash = path.rfind('\\');
  if (slash != std::string_view::npos) {
    parts.folder = std::string(path.substr(0, slash + 1));
    path.remove_prefix(slash + 1);
  }
  parts.file = std::string(path);
  return parts;
}

}  // namespace utils

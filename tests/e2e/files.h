// Plain file helpers for the end-to-end cases: reading what the program wrote, writing what it
// is to find.
#pragma once

#include <string>

namespace e2e {

// The whole file, or empty when it cannot be read.
std::string ReadFile(const std::string& path);
// Writes `bytes` as the whole file. False when it could not be written.
bool WriteFile(const std::string& path, const std::string& bytes);
// True when a file or folder of that name exists.
bool Exists(const std::string& path);

}  // namespace e2e

// Plain file helpers for the end-to-end cases: reading what the program wrote, writing what it
// is to find, clearing folders and the floppy.
#pragma once

#include <string>

namespace e2e {

// The whole file, or empty when it cannot be read.
std::string ReadFile(const std::string& path);
// Writes `bytes` as the whole file. False when it could not be written.
bool WriteFile(const std::string& path, const std::string& bytes);
// True when a file or folder of that name exists.
bool Exists(const std::string& path);
// Deletes the files of `folder` (ending in a backslash) that match `pattern`, read-only or not.
void DeleteMatching(const std::string& folder, const std::string& pattern);

// Drive A: is a 1.44 MB floppy (a size-limited mount ./test sets up): true when it is there.
bool FloppyReady();
// Deletes every file on the floppy.
inline void EmptyFloppy() { DeleteMatching("A:\\", "*"); }

}  // namespace e2e

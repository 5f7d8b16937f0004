// A file written under a temporary name beside its final one and renamed only when complete, so
// a failed write never leaves a partial file under the real name. One implementation per
// platform (output_file_posix.cpp, output_file_win32.cpp).
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace prndoc {

class OutputFile {
 public:
  // Removes the temporary file unless Commit succeeded.
  virtual ~OutputFile() = default;
  virtual bool Write(const void* bytes, size_t n) = 0;
  // Closes the temporary file and renames it to the final name, replacing an older file.
  virtual bool Commit() = 0;
  // The system's error number of the first failure (0 when none).
  virtual int Error() const = 0;
};

// Starts writing `path`; nullptr with `error` set when the temporary file cannot be created.
std::unique_ptr<OutputFile> CreateOutputFile(const std::string& path, int& error);

}  // namespace prndoc

// A CSV file held in memory, read through the stream's read function as a file would be.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "csv/csv_stream.h"

namespace csv {

// Reads a file held in memory `chunk` bytes at a time.
inline CsvReadFn MemoryReader(const std::string& file, size_t chunk = 1 << 20) {
  auto at = std::make_shared<size_t>(0);
  return [&file, at, chunk](bool fromStart, char* buffer, size_t capacity, size_t& got) {
    if (fromStart) *at = 0;
    got = std::min({capacity, chunk, file.size() - *at});
    std::memcpy(buffer, file.data() + *at, got);
    *at += got;
    return true;
  };
}

}  // namespace csv

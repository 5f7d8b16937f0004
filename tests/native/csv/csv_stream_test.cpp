// The chunked record reader: the same records, lines and bytes whatever the chunk size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "csv/csv_stream.h"
#include "tests/native/csv/memory_reader.h"

namespace csv {
namespace {

TEST(CsvRecordStream, ChunkBoundariesChangeNothing) {
  // Every record split at every place, CR LF split between chunks included.
  const std::string file =
      "\xEF\xBB\xBF"
      "a,\"b\r\nc\",\"d\"\"e\"\r\n\r\nf\rg\n\"h,i\"";
  auto records = [&](size_t chunk) {
    CsvRecordStream stream(MemoryReader(file, chunk), chunk);
    std::vector<std::string> fields(3);
    std::string out;
    size_t read = 0;
    int64_t line = 0;
    bool zero = false;
    while (stream.Read(fields, read, line, zero) == CsvRecordStream::Next::kRecord) {
      out += std::to_string(line) + ":" + std::to_string(read);
      for (size_t i = 0; i < read && i < fields.size(); ++i) out += "|" + fields[i];
      out += "\n";
    }
    EXPECT_TRUE(stream.Utf8());
    EXPECT_EQ(stream.Consumed(), static_cast<int64_t>(file.size()));
    return out;
  };
  const std::string whole = records(1 << 20);
  EXPECT_EQ(whole, "1:3|a|b\r\nc|d\"e\n3:1|\n4:1|f\n5:1|g\n6:1|h,i\n");
  for (size_t chunk = 1; chunk < 8; ++chunk) {
    SCOPED_TRACE(chunk);
    EXPECT_EQ(records(chunk), whole);
  }
}

}  // namespace
}  // namespace csv

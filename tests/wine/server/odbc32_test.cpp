// The server catalogue from a Windows program linked against odbc32: under Wine the calls pass
// to the host's unixODBC and its PostgreSQL driver. A song with code page 1252 text and SQL's
// own characters is stored, found by each key and read back byte for byte; a driver that is not
// installed is named with the program's bitness.
#include <gtest/gtest.h>

#include <cstring>

#include "server/server_store.h"
#include "tests/native/server/server_fixture.h"

namespace srvtest {
namespace {

TEST(ServerThroughOdbc32, SongStoredAndFoundByEveryKey) {
  ASSERT_TRUE(FreshDatabase("wine_odbc32"));
  srv::ServerStore server(TestSettings("wine_odbc32"), SongColumns());
  ASSERT_EQ(server.Connect(), 0) << server.LastReason();
  int h = server.Open(rm::kModeReadWrite);
  ASSERT_GT(h, 0);
  std::string rec(3072, '\0');
  const char* texts[] = {"\xC9mile O'Brien", "Caf\xE9 -- \x80 5; \\n", "Stra\xDF" "e \"Live\"",
                         "GBAYE2600001"};
  const int widths[] = {40, 40, 40, 12};
  for (int k = 0; k < 4; ++k) {
    std::string t = texts[k];
    t.resize(size_t(widths[k]), ' ');
    std::memcpy(rec.data() + k * 40, t.data(), t.size());
  }
  std::strcpy(rec.data() + 438, "\xA9 2026 Label");
  ASSERT_EQ(server.Op(rm::kInsert, h, rec.data(), 3072, nullptr, 0, 0), rm::kOk)
      << server.LastReason();
  for (int key = 1; key <= 4; ++key) {
    std::string buf(3072, '\0');
    std::string value = key == 1 ? "emile o'brien" : texts[key - 1];  // folded alike
    ASSERT_EQ(server.Op(rm::kGetEqual, h, buf.data(), 3072, value.data(), int32_t(value.size()),
                        key),
              rm::kOk)
        << "key " << key << ": " << server.LastReason();
    EXPECT_TRUE(buf == rec) << "key " << key;
  }
  EXPECT_EQ(server.Count(h), 1);
}

TEST(ServerThroughOdbc32, MissingDriverIsNamedWithTheBitness) {
  srv::ConnectionSettings settings = TestSettings("postgres");
  settings.driver = "PostgreSQL Missing";
  srv::ServerStore server(settings, SongColumns());
  EXPECT_EQ(server.Connect(), store::kNoDriver) << server.LastReason();
  EXPECT_NE(server.LastReason().find("\"PostgreSQL Missing\" is not installed for " +
                                     std::to_string(sizeof(void*) * 8) + "-bit programs"),
            std::string::npos)
      << server.LastReason();
}

}  // namespace
}  // namespace srvtest

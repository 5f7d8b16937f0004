// Connecting: each failure a user can meet gives its own status and a reason that names it and
// never holds the password; a password full of the connection string's own characters works.
#include <gtest/gtest.h>

#include "server/server_store.h"
#include "tests/native/server/server_fixture.h"

namespace srvtest {
namespace {

struct ConnectCase {
  const char* name;
  void (*change)(srv::ConnectionSettings*);
  int32_t status;
  const char* reasonHolds;
};

const ConnectCase kCases[] = {
    {"wrong password", [](srv::ConnectionSettings* s) { s->password = "Wr0ng;Pwd={x}"; },
     store::kLoginRefused, "password authentication failed"},
    {"no such user", [](srv::ConnectionSettings* s) { s->user = "nobody_here"; },
     store::kLoginRefused, "nobody_here"},
    {"missing driver", [](srv::ConnectionSettings* s) { s->driver = "PostgreSQL Missing"; },
     store::kNoDriver, "\"PostgreSQL Missing\" is not installed for 64-bit programs"},
    {"nothing listening", [](srv::ConnectionSettings* s) { s->port = 1; },
     store::kServerUnreachable, "port 1"},
    {"user name that would add a keyword", [](srv::ConnectionSettings* s) { s->user = "x;Pwd=y"; },
     store::kServerError, "may not hold"},
};

TEST(ServerConnectTest, EachFailureHasItsStatusAndReason) {
  ASSERT_TRUE(FreshDatabase("connect_test"));
  for (const ConnectCase& c : kCases) {
    srv::ConnectionSettings settings = TestSettings("connect_test");
    c.change(&settings);
    srv::ServerStore server(settings, SongColumns());
    EXPECT_EQ(server.Connect(), c.status) << c.name << ": " << server.LastReason();
    EXPECT_NE(server.LastReason().find(c.reasonHolds), std::string::npos)
        << c.name << ": " << server.LastReason();
    EXPECT_EQ(server.LastReason().find(settings.password), std::string::npos) << c.name;
  }
}

TEST(ServerConnectTest, PasswordWithBracesAndSemicolonsConnects) {
  ASSERT_TRUE(FreshDatabase("connect_test"));
  ASSERT_EQ(RunAsOwner("connect_test",
                       "DROP ROLE IF EXISTS odd_user; "
                       "CREATE ROLE odd_user LOGIN PASSWORD 'a;b}c{d=e''f'"),
            0);
  srv::ConnectionSettings settings = TestSettings("connect_test");
  settings.user = "odd_user";
  settings.password = "a;b}c{d=e'f";
  srv::ServerStore server(settings, SongColumns());
  // The user may log in but not make tables in this database: refused for rights, not login.
  EXPECT_EQ(server.Connect(), store::kNoRights) << server.LastReason();
}

TEST(ServerConnectTest, CatalogueOfAnotherLayoutOrNewerSchemaIsRefused) {
  ASSERT_TRUE(FreshDatabase("connect_test"));
  {
    srv::ServerStore first(TestSettings("connect_test"), SongColumns());
    ASSERT_EQ(first.Connect(), 0) << first.LastReason();
  }
  srv::ServerStore other(TestSettings("connect_test"), OddColumns());
  EXPECT_EQ(other.Connect(), store::kServerError);
  EXPECT_NE(other.LastReason().find("another record layout"), std::string::npos);
  ASSERT_EQ(RunAsOwner("connect_test", "UPDATE schema_info SET value = '99' WHERE name = 'version'"),
            0);
  srv::ServerStore newer(TestSettings("connect_test"), SongColumns());
  EXPECT_EQ(newer.Connect(), store::kServerError);
  EXPECT_NE(newer.LastReason().find("newer version"), std::string::npos) << newer.LastReason();
}

}  // namespace
}  // namespace srvtest

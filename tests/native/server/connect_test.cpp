// Connecting: each failure a user can meet gives its own status and a reason that names it and
// never holds the password; a password full of the connection string's own characters works; a
// user who may log in but not use the catalogue is refused for rights with nothing made or
// written.
#include <gtest/gtest.h>

#include "server/server_store.h"
#include "tests/native/server/server_fixture.h"

namespace srvtest {
namespace {

// One failure case: `change` spoils a single field of the working settings, `status` is what
// Connect must return and `reasonHolds` is text that LastReason must contain.
struct ConnectCase {
  const char* name;
  void (*change)(srv::ConnectionSettings*);
  int32_t status;
  const char* reasonHolds;
};

// Each case changes one setting only, so its status and reason can come from that change alone.
// The wrong password is full of semicolons, braces and an equals sign, so it would be easy to spot
// if the reason quoted it.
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
    {"TLS asked of a server without it", [](srv::ConnectionSettings* s) { s->requireTls = true; },
     store::kTlsUnavailable, "does not support SSL"},
};

// The settings are taken afresh for every case, so a change never carries into the next case; the
// database is made fresh only once.
TEST(ServerConnectTest, EachFailureHasItsStatusAndReason) {
  ASSERT_TRUE(FreshDatabase("connect_test"));
  for (const ConnectCase& c : kCases) {
    srv::ConnectionSettings settings = TestSettings("connect_test");
    c.change(&settings);
    srv::ServerStore server(settings, SongColumns());
    EXPECT_EQ(server.Connect(), c.status) << c.name << ": " << server.LastReason();
    EXPECT_NE(server.LastReason().find(c.reasonHolds), std::string::npos)
        << c.name << ": " << server.LastReason();
    // This holds for every case: the reason must not contain the password in use, whether or not
    // the case changed it.
    EXPECT_EQ(server.LastReason().find(settings.password), std::string::npos) << c.name;
  }
}

TEST(ServerConnectTest, PasswordWithBracesAndSemicolonsConnects) {
  ASSERT_TRUE(FreshDatabase("connect_test"));
  // The password holds each character with a meaning in a connection string. Reaching the rights
  // check rather than a login failure shows it was passed whole.
  srv::ServerStore server(LoginRole("connect_test", "odd_user", "a;b}c{d=e'f"), SongColumns());
  // The user may log in but not make tables in this database: refused for rights, not login.
  EXPECT_EQ(server.Connect(), store::kNoRights) << server.LastReason();
}

TEST(ServerConnectTest, UserWithoutRightsIsToldSoAndNothingIsMadeOrWritten) {
  const struct {
    const char* name;
    bool tablesMade;  // by the owner's first connection, with one song
  } kCases[] = {{"catalogue made, nothing granted", true},
                {"empty database, no right to make the tables", false}};
  for (const auto& c : kCases) {
    ASSERT_TRUE(FreshDatabase("connect_test"));
    // Here the owner's first Connect makes the catalogue. One insert of a 3072-byte zeroed song
    // leaves one row in songs and one in song_changes, the counts checked below.
    if (c.tablesMade) {
      srv::ServerStore owner(TestSettings("connect_test"), SongColumns());
      ASSERT_EQ(owner.Connect(), 0) << owner.LastReason();
      const int h = owner.Open(rm::kModeReadWrite);
      std::string song(3072, '\0');
      ASSERT_EQ(owner.Op(rm::kInsert, h, song.data(), 3072, nullptr, 0, 0), rm::kOk);
    }
    srv::ServerStore server(LoginRole("connect_test", "no_rights", "Lacks-All-7"), SongColumns());
    // Whether or not the tables exist, the refused user gets the same status and the same wording.
    EXPECT_EQ(server.Connect(), store::kNoRights) << c.name << ": " << server.LastReason();
    ExpectFailureText(store::kNoRights, server,
                      "The user \"no_rights\" has no right to use the song catalogue in this "
                      "database.",
                      "permission denied");
    EXPECT_EQ(server.LastReason().find("Error while executing"), std::string::npos)
        << "the driver's own words, which add nothing";
    // Unchanged counts show the refused connection wrote nothing. No rows in pg_class for schema
    // public shows it made no table, index or sequence.
    if (c.tablesMade) {
      EXPECT_EQ(OwnerNumber("connect_test", "SELECT count(*) FROM songs"), 1) << c.name;
      EXPECT_EQ(OwnerNumber("connect_test", "SELECT count(*) FROM song_changes"), 1) << c.name;
    } else {
      EXPECT_EQ(OwnerNumber("connect_test",
                            "SELECT count(*) FROM pg_class c JOIN pg_namespace n ON "
                            "n.oid = c.relnamespace WHERE n.nspname = 'public'"),
                0)
          << c.name << ": nothing made";
    }
    ASSERT_TRUE(FreshDatabase("connect_test"));  // the role owns nothing, and may go
    ASSERT_EQ(RunAsOwner("connect_test", "DROP ROLE no_rights"), 0);
  }
}

TEST(ServerConnectTest, CatalogueOfAnotherLayoutOrNewerSchemaIsRefused) {
  ASSERT_TRUE(FreshDatabase("connect_test"));
  {
    // The braces end this first store before the others connect; its Connect made the catalogue
    // with the song columns.
    srv::ServerStore first(TestSettings("connect_test"), SongColumns());
    ASSERT_EQ(first.Connect(), 0) << first.LastReason();
  }
  // A store with other columns meets the catalogue made for the song columns, and must refuse it.
  srv::ServerStore other(TestSettings("connect_test"), OddColumns());
  EXPECT_EQ(other.Connect(), store::kServerError);
  EXPECT_NE(other.LastReason().find("another record layout"), std::string::npos);
  // Raising the stored version to 99 makes the catalogue look newer than the store expects;
  // Connect must then fail with a server error rather than use it.
  ASSERT_EQ(RunAsOwner("connect_test", "UPDATE schema_info SET value = '99' WHERE name = 'version'"),
            0);
  srv::ServerStore newer(TestSettings("connect_test"), SongColumns());
  EXPECT_EQ(newer.Connect(), store::kServerError);
  EXPECT_NE(newer.LastReason().find("newer version"), std::string::npos) << newer.LastReason();
}

}  // namespace
}  // namespace srvtest

// A server that demands TLS for the catalogue's database (the second test server, ensure_tls_pg
// in scripts/lib.sh): with the program's TLS setting on, the catalogue works and every session
// of it is encrypted, as the server itself reports; with it off, the refusal is named as the
// server demanding encryption, in the words the user sees, without the password. Built into the
// native server tests and into the Windows ones run under Wine (odbc32).
#include <gtest/gtest.h>

#include <cstring>

#include "server/server_store.h"
#include "tests/native/server/pg_environment.h"
#include "tests/native/server/server_fixture.h"

namespace srvtest {
namespace {

TEST(ServerTls, ServerDemandingItIsReachedEncryptedAndAPlainLoginIsNamedForIt) {
  const std::optional<srv::ConnectionSettings> tls = TlsPgSettings();
  ASSERT_TRUE(tls) << "no server demanding TLS: run through scripts/with_pg.sh --tls or ./test";
  srv::ConnectionSettings owner = *tls;  // plain connections to its other databases are taken
  owner.requireTls = false;
  ASSERT_TRUE(FreshDatabase(tls->database, &owner));

  srv::ServerStore store(*tls, SongColumns());
  ASSERT_EQ(store.Connect(), 0) << store.LastReason();
  const int h = store.Open(rm::kModeReadWrite);
  ASSERT_GT(h, 0);
  std::string song(3072, '\0');
  std::memcpy(song.data(), "Encrypted", 9);
  ASSERT_EQ(store.Op(rm::kInsert, h, song.data(), 3072, nullptr, 0, 0), rm::kOk)
      << store.LastReason();
  EXPECT_EQ(store.Count(h), 1);
  // Seen from the server, over a connection of its own to another database: the program's
  // session is there, and encrypted.
  const std::string sessions =
      "FROM pg_stat_activity a JOIN pg_stat_ssl s USING (pid) WHERE a.datname = '" +
      tls->database + "'";
  EXPECT_EQ(OwnerNumber("postgres", "SELECT count(*) " + sessions, &owner), 1);
  EXPECT_EQ(OwnerNumber("postgres", "SELECT count(*) " + sessions + " AND s.ssl", &owner), 1);
  store.Disconnect();

  srv::ConnectionSettings plain = *tls;
  plain.requireTls = false;
  srv::ServerStore refused(plain, SongColumns());
  EXPECT_EQ(refused.Connect(), store::kTlsRequired) << refused.LastReason();
  ExpectFailureText(store::kTlsRequired, refused,
                    "The server accepts only encrypted connections: tick \"Encrypted connection "
                    "(TLS)\" in Setup.",
                    "no encryption");
}

}  // namespace
}  // namespace srvtest

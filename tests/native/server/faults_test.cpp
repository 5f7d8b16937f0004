// Faults of a server catalogue with several users: a client whose session ends in the middle of a
// batch (its connection dropped by the server, or its process killed) leaves nothing of the
// batch behind and no lock held; a server shutting down is not taken for a refused login; a
// statement waiting on a lock a stalled client holds gives up after the lock timeout with
// kServerBusy and a reason that says what was busy.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <future>
#include <map>
#include <set>
#include <thread>

#include "tests/native/server/load_songs.h"

namespace srvtest {
namespace {

constexpr char kDatabase[] = "faults_test";

std::unique_ptr<srv::ServerStore> User() { return UserOf(kDatabase); }

// Sessions of the test database other than the asking one that are inside a transaction.
int64_t SessionsInTransaction() {
  srv::OdbcConnection db;
  EXPECT_EQ(db.Connect(TestSettings(kDatabase)), 0) << db.reason();
  srv::Params none;
  int32_t s = db.Run(
      "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND "
      "pid <> pg_backend_pid() AND state LIKE 'idle in transaction%'",
      none);
  EXPECT_EQ(s, 0) << db.reason();
  return s == 0 && db.Fetch(&s) ? db.IntAt(1) : -1;
}

class ServerFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FreshDatabase(kDatabase));
    auto s = User();
    ASSERT_EQ(Insert(s.get(), s->Open(rm::kModeReadWrite), Song("Kept", "before")), rm::kOk);
  }

  // A batch of two new songs and an edit of "Kept", left open: 0 when every write was taken.
  static int32_t HalfBatch(srv::ServerStore* s, int h) {
    app::SongRecord r{};
    int32_t st = s->BeginBatch(h);
    if (st == 0) st = Insert(s, h, Song("Half 1"));
    if (st == 0) st = Insert(s, h, Song("Half 2"));
    if (st == 0) st = ReadByArtist(s, h, "Kept", &r);
    if (st == 0) st = Update(s, h, Song("Kept", "during"));
    return st;
  }

  // The catalogue holds "Kept" as it was before the batch, plus `others`, and nothing else;
  // and "Kept" can be saved again at once (no lock of the ended batch is left).
  static void ExpectNothingHalfWritten(const std::set<std::string>& others) {
    auto s = User();
    std::map<std::string, std::string> notes;
    ASSERT_EQ(s->ReadAll([&](const uint8_t* rec) {
      app::SongRecord r;
      std::memcpy(r.bytes, rec, app::kSongRecordSize);
      notes[Artist(r)] = app::ReadText(r, app::field::notes);
      return true;
    }), 0) << s->LastReason();
    std::map<std::string, std::string> expected = {{"Kept", "before"}};
    for (const std::string& o : others) expected[o] = "";
    EXPECT_EQ(notes, expected);
    int h = s->Open(rm::kModeReadWrite);
    app::SongRecord r{};
    ASSERT_EQ(ReadByArtist(s.get(), h, "Kept", &r), rm::kOk);
    EXPECT_EQ(Update(s.get(), h, Song("Kept", "after")), rm::kOk) << s->LastReason();
  }
};

TEST_F(ServerFaultsTest, ASessionDroppedInTheMiddleOfABatchLeavesNothingAndTheClientGoesOn) {
  auto client = User();
  int h = client->Open(rm::kModeReadWrite);
  ASSERT_EQ(HalfBatch(client.get(), h), 0) << client->LastReason();
  // The server ends the client's session (as an administrator or a dying backend would).
  ASSERT_EQ(RunAsOwner(kDatabase,
                       "SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity WHERE "
                       "datname = current_database() AND pid <> pg_backend_pid() AND "
                       "state LIKE 'idle in transaction%'"),
            0);
  EXPECT_EQ(Insert(client.get(), h, Song("Half 3")), store::kConnectionLost);
  EXPECT_NE(client->LastReason(), "");
  EXPECT_NE(client->CommitBatch(h), rm::kOk);
  // The client's next action connects again and works.
  EXPECT_EQ(Insert(client.get(), h, Song("After")), rm::kOk) << client->LastReason();
  ExpectNothingHalfWritten({"After"});
}

TEST_F(ServerFaultsTest, AClientProcessKilledInTheMiddleOfABatchLeavesNothing) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {  // the client: writes half a batch, says so, and waits to be killed
    close(ready[0]);
    srv::ServerStore s(TestSettings(kDatabase), SongColumns());
    s.SetVersionCheck(true);
    char done = s.Connect() == 0 && HalfBatch(&s, s.Open(rm::kModeReadWrite)) == 0 ? '1' : '0';
    if (write(ready[1], &done, 1) != 1) _exit(2);
    for (;;) pause();
  }
  close(ready[1]);
  char done = 0;
  EXPECT_EQ(read(ready[0], &done, 1), 1);
  close(ready[0]);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_EQ(done, '1') << "the client could not write its half batch";
  // The server notices the closed connection on its own; wait (bounded) until it has.
  for (int i = 0; i < 100 && SessionsInTransaction() != 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(SessionsInTransaction(), 0);
  ExpectNothingHalfWritten({});
}

// A server shutting down waits for its sessions and turns new ones away meanwhile: a user who
// connects then is told the server cannot be reached, not that the login was refused (which
// would send them to retype a good password).
TEST_F(ServerFaultsTest, AServerShuttingDownIsUnreachableNotALoginRefused) {
  auto holder = User();  // a session that keeps the smart shutdown waiting
  ASSERT_EQ(holder->Count(holder->Open(rm::kModeReadOnly)), 1);
  std::future<bool> restarted =
      std::async(std::launch::async, [] { return RestartTestServer("smart"); });
  srv::ServerStore late(TestSettings(kDatabase), SongColumns());
  int32_t s = 0;
  for (int i = 0; i < 200 && (s = late.Connect()) == 0; ++i) {
    late.Disconnect();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(s, store::kServerUnreachable) << late.LastReason();
  holder->Disconnect();
  EXPECT_TRUE(restarted.get()) << "pg_ctl restart failed";
  EXPECT_EQ(late.Connect(), 0) << late.LastReason();
}

// A stalled client holds a lock: the other user's statement gives up after the lock timeout,
// saying what was busy, and succeeds once the lock is free.
TEST_F(ServerFaultsTest, WaitingOnAStalledClientsLockEndsBusyNamingWhatWasBusy) {
  auto stalled = User(), other = User();
  int hs = stalled->Open(rm::kModeReadWrite), ho = other->Open(rm::kModeReadWrite);
  app::SongRecord r{};

  // A song the stalled client is saving in an open batch.
  ASSERT_EQ(ReadByArtist(other.get(), ho, "Kept", &r), rm::kOk);
  ASSERT_EQ(HalfBatch(stalled.get(), hs), 0) << stalled->LastReason();
  EXPECT_EQ(Update(other.get(), ho, Song("Kept", "other's")), store::kServerBusy);
  EXPECT_NE(other->LastReason().find("another user is saving or deleting this song"),
            std::string::npos)
      << other->LastReason();
  ASSERT_EQ(stalled->AbortBatch(hs), rm::kOk);
  EXPECT_EQ(Update(other.get(), ho, Song("Kept", "other's")), rm::kOk) << other->LastReason();

  // The codes of a registrant, while the stalled client holds their lock.
  std::promise<void> held, release;
  std::thread holder([&] {
    stalled->Serialized(hs, "GB AYE 26", [&] {
      held.set_value();
      release.get_future().wait();
      return int32_t(rm::kOk);
    });
  });
  held.get_future().wait();
  int32_t s = other->Serialized(
      ho, "GB AYE 26", [&] { return Insert(other.get(), ho, Song("Coded", "", "GBAYE2600001")); },
      1);
  release.set_value();
  holder.join();
  EXPECT_EQ(s, store::kServerBusy);
  EXPECT_NE(other->LastReason().find("\"GB AYE 26\""), std::string::npos) << other->LastReason();
  EXPECT_EQ(ReadByArtist(other.get(), ho, "Coded", &r), rm::kKeyNotFound);
}

}  // namespace
}  // namespace srvtest

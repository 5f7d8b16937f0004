// Several users on one server catalogue, each with a store (a connection) of their own: a save
// over another user's newer save or deletion is refused with its own status; codes chosen under
// the serialized lock by users at the same moment are never the same; other users' changes show
// in the change number.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <thread>

#include "server/server_store.h"
#include "tests/native/server/server_fixture.h"

namespace srvtest {
namespace {

std::string Song(const std::string& artist, const std::string& isrc) {
  std::string rec(3072, '\0');
  std::string a = artist, i = isrc;
  a.resize(40, ' ');
  i.resize(12, ' ');
  std::memcpy(rec.data(), a.data(), 40);
  std::memset(rec.data() + 40, ' ', 80);
  std::memcpy(rec.data() + 120, i.data(), 12);
  return rec;
}

class ServerUsersTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(FreshDatabase("users_test")); }
  std::unique_ptr<srv::ServerStore> User() {
    auto s = std::make_unique<srv::ServerStore>(TestSettings("users_test"), SongColumns());
    EXPECT_EQ(s->Connect(), 0) << s->LastReason();
    s->SetVersionCheck(true);
    return s;
  }
  std::string buf_ = std::string(3072, '\0');
};

TEST_F(ServerUsersTest, SaveOverAnotherUsersSaveOrDeletionIsRefused) {
  auto anna = User(), ben = User();
  int a = anna->Open(rm::kModeReadWrite), b = ben->Open(rm::kModeReadWrite);
  std::string song = Song("Original", "");
  ASSERT_EQ(anna->Op(rm::kInsert, a, song.data(), 3072, nullptr, 0, 0), rm::kOk);
  ASSERT_EQ(ben->Op(rm::kGetFirst, b, buf_.data(), 3072, nullptr, 0, 1), rm::kOk);
  std::string annas = Song("Anna's", "");
  ASSERT_EQ(anna->Op(rm::kUpdate, a, annas.data(), 3072, nullptr, 0, 0), rm::kOk);
  std::string bens = Song("Ben's", "");
  EXPECT_EQ(ben->Op(rm::kUpdate, b, bens.data(), 3072, nullptr, 0, 0), store::kSongChanged)
      << ben->LastReason();
  ASSERT_EQ(ben->Op(rm::kGetFirst, b, buf_.data(), 3072, nullptr, 0, 1), rm::kOk);
  EXPECT_TRUE(buf_ == annas) << "nothing of Ben's was written";
  // Having read Anna's version, Ben may save over it.
  EXPECT_EQ(ben->Op(rm::kUpdate, b, bens.data(), 3072, nullptr, 0, 0), rm::kOk);
  // Anna's copy is now the older one; Ben deletes the song before she saves.
  ASSERT_EQ(ben->Op(rm::kDelete, b, nullptr, 0, nullptr, 0, 0), rm::kOk);
  EXPECT_EQ(anna->Op(rm::kUpdate, a, annas.data(), 3072, nullptr, 0, 0), store::kSongDeleted);
  EXPECT_EQ(anna->Count(a), 0);
}

// Four users each assign 15 codes at once: the next code is the last one in code order plus
// one, chosen and stored under the lock of the registrant and year.
TEST_F(ServerUsersTest, CodesChosenAtOnceUnderTheLockAreAllDifferent) {
  const int kUsers = 4, kEach = 15;
  std::vector<std::string> failures(kUsers);
  std::vector<std::thread> threads;
  for (int u = 0; u < kUsers; ++u)
    threads.emplace_back([&, u] {
      auto store = User();
      int h = store->Open(rm::kModeReadWrite);
      for (int i = 0; i < kEach; ++i) {
        int32_t s = store->Serialized(h, "GBAYE 26", [&] {
          std::string last(3072, '\0');
          const char prefix[] = "GBAYE26";
          int32_t r = store->Op(rm::kGetLessThan, h, last.data(), 3072, "GBAYE27", 7, 4);
          int next = 1;
          if (r == rm::kOk && last.compare(120, 7, prefix) == 0)
            next = std::atoi(last.substr(127, 5).c_str()) + 1;
          else if (r != rm::kOk && r != rm::kEndOfFile)
            return r;
          char code[24];
          std::snprintf(code, sizeof code, "GBAYE26%05d", next);
          std::string song = Song("User " + std::to_string(u), code);
          return store->Op(rm::kInsert, h, song.data(), 3072, nullptr, 0, 0);
        });
        if (s != 0) failures[size_t(u)] += std::to_string(s) + " " + store->LastReason() + "; ";
      }
    });
  for (std::thread& t : threads) t.join();
  for (const std::string& f : failures) EXPECT_EQ(f, "");
  auto check = User();
  int h = check->Open(rm::kModeReadOnly);
  std::set<std::string> codes;
  int32_t s = check->Op(rm::kGetFirst, h, buf_.data(), 3072, nullptr, 0, 4);
  for (; s == rm::kOk; s = check->Op(rm::kGetNext, h, buf_.data(), 3072, nullptr, 0, 4))
    EXPECT_TRUE(codes.insert(buf_.substr(120, 12)).second) << "twice: " << buf_.substr(120, 12);
  EXPECT_EQ(codes.size(), size_t(kUsers * kEach));
}

TEST_F(ServerUsersTest, OtherUsersChangesShowInTheChangeNumber) {
  auto anna = User(), ben = User();
  int a = anna->Open(rm::kModeReadWrite), b = ben->Open(rm::kModeReadOnly);
  int64_t before = -1, after = -1;
  ASSERT_EQ(ben->LastChange(&before), 0);
  EXPECT_EQ(ben->Count(b), 0);
  std::string song = Song("New", "");
  ASSERT_EQ(anna->Op(rm::kInsert, a, song.data(), 3072, nullptr, 0, 0), rm::kOk);
  ASSERT_EQ(ben->LastChange(&after), 0);
  EXPECT_GT(after, before);
  ben->Refresh();
  EXPECT_EQ(ben->Count(b), 1);
}

}  // namespace
}  // namespace srvtest

// Several users on one server catalogue, each with a store (a connection) of their own: a save
// over another user's newer save or deletion is refused with its own status; codes chosen under
// the serialized lock by users at the same moment are never the same; other users' changes show
// in the change number; a person whose role has only the rights README.md grants (its own SQL,
// run as written) does all of it, and no more.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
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

// The SQL README.md gives a server owner for a role per person: the indented lines from
// "CREATE ROLE vorlan_staff" on, one statement each, the password '...' given as `password`.
std::vector<std::string> ReadmeRoleStatements(const std::string& password) {
  std::ifstream readme(VORLAN_README);
  std::vector<std::string> out;
  for (std::string line; std::getline(readme, line);) {
    if (out.empty() && line.rfind("    CREATE ROLE vorlan_staff", 0) != 0) continue;
    if (line.rfind("    ", 0) != 0) break;
    const size_t dots = line.find("'...'");
    if (dots != std::string::npos) line.replace(dots, 5, "'" + password + "'");
    out.push_back(line.substr(4));
  }
  return out;
}

TEST(ServerRolesTest, APersonWithTheReadmesRightsDoesEverythingTheProgramDoesAndNoMore) {
  // The README's database is "vorlan"; its roles are the server's, so gone before and after.
  ASSERT_TRUE(FreshDatabase("vorlan"));
  ASSERT_EQ(RunAsOwner("postgres", "DROP ROLE IF EXISTS anna, vorlan_staff"), 0);
  {
    srv::ServerStore owner(TestSettings("vorlan"), SongColumns());  // makes the tables
    ASSERT_EQ(owner.Connect(), 0) << owner.LastReason();
    const int h = owner.Open(rm::kModeReadWrite);
    for (const char* artist : {"Berta", "Carl"}) {
      std::string song = Song(artist, "");
      ASSERT_EQ(owner.Op(rm::kInsert, h, song.data(), 3072, nullptr, 0, 0), rm::kOk);
    }
  }
  const std::string password = "Anna-7-{own};";
  const std::vector<std::string> recipe = ReadmeRoleStatements(password);
  ASSERT_GE(recipe.size(), 3u) << "README.md lacks the role recipe";
  srv::OdbcConnection asOwner;
  ASSERT_EQ(asOwner.Connect(TestSettings("vorlan")), 0) << asOwner.reason();
  for (const std::string& sql : recipe)
    ASSERT_EQ(asOwner.RunText(sql), 0) << srv::WithoutSecret(sql + ": " + asOwner.reason(), password);
  asOwner.Disconnect();

  srv::ConnectionSettings settings = TestSettings("vorlan");
  settings.user = "anna";
  settings.password = password;
  srv::ServerStore anna(settings, SongColumns());
  ASSERT_EQ(anna.Connect(), 0) << anna.LastReason();
  anna.SetVersionCheck(true);
  const int h = anna.Open(rm::kModeReadWrite);
  ASSERT_GT(h, 0);
  EXPECT_EQ(anna.Count(h), 2);
  std::string buf(3072, '\0');
  // Paging by artist both ways.
  ASSERT_EQ(anna.Op(rm::kGetFirst, h, buf.data(), 3072, nullptr, 0, 1), rm::kOk);
  EXPECT_EQ(buf.substr(0, 5), "Berta");
  ASSERT_EQ(anna.Op(rm::kGetNext, h, buf.data(), 3072, nullptr, 0, 1), rm::kOk);
  EXPECT_EQ(buf.substr(0, 4), "Carl");
  ASSERT_EQ(anna.Op(rm::kGetPrev, h, buf.data(), 3072, nullptr, 0, 1), rm::kOk);
  EXPECT_EQ(buf.substr(0, 5), "Berta");
  // Saving an edit, a new song, a code assigned under the lock, a deletion.
  std::string edited = Song("Berta Edited", "");
  ASSERT_EQ(anna.Op(rm::kUpdate, h, edited.data(), 3072, nullptr, 0, 0), rm::kOk)
      << anna.LastReason();
  std::string added = Song("Anna", "");
  ASSERT_EQ(anna.Op(rm::kInsert, h, added.data(), 3072, nullptr, 0, 0), rm::kOk)
      << anna.LastReason();
  EXPECT_EQ(anna.Serialized(h, "GBAYE 26",
                            [&] {
                              std::string coded = Song("Anna", "GBAYE2600001");
                              return anna.Op(rm::kUpdate, h, coded.data(), 3072, nullptr, 0, 0);
                            }),
            rm::kOk)
      << anna.LastReason();
  const std::string code = "GBAYE2600001";
  ASSERT_EQ(anna.Op(rm::kGetEqual, h, buf.data(), 3072, code.data(), int32_t(code.size()), 4),
            rm::kOk);
  EXPECT_EQ(buf.substr(0, 4), "Anna");
  ASSERT_EQ(anna.Op(rm::kGetEqual, h, buf.data(), 3072, "carl", 4, 1), rm::kOk);
  ASSERT_EQ(anna.Op(rm::kDelete, h, nullptr, 0, nullptr, 0, 0), rm::kOk) << anna.LastReason();
  EXPECT_EQ(anna.Count(h), 2);
  // The Song List's filter, and the change number a window polls.
  std::vector<uint32_t> found;
  ASSERT_EQ(anna.FindContaining(1, "edit", &found), 0) << anna.LastReason();
  EXPECT_EQ(found, std::vector<uint32_t>{1});
  int64_t change = 0;
  ASSERT_EQ(anna.LastChange(&change), 0) << anna.LastReason();
  EXPECT_EQ(change, 6) << "the owner's two songs and Anna's four changes";

  // No more than that: she may not change the tables themselves.
  srv::OdbcConnection direct;
  ASSERT_EQ(direct.Connect(settings), 0) << direct.reason();
  for (const char* sql : {"DROP TABLE song_changes", "CREATE TABLE extra (i int)",
                          "UPDATE schema_info SET value = '2'"})
    EXPECT_EQ(direct.RunText(sql), store::kNoRights) << sql << ": " << direct.reason();
  direct.Disconnect();
  anna.Disconnect();
  ASSERT_TRUE(FreshDatabase("vorlan"));
  EXPECT_EQ(RunAsOwner("postgres", "DROP ROLE anna, vorlan_staff"), 0);
}

}  // namespace
}  // namespace srvtest

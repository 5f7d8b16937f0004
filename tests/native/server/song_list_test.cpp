// The Song List on a server catalogue: its filter through the server's own index gives the rows
// the walk through the store gives, for the shared table of texts and with many matches; and
// another user's work shows after the list reads the catalogue again, the selected song kept.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/core/song_list_model.h"
#include "app/core/song_record.h"
#include "app/core/store_calls.h"
#include "recman/collation.h"
#include "server/server_store.h"
#include "tests/native/app/song_list_filter_cases.h"
#include "tests/native/server/server_fixture.h"

namespace srvtest {
namespace {

using app::SongListModel;

class ServerSongListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FreshDatabase("song_list_test"));
    ASSERT_EQ(server_.Connect(), 0) << server_.LastReason();
    main_ = server_.Open(rm::kModeReadWrite);
    list_ = server_.Open(rm::kModeReadOnly);
    ASSERT_GT(main_, 0);
    ASSERT_GT(list_, 0);
  }

  static app::SongRecord Record(const app::Song& s) {
    app::SongRecord r;
    app::MakeEmptyRecord(r, "06-15-2005");
    app::StoreFixed(r, app::field::artist, s.artist);
    app::StoreFixed(r, app::field::title, s.title);
    app::StoreFixed(r, app::field::album, s.album);
    app::StoreFixed(r, app::field::isrc, s.isrc);
    return r;
  }
  void Add(srv::ServerStore& store, int handle, const std::vector<app::Song>& songs) {
    for (const app::Song& s : songs) {
      app::SongRecord r = Record(s);
      ASSERT_EQ(store.Op(rm::kInsert, handle, r.bytes, app::kSongRecordSize, nullptr, 0, 0),
                rm::kOk)
          << store.LastReason();
    }
  }

  // The list as the window makes it: with the server's search, or walking the store.
  SongListModel Model(bool serverSearch) {
    SongListModel m(app::StoreCalls(server_, list_), rm::FoldByte);
    if (serverSearch) {
      m.UseStoreSearch([this](int32_t key, const std::string& text, std::vector<uint32_t>* found) {
        return server_.FindContaining(key, text, found);
      });
    }
    return m;
  }
  static void ScanAll(SongListModel& m) {
    while (m.Searching()) m.ScanSlice([] { return true; });
  }
  static std::vector<uint32_t> Positions(const SongListModel& m) {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < m.RowCount(); ++i) out.push_back(m.PositionOf(i));
    return out;
  }
  static std::vector<std::string> Artists(SongListModel& m) {
    std::vector<std::string> out;
    for (uint32_t i = 0; i < m.RowCount(); ++i) {
      const app::SongListRow* row = m.Row(i);
      out.push_back(row ? (*row)[app::kListArtist] : "<failed>");
    }
    return out;
  }

  // Filters both ways in every order and compares: the server's search ends in one slice.
  void ExpectSameAsWalk(const std::string& text, int songs) {
    SongListModel indexed = Model(true), walk = Model(false);
    for (int key = 1; key <= 4; ++key) {
      SCOPED_TRACE("key " + std::to_string(key) + ", \"" + text + "\"");
      indexed.SetOrder(key);
      walk.SetOrder(key);
      indexed.SetFilter(text);
      walk.SetFilter(text);
      indexed.ScanSlice([] { return true; });
      EXPECT_FALSE(indexed.Searching());
      ScanAll(walk);
      EXPECT_EQ(indexed.TakeFailure(), 0) << server_.LastReason();
      EXPECT_EQ(Positions(indexed), Positions(walk));
      if (songs >= 0) {
        EXPECT_EQ(indexed.RowCount(), uint32_t(songs));
      }
    }
  }

  srv::ServerStore server_{TestSettings("song_list_test"), SongColumns()};
  int main_ = 0, list_ = 0;
};

TEST_F(ServerSongListTest, FilterThroughTheServersIndexFindsWhatTheWalkFinds) {
  Add(server_, main_, app::kFive);
  Add(server_, main_, app::kFilterSongs);
  for (const app::FilterCase& c : app::kFilterCases) ExpectSameAsWalk(c.text, c.songs);
}

TEST_F(ServerSongListTest, FilterThroughTheServersIndexTakesTheCodesDashesAsTheWalkDoes) {
  Add(server_, main_, app::kDashSongs);
  SongListModel m = Model(true);
  for (const app::DashCase& c : app::kDashCases) {
    m.SetFilter(c.typed);
    ScanAll(m);
    EXPECT_EQ(Artists(m), c.artists) << c.typed;
    ExpectSameAsWalk(c.typed, int(c.artists.size()));
  }
}

// Past the few matches placed one by one: the whole order numbered, dashes and all.
TEST_F(ServerSongListTest, ManyMatchesComeInTheOrderOfTheWalk) {
  std::vector<app::Song> songs;
  for (int i = 0; i < 500; ++i) {
    const std::string n = std::to_string(i * 7919 % 500);
    songs.push_back({(i % 3 ? "Love-Band " : "Other ") + n, "Title " + std::to_string(i % 40),
                     i % 5 ? "Album" : "",
                     i % 4 ? "GBXYZ26" + std::string(5 - n.size(), '0') + n : ""});
  }
  Add(server_, main_, songs);
  for (const char* text : {"love", "e-b", "gb-xyz-26-00", "-", "26-001"})
    ExpectSameAsWalk(text, -1);
  // Insertion numbers far apart, as years of deletions leave them: the same places.
  ASSERT_EQ(RunAsOwner("song_list_test", "UPDATE songs SET seq = seq * 100000"), 0);
  server_.Refresh();
  ExpectSameAsWalk("love", -1);
}

// Another user adds, changes and deletes songs: the change number moves, and the list read
// again shows their work, filtered or not, with the selected song found at its new row.
TEST_F(ServerSongListTest, AnotherUsersWorkShowsWhenTheListReadsAgain) {
  Add(server_, main_, app::kFive);
  srv::ServerStore other(TestSettings("song_list_test"), SongColumns());
  ASSERT_EQ(other.Connect(), 0) << other.LastReason();
  const int theirs = other.Open(rm::kModeReadWrite);
  ASSERT_GT(theirs, 0);

  SongListModel all = Model(true), filtered = Model(true);
  filtered.SetFilter("ra");  // Carla's Zebra, Dora
  ScanAll(filtered);
  EXPECT_EQ(Artists(filtered), (std::vector<std::string>{"Carla", "Dora"}));
  const app::SongListRow carla = *all.Row(3);
  EXPECT_EQ(all.RowShowing(carla), 3);
  EXPECT_EQ(filtered.RowShowing(carla), 0);

  int64_t seen = 0, now = 0;
  ASSERT_EQ(server_.LastChange(&seen), rm::kOk);
  auto readAgain = [&] {
    ASSERT_EQ(server_.LastChange(&now), rm::kOk);
    EXPECT_GT(now, seen);
    seen = now;
    server_.Refresh();
    all.Refresh();
    filtered.Refresh();
    ScanAll(filtered);
  };

  Add(other, theirs, {{"Aaron", "Hello", "X", ""}, {"Zara", "Quiet", "Q", ""}});
  readAgain();
  EXPECT_EQ(Artists(all), (std::vector<std::string>{"Aaron", "anna", "Bert", "Beyonc\xE9", "Carla",
                                                    "Dora", "Zara"}));
  EXPECT_EQ(Artists(filtered), (std::vector<std::string>{"Carla", "Dora", "Zara"}));
  EXPECT_EQ(all.RowShowing(carla), 4);
  EXPECT_EQ(filtered.RowShowing(carla), 0);

  // Their change of Bert's title, then their deletion of Carla.
  app::SongRecord r;
  const std::string bert = app::KeyValue("Bert", 1);
  ASSERT_EQ(other.Op(rm::kGetEqual, theirs, r.bytes, app::kSongRecordSize, bert.data(), 40, 1),
            rm::kOk);
  app::StoreFixed(r, app::field::title, "Rainbow");
  ASSERT_EQ(other.Op(rm::kUpdate, theirs, r.bytes, app::kSongRecordSize, nullptr, 0, 0), rm::kOk);
  readAgain();
  EXPECT_EQ((*all.Row(2))[app::kListTitle], "Rainbow");
  EXPECT_EQ(Artists(filtered), (std::vector<std::string>{"Bert", "Carla", "Dora", "Zara"}));
  EXPECT_EQ(filtered.RowShowing(carla), 1);

  const std::string carlaKey = app::KeyValue("Carla", 1);
  ASSERT_EQ(other.Op(rm::kGetEqual, theirs, r.bytes, app::kSongRecordSize, carlaKey.data(), 40, 1),
            rm::kOk);
  ASSERT_EQ(other.Op(rm::kDelete, theirs, r.bytes, app::kSongRecordSize, nullptr, 0, 0), rm::kOk);
  readAgain();
  EXPECT_EQ(all.RowShowing(carla), -1);
  EXPECT_EQ(filtered.RowShowing(carla), -1);
  EXPECT_EQ(Artists(filtered), (std::vector<std::string>{"Bert", "Dora", "Zara"}));
  EXPECT_EQ(all.RowCount(), 6u);
}

}  // namespace
}  // namespace srvtest

// The Song List's rows over a real song file, read through a read-only handle of their own as
// the window does: positions in each order, switching order, type-ahead, the filter's matches
// in order with case and accents folded, a change to the file while filtered, read faults, and
// a chosen song shown by the browser on the main handle.
#include "app/core/song_list_model.h"

#include <gtest/gtest.h>

#include <map>
#include <new>
#include <string>
#include <vector>

#include "app/core/song_browser.h"
#include "app/core/song_record.h"
#include "recman/collation.h"
#include "recman/engine.h"
#include "tests/native/app/temp_song_file.h"

namespace app {
namespace {

struct Song {
  std::string artist, title, album, isrc;
};

class SongListFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GE(file_.handle(), 1);
    list_ = rm_.Open(file_.path().c_str(), rm::kModeReadOnly);
    ASSERT_GE(list_, 1);
  }
  void TearDown() override { rm_.Close(list_); }

  static SongRecord Record(const Song& s) {
    SongRecord r;
    MakeEmptyRecord(r, "06-15-2005");
    StoreFixed(r, field::artist, s.artist);
    StoreFixed(r, field::title, s.title);
    StoreFixed(r, field::album, s.album);
    StoreFixed(r, field::isrc, s.isrc);
    return r;
  }
  void Add(const std::vector<Song>& songs) {
    ASSERT_EQ(rm_.BeginBatch(file_.handle()), rm::kOk);
    for (const Song& s : songs) {
      SongRecord r = Record(s);
      ASSERT_EQ(file_.Insert(r), rm::kOk);
    }
    ASSERT_EQ(rm_.CommitBatch(file_.handle()), rm::kOk);
  }

  // A model on the list's handle; a fault planned for an operation answers instead of the engine.
  SongListModel Model() {
    return SongListModel({[this](int32_t op, void* rec, int32_t len, const void* key,
                                 int32_t keyLen, int32_t keyNo) {
                            auto fault = faults_.find(op);
                            if (fault != faults_.end()) return fault->second;
                            return rm_.Op(op, list_, rec, len, key, keyLen, keyNo);
                          },
                          [this] { return rm_.Count(list_); }},
                         rm::FoldByte);
  }

  // One column of every row, top to bottom.
  static std::vector<std::string> Column(SongListModel& m, int column) {
    std::vector<std::string> out;
    for (uint32_t i = 0; i < m.RowCount(); ++i) {
      const SongListRow* row = m.Row(i);
      out.push_back(row ? (*row)[column] : "<failed>");
    }
    return out;
  }

  static void ScanAll(SongListModel& m) {
    while (m.Searching()) m.ScanSlice([] { return true; });
  }

  TempSongFile file_{"song_list.dat"};
  rm::RecordManager& rm_ = file_.rm();
  int32_t list_ = 0;
  std::map<int32_t, int32_t> faults_;  // operation -> status it fails with
};

// Artist order: anna, Bert, Beyonc\xE9, Carla, Dora; "\xE9" is e acute in code page 1252.
const std::vector<Song> kFive = {
    {"Carla", "Zebra", "Lemonade", "GBAAA0500003"},
    {"anna", "Yellow", "Blue", "GBAAA0500005"},
    {"Beyonc\xE9", "Halo", "I Am", "USSM10800001"},
    {"Dora", "Alpha", "Beyonce Covers", "GBAAA0500001"},
    {"Bert", "Xylo", "Grey", "GBAAA0500002"},
};

TEST_F(SongListFile, RowsFollowEachOrderAndTheStatusCountsPositions) {
  Add(kFive);
  SongListModel m = Model();
  ASSERT_EQ(m.RowCount(), 5u);
  EXPECT_EQ(m.order(), 1);
  const struct {
    int order;
    int column;
    std::vector<std::string> shown;
  } cases[] = {
      {1, kListArtist, {"anna", "Bert", "Beyonc\xE9", "Carla", "Dora"}},
      {2, kListTitle, {"Alpha", "Halo", "Xylo", "Yellow", "Zebra"}},
      {3, kListAlbum, {"Beyonce Covers", "Blue", "Grey", "I Am", "Lemonade"}},
      {4,
       kListIsrc,
       {"GB-AAA-05-00001", "GB-AAA-05-00002", "GB-AAA-05-00003", "GB-AAA-05-00005",
        "US-SM1-08-00001"}},
  };
  for (const auto& c : cases) {
    m.SetOrder(c.order);
    EXPECT_EQ(Column(m, c.column), c.shown) << "order " << c.order;
    EXPECT_EQ(OrderOfColumn(c.column), c.order);
    EXPECT_EQ(ColumnOfOrder(c.order), c.column);
  }
  EXPECT_EQ(OrderOfColumn(kListReleased), 0);
  EXPECT_EQ(m.StatusText(3), "4 of 5");
  EXPECT_EQ(m.StatusText(-1), "5 songs");
  EXPECT_EQ(m.Row(5), nullptr);  // past the last row
  EXPECT_EQ(m.TakeFailure(), 0);
}

TEST_F(SongListFile, RowTextsAndThousandsInTheStatus) {
  SongRecord r = Record({"Anna", "One", "Blue", ""});
  SetInt32(r, field::songLength, 3 * 60 + 7);
  const SongListRow unreleased = SongListRowOf(r);
  EXPECT_EQ(unreleased[kListReleased], "Unreleased");
  EXPECT_EQ(unreleased[kListLength], "00:03:07");
  EXPECT_EQ(unreleased[kListIsrc], "");
  SetReleased(r, true);
  StoreText(r, field::label, "Vinyl Ltd");
  const SongListRow released = SongListRowOf(r);
  EXPECT_EQ(released[kListReleased], "06-15-2005");
  EXPECT_EQ(released[kListLabel], "Vinyl Ltd");

  std::vector<Song> many;
  for (int i = 0; i < 1234; ++i) {
    char artist[8];
    snprintf(artist, sizeof artist, "A%d", 1000 + i);
    many.push_back({artist, "T", "B", ""});
  }
  Add(many);
  SongListModel m = Model();
  EXPECT_EQ(m.StatusText(1000), "1,001 of 1,234");
  EXPECT_EQ((*m.Row(1233))[kListArtist], "A2233");  // the last row, read by its position
}

TEST_F(SongListFile, TypeAheadFindsTheFirstSongAtOrAfterTheText) {
  Add(kFive);
  SongListModel m = Model();
  const struct {
    int order;
    const char* typed;
    int64_t row;
  } cases[] = {
      {1, "b", 1},                // Bert: letters folded
      {1, "BEY", 2},              // Beyonc\xE9: accents folded too
      {1, "bz", 3},               // between Beyonc\xE9 and Carla: Carla
      {1, "zz", 4},               // after every song: the last row
      {2, "y", 3},                // Yellow in title order
      {4, "gb-aaa-05-00003", 2},  // an ISRC as shown, dashes and lower case
      {4, "US", 4},
  };
  for (const auto& c : cases) {
    m.SetOrder(c.order);
    EXPECT_EQ(m.FindFrom(c.typed), c.row) << c.typed;
  }
}

TEST_F(SongListFile, FilterFindsFoldedTextInOrderSliceBySlice) {
  // 300 songs; every 7th has "Beyonc\xE9" in one of the searched fields, in turn.
  std::vector<Song> songs;
  std::vector<std::string> expected;  // artists of the matches, artist order
  for (int i = 0; i < 300; ++i) {
    char artist[8];
    snprintf(artist, sizeof artist, "A%03d", i);
    Song s{artist, "Title", "Album", ""};
    if (i % 7 == 0) {
      switch (i / 7 % 3) {
        case 0: s.title = "Ode to BEYONC\xC9"; break;
        case 1: s.album = "beyonce live"; break;
        default: s.artist = std::string(artist) + " Beyonc\xE9"; break;
      }
      expected.push_back(s.artist);
    }
    songs.push_back(s);
  }
  // Split over two fields (the title fills its 40 bytes): no match.
  songs.push_back({"Zed", std::string(35, 'x') + "Beyon", "ce", ""});
  Add(songs);
  SongListModel m = Model();
  m.SetFilter("beyonce");
  EXPECT_EQ(m.RowCount(), 0u);
  EXPECT_EQ(m.StatusText(-1), "Searching... 0 songs so far");

  // One slice stops at the first question: 16 songs looked at, 3 of them match (0, 7, 14).
  m.ScanSlice([] { return false; });
  EXPECT_TRUE(m.Searching());
  EXPECT_EQ(m.RowCount(), 3u);
  EXPECT_EQ(m.StatusText(-1), "Searching... 3 songs so far");
  EXPECT_EQ(Column(m, kListArtist),
            std::vector<std::string>(expected.begin(), expected.begin() + 3));

  ScanAll(m);
  EXPECT_EQ(Column(m, kListArtist), expected);
  EXPECT_EQ(m.StatusText(-1), std::to_string(expected.size()) + " songs match");
  EXPECT_EQ(m.PositionOf(2), 14u);    // the third match is the 15th song
  EXPECT_EQ(m.FindFrom("A100"), 15);  // first match at or after A100: A105

  m.SetFilter("A001");
  ScanAll(m);
  EXPECT_EQ(m.StatusText(-1), "1 song matches");

  // Another order keeps the filter and starts it over: the matches in title order.
  m.SetFilter("Ode to");
  m.SetOrder(2);
  ScanAll(m);
  EXPECT_EQ(m.RowCount(), 15u);
  EXPECT_EQ(m.PositionOf(0), 0u);  // before Zed's "xx...Beyon" and every "Title"

  m.SetFilter("");
  EXPECT_FALSE(m.Filtering());
  EXPECT_EQ(m.RowCount(), 301u);
}

// The list shows codes with dashes but the song file keeps them without: in the ISRC column a
// filter's dashes match the code with or without them, while the other fields match the text as
// typed, dashes and all.
TEST_F(SongListFile, FilterDashesMatchTheCodeAsShownOrStored) {
  Add({{"Jay-Z", "Run", "Hard", "GBXYZ2600001"},
       {"Ann", "Blue-Green", "Sky", "GBXYZ2600002"},
       {"Bob", "Song", "Album", "USABC2600003"},
       {"Cy", "GBXYZ26 Mix", "X", ""},
       {"Dee", "GB-XYZ-26 Live", "X", ""},
       {"Eve", "Plain", "X", ""}});
  SongListModel m = Model();
  const struct {
    const char* typed;
    std::vector<std::string> artists;  // artist order
  } cases[] = {
      {"GB-XYZ-26", {"Ann", "Dee", "Jay-Z"}},  // Cy's title has no dashes: texts match as typed
      {"gb-xyz-26-00001", {"Jay-Z"}},
      {"GBXYZ26", {"Ann", "Cy", "Jay-Z"}},  // Dee's title has dashes where this has none
      {"26-00003", {"Bob"}},
      {"-26-000", {"Ann", "Bob", "Jay-Z"}},
      {"gb-xyz26", {"Ann", "Jay-Z"}},  // dashes anywhere in a code
      {"y-Z", {"Ann", "Jay-Z"}},       // Jay-Z's name as typed, Ann's code ignoring the dash
      {"e-g", {"Ann"}},                // in a title only as typed
      {"-", {"Ann", "Bob", "Dee", "Jay-Z"}},  // every code shown has them; Eve's blank one not
      {"GB XYZ", {}},
  };
  for (const auto& c : cases) {
    m.SetFilter(c.typed);
    ScanAll(m);
    EXPECT_EQ(Column(m, kListArtist), c.artists) << c.typed;
  }
}

TEST_F(SongListFile, AChangeToTheFileShowsAfterRefreshFilteredOrNot) {
  Add(kFive);
  SongListModel m = Model();
  EXPECT_EQ((*m.Row(0))[kListArtist], "anna");  // cached now

  // An update through the main handle: the row shows it after the refresh, not from the cache.
  SongRecord r;
  const std::string anna = KeyValue("anna", 1);
  ASSERT_EQ(rm_.Op(rm::kGetEqual, file_.handle(), r.bytes, kSongRecordSize, anna.data(), 40, 1),
            rm::kOk);
  StoreFixed(r, field::title, "Yellow Submarine");
  ASSERT_EQ(rm_.Op(rm::kUpdate, file_.handle(), r.bytes, kSongRecordSize, nullptr, 0, 0), rm::kOk);
  m.Refresh();
  EXPECT_EQ((*m.Row(0))[kListTitle], "Yellow Submarine");

  m.SetFilter("ll");  // only anna's Yellow Submarine
  ScanAll(m);
  EXPECT_EQ(Column(m, kListArtist), (std::vector<std::string>{"anna"}));

  // A matching song added while filtered: the walk starts over and finds it in its place.
  Add({{"Aaron", "Hello", "X", ""}});
  m.Refresh();
  EXPECT_TRUE(m.Searching());
  ScanAll(m);
  EXPECT_EQ(Column(m, kListArtist), (std::vector<std::string>{"Aaron", "anna"}));
  EXPECT_EQ(m.SongCount(), 6u);

  // Deleted: gone from the matches and from the count.
  ASSERT_EQ(rm_.Op(rm::kDelete, file_.handle(), r.bytes, kSongRecordSize, nullptr, 0, 0),
            rm::kOk);  // the current record of the main handle is Aaron, just inserted
  m.Refresh();
  ScanAll(m);
  EXPECT_EQ(Column(m, kListArtist), (std::vector<std::string>{"anna"}));
  m.SetFilter("");
  EXPECT_EQ(m.RowCount(), 5u);
}

TEST_F(SongListFile, AFailedReadIsToldOnceAndTheListKeepsWhatItHas) {
  Add(kFive);
  SongListModel m = Model();
  EXPECT_NE(m.Row(0), nullptr);
  faults_[rm::kGetByPosition] = rm::kCorrupt;
  EXPECT_NE(m.Row(0), nullptr);  // cached rows still show
  EXPECT_EQ(m.Row(1), nullptr);
  EXPECT_EQ(m.Row(2), nullptr);
  EXPECT_EQ(m.TakeFailure(), rm::kCorrupt);
  EXPECT_EQ(m.TakeFailure(), 0);  // told once

  // The filter's walk stops at a failing step with the matches found before it.
  faults_.clear();
  m.SetOrder(1);
  faults_[rm::kGetNext] = rm::kIOError;
  m.SetFilter("a");  // every song but Bert; the walk (ISRC order) fails after Dora, the first
  ScanAll(m);
  EXPECT_FALSE(m.Searching());
  EXPECT_EQ(Column(m, kListArtist), (std::vector<std::string>{"Dora"}));
  EXPECT_EQ(m.TakeFailure(), rm::kIOError);

  // Getting by a position past the end (songs went meanwhile) is not a fault.
  faults_[rm::kGetByPosition] = rm::kEndOfFile;
  m.SetFilter("");
  m.SetOrder(1);  // drops the cache; a fault would be told again
  EXPECT_EQ(m.Row(4), nullptr);
  EXPECT_EQ(m.TakeFailure(), 0);
}

// Memory running out in the middle of a slice (the exception leaves the model): the walk ends
// with the rows found before it, rather than failing again at every slice; a new filter walks
// afresh.
TEST_F(SongListFile, AWalkThatRunsOutOfMemoryEndsWithTheRowsFound) {
  Add(kFive);
  int steps = 0;
  SongListModel m({[&](int32_t op, void* rec, int32_t len, const void* key, int32_t keyLen,
                       int32_t keyNo) {
                     if (op == rm::kGetNext && ++steps == 2) throw std::bad_alloc();
                     return rm_.Op(op, list_, rec, len, key, keyLen, keyNo);
                   },
                   [this] { return rm_.Count(list_); }},
                  rm::FoldByte);
  m.SetFilter("a");
  EXPECT_THROW(m.ScanSlice([] { return true; }), std::bad_alloc);
  EXPECT_FALSE(m.Searching());
  EXPECT_EQ(m.RowCount(), 0u);
  EXPECT_EQ(m.StatusText(-1), "0 songs match");

  m.SetFilter("a");  // in every song (Bert's in his code)
  ScanAll(m);
  EXPECT_EQ(Column(m, kListArtist),
            (std::vector<std::string>{"anna", "Bert", "Beyonc\xE9", "Carla", "Dora"}));
}

TEST_F(SongListFile, AChosenSongIsShownInTheFormAndPagingGoesOnFromIt) {
  // Three songs of one artist: the chosen one is found among them by its fields.
  Add(kFive);
  Add({{"Bert", "Aardvark", "", ""}, {"Bert", "Moon", "", ""}});
  SongListModel m = Model();
  SongRecord chosen;
  ASSERT_EQ(m.ReadAt(4, chosen), rm::kOk);
  uint32_t position = 0;
  ASSERT_EQ(m.Locate(chosen, position), rm::kOk);
  EXPECT_EQ(position, 4u);
  SongRecord gone = Record({"Bert", "Nowhere", "", ""});
  EXPECT_EQ(m.Locate(gone, position), rm::kKeyNotFound);

  SongBrowser browser(
      {[this](int32_t op, void* rec, int32_t len, const void* key, int32_t keyLen, int32_t keyNo) {
         return rm_.Op(op, file_.handle(), rec, len, key, keyLen, keyNo);
       },
       [this] { return file_.Count(); }});
  m.SetOrder(2);  // title order: Aardvark, Alpha, Halo, Moon, ...
  ASSERT_EQ(browser.ShowAt(m.order(), m.PositionOf(3)), rm::kOk);
  EXPECT_EQ(browser.keyPath, 2);
  EXPECT_EQ(TrimSpaces(ReadFixed(browser.currentRecord, field::title)), "Moon");
  ASSERT_EQ(browser.Move(true), rm::kOk);
  EXPECT_EQ(TrimSpaces(ReadFixed(browser.currentRecord, field::title)), "Xylo");

  EXPECT_EQ(browser.ShowAt(1, 99), rm::kEndOfFile);
  EXPECT_EQ(browser.keyPath, 2);  // unchanged, and the song shown too
  EXPECT_EQ(TrimSpaces(ReadFixed(browser.currentRecord, field::title)), "Xylo");
}

}  // namespace
}  // namespace app

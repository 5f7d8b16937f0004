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
#include "tests/native/app/song_list_filter_cases.h"
#include "tests/native/app/temp_song_file.h"

namespace app {
namespace {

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

  // A model that filters in memory, built through the engine's bulk read on the list's handle;
  // bulkReads_ counts the calls.
  SongListModel InMemoryModel() {
    return SongListModel(
        {[this](int32_t op, void* rec, int32_t len, const void* key, int32_t keyLen,
                int32_t keyNo) { return rm_.Op(op, list_, rec, len, key, keyLen, keyNo); },
         [this] { return rm_.Count(list_); }},
        rm::FoldByte,
        [this](int32_t op, int32_t key, void* records, int32_t length, uint64_t* numbers,
               int32_t* count) {
          ++bulkReads_;
          return rm_.GetMany(op, list_, records, length, numbers, count, key);
        });
  }

  // The positions in order `key` of the songs whose artist, title, album or ISRC (as stored,
  // padding and all) contains `text`, both folded: read song by song on a handle of its own.
  std::vector<uint32_t> Reference(int key, const std::string& text) {
    std::string needle;
    for (char c : text) needle += char(rm::FoldByte(uint8_t(c)));
    const int32_t h = rm_.Open(file_.path().c_str(), rm::kModeReadOnly);
    std::vector<uint32_t> out;
    SongRecord r;
    int32_t status = rm_.Op(rm::kGetFirst, h, r.bytes, kSongRecordSize, nullptr, 0, key);
    for (uint32_t p = 0; status == rm::kOk; ++p) {
      for (const Field& f : {field::artist, field::title, field::album, field::isrc}) {
        std::string folded;
        for (size_t i = 0; i < f.size; ++i) folded += char(rm::FoldByte(r.bytes[f.offset + i]));
        if (folded.find(needle) != std::string::npos) {
          out.push_back(p);
          break;
        }
      }
      status = rm_.Op(rm::kGetNext, h, r.bytes, kSongRecordSize, nullptr, 0, key);
    }
    EXPECT_EQ(status, rm::kEndOfFile);
    rm_.Close(h);
    return out;
  }

  static std::vector<uint32_t> Positions(const SongListModel& m) {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < m.RowCount(); ++i) out.push_back(m.PositionOf(i));
    return out;
  }

  // Writes through the main handle as the form does and tells the model where the song stood
  // and stands, as the window is told.
  void WriteAndTell(SongListModel& m, int32_t op, SongRecord* song) {
    const RecordOp main = [this](int32_t o, void* rec, int32_t len, const void* key, int32_t keyLen,
                                 int32_t keyNo) {
      return rm_.Op(o, file_.handle(), rec, len, key, keyLen, keyNo);
    };
    OrderPositions before{}, after{};
    if (op != rm::kInsert) {
      ASSERT_EQ(CurrentPositions(main, before), rm::kOk);
    }
    ASSERT_EQ(main(op, song ? song->bytes : nullptr, song ? kSongRecordSize : 0, nullptr, 0, 0),
              rm::kOk);
    if (op != rm::kInsert) m.SongRemoved(before);
    if (op != rm::kDelete) {
      ASSERT_EQ(CurrentPositions(main, after), rm::kOk);
      m.SongAdded(*song, after);
    }
  }

  static void ScanAll(SongListModel& m) {
    while (m.Searching()) m.ScanSlice([] { return true; });
  }

  TempSongFile file_{"song_list.dat"};
  rm::RecordManager& rm_ = file_.rm();
  int32_t list_ = 0;
  std::map<int32_t, int32_t> faults_;  // operation -> status it fails with
  int bulkReads_ = 0;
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

// The ISRC's dashes: the table of kDashCases.
TEST_F(SongListFile, FilterDashesMatchTheCodeAsShownOrStored) {
  Add(kDashSongs);
  // Both ways of filtering: the walk through the song file and the copy kept in memory.
  for (bool inMemory : {false, true}) {
    SongListModel m = inMemory ? InMemoryModel() : Model();
    for (const DashCase& c : kDashCases) {
      m.SetFilter(c.typed);
      ScanAll(m);
      EXPECT_EQ(Column(m, kListArtist), c.artists) << c.typed << (inMemory ? " (copy)" : " (walk)");
    }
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

TEST_F(SongListFile, FilterInMemoryFindsWhatTheWalkFinds) {
  Add(kFive);
  Add(kFilterSongs);
  SongListModel walk = Model(), memory = InMemoryModel();
  for (int key = 1; key <= 4; ++key) {
    walk.SetOrder(key);
    memory.SetOrder(key);
    for (const FilterCase& c : kFilterCases) {
      SCOPED_TRACE("key " + std::to_string(key) + ", \"" + c.text + "\"");
      walk.SetFilter(c.text);
      memory.SetFilter(c.text);
      ScanAll(walk);
      ScanAll(memory);
      EXPECT_EQ(memory.TakeFailure(), 0);
      if (c.songs < 0) {
        EXPECT_FALSE(memory.Filtering());
        EXPECT_EQ(memory.RowCount(), 9u);
        continue;
      }
      const std::vector<uint32_t> expected = Reference(key, c.text);
      EXPECT_EQ(expected.size(), size_t(c.songs));
      EXPECT_EQ(Positions(memory), expected);
      EXPECT_EQ(Positions(walk), expected);
    }
  }
}

TEST_F(SongListFile, WritesShowInTheFilteredListAtOnceWithoutWalkingTheFileAgain) {
  Add(kFive);
  SongListModel m = InMemoryModel();
  m.SetFilter("ll");  // Yellow, Hello...
  ScanAll(m);
  ASSERT_EQ(Positions(m), Reference(1, "ll"));
  const int builtWith = bulkReads_;
  ASSERT_GT(builtWith, 0);

  // Changed, added, changed into a match, deleted: each shows at once in every order.
  SongRecord anna;
  const std::string key = KeyValue("anna", 1);
  ASSERT_EQ(rm_.Op(rm::kGetEqual, file_.handle(), anna.bytes, kSongRecordSize, key.data(), 40, 1),
            rm::kOk);
  StoreFixed(anna, field::title, "Yellow Submarine");
  WriteAndTell(m, rm::kUpdate, &anna);
  EXPECT_EQ(Positions(m), Reference(1, "ll"));
  SongRecord aaron = Record({"Aaron", "Hello", "X", "GBAAA0500004"});
  WriteAndTell(m, rm::kInsert, &aaron);
  EXPECT_EQ(Positions(m), Reference(1, "ll"));
  EXPECT_EQ(Column(m, kListArtist), (std::vector<std::string>{"Aaron", "anna"}));
  EXPECT_EQ(m.SongCount(), 6u);
  const std::string carla = KeyValue("Carla", 1);
  SongRecord r;
  ASSERT_EQ(rm_.Op(rm::kGetEqual, file_.handle(), r.bytes, kSongRecordSize, carla.data(), 40, 1),
            rm::kOk);
  StoreFixed(r, field::album, "Hollow");
  StoreFixed(r, field::artist, "Aardvark");  // moves to the top of the artist order
  WriteAndTell(m, rm::kUpdate, &r);
  EXPECT_EQ(Column(m, kListArtist), (std::vector<std::string>{"Aardvark", "Aaron", "anna"}));
  ASSERT_EQ(rm_.Op(rm::kGetEqual, file_.handle(), r.bytes, kSongRecordSize,
                   KeyValue("Aaron", 1).data(), 40, 1),
            rm::kOk);
  WriteAndTell(m, rm::kDelete, nullptr);
  EXPECT_EQ(Column(m, kListArtist), (std::vector<std::string>{"Aardvark", "anna"}));
  EXPECT_FALSE(m.Searching());
  for (int order = 1; order <= 4; ++order) {
    m.SetOrder(order);
    ScanAll(m);
    EXPECT_EQ(Positions(m), Reference(order, "ll")) << "order " << order;
  }
  m.SetFilter("");
  EXPECT_EQ(m.RowCount(), 5u);
  EXPECT_EQ(bulkReads_, builtWith) << "the file was read again";

  // A change not told song by song (an import, a restore): built again, and right.
  Add({{"Zelda", "Lullaby", "", ""}});
  m.Refresh();
  m.SetFilter("ll");
  ScanAll(m);
  EXPECT_GT(bulkReads_, builtWith);
  EXPECT_EQ(Positions(m), Reference(4, "ll"));
}

TEST_F(SongListFile, AWriteWhileTheFilterIsBuiltIsNotLost) {
  Add(kFive);
  SongListModel m = InMemoryModel();
  m.SetOrder(2);
  m.SetFilter("a");
  m.ScanSlice([] { return false; });  // one bulk read, then the question
  EXPECT_TRUE(m.Searching());
  EXPECT_EQ(m.StatusText(-1), "Searching... 0 songs so far");
  SongRecord song = Record({"Nadia", "Mango", "", ""});
  WriteAndTell(m, rm::kInsert, &song);
  m.ScanSlice([] { return false; });  // the handle was moved meanwhile
  ScanAll(m);
  EXPECT_EQ(Positions(m), Reference(2, "a"));
  EXPECT_EQ(m.TakeFailure(), 0);
}

// An import stores its songs through the main handle in one batch and tells the list each one;
// the filter's copy places them in every order without reading the file again, and filters
// then find what the file holds. Keys equal to songs already there (in any case or accent),
// blank codes, keys below and above all others, and songs equal among themselves: each goes
// after the songs of an equal key already there, in the order stored. A copy not built when
// the import began, or told songs other than those stored, is built again.
TEST_F(SongListFile, AnImportFollowedIntoTheCopyFiltersAsAFreshBuild) {
  const std::vector<Song> imported = {
      {"anna", "Yellow", "Blue", ""},  // every key but the code equal to a song there
      {"ANNA", "yellow", "BLUE", ""},
      {"\xC1nna", "Alpha", "Grey", "GBAAA0500004"},
      {"", "", "", ""},                        // below every key
      {"zz top", "Zz", "Zz", "ZZZZZ9999999"},  // above every key
      {"Carla", "Halo", "Lemonade", ""},
      {"anna", "Yellow", "Blue", ""},  // the same song twice
      {"Bert ", "Xylo ", "Grey", "GBAAA0500000"},
  };
  const struct {
    const char* name;
    bool builtBefore;
    bool toldWrong;  // the model is told another song than one stored
    bool builtAgain;
  } cases[] = {
      {"followed", true, false, false},
      {"not built when the import began", false, false, true},
      {"told another song", true, true, true},
  };
  Add(kFive);
  Add({{"anna", "Zebra", "Blue", ""},
       {"Carla", "Halo", "", ""},
       {"Dora", "Yellow", "Blue", "GBAAA0500006"},
       {"anna", "Alpha", "", ""}});
  uint32_t songs = 9;
  for (const auto& c : cases) {  // each case imports the same songs once more
    SCOPED_TRACE(c.name);
    SongListModel m = InMemoryModel();
    m.SetFilter("a");
    if (c.builtBefore) ScanAll(m);
    const int readsBefore = bulkReads_;

    ASSERT_EQ(rm_.BeginBatch(file_.handle()), rm::kOk);
    for (size_t i = 0; i < imported.size(); ++i) {
      SongRecord r = Record(imported[i]);
      ASSERT_EQ(file_.Insert(r), rm::kOk);
      if (c.toldWrong && i == 3) StoreFixed(r, field::title, "Told wrong");
      m.SongAdding(r);
    }
    ASSERT_EQ(rm_.CommitBatch(file_.handle()), rm::kOk);
    m.SongsImported();
    songs += static_cast<uint32_t>(imported.size());
    EXPECT_EQ(m.SongCount(), songs);
    ScanAll(m);
    EXPECT_EQ(bulkReads_ > readsBefore, c.builtAgain || !c.builtBefore);

    for (int key = 1; key <= 4; ++key) {
      m.SetOrder(key);
      for (const char* text : {"a", "ANN", "yellow", "gbaaa05", "  ", "told"}) {
        SCOPED_TRACE(std::string("key ") + std::to_string(key) + ", \"" + text + "\"");
        m.SetFilter(text);
        ScanAll(m);
        EXPECT_EQ(Positions(m), Reference(key, text));
      }
    }
    EXPECT_EQ(m.TakeFailure(), 0);
  }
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
  SongListModel m(
      {[&](int32_t op, void* rec, int32_t len, const void* key, int32_t keyLen, int32_t keyNo) {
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

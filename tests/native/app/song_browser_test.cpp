// The song browser's rules over a real song file made by the record manager engine: paging and
// wrap-around, the two-song rule, the empty record of New Record, the last song turning into
// the template, closest and exact search, saving edits, and read faults that must be told.
#include "app/core/song_browser.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "app/core/song_record.h"
#include "recman/engine.h"
#include "tests/native/app/temp_song_file.h"

namespace app {
namespace {

constexpr char kToday[] = "12-13-2026";

// The day number MakeEmptyRecord stores for kToday.
int32_t TodayNumber() {
  SongRecord t;
  MakeEmptyRecord(t, kToday);
  return GetInt32(t, field::createDate);
}

struct Song {
  const char* artist;
  const char* title;
  const char* isrc;
};

class BrowserFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GE(file_.handle(), 1) << "the song file could not be made";
    handle_ = file_.handle();
    browser_.Attach({[this](int32_t op, void* rec, int32_t len, const void* key, int32_t keyLen,
                            int32_t keyNo) {
                       // A fault planned for this operation answers instead of the engine.
                       auto fault = faults_.find(op);
                       if (fault != faults_.end()) return fault->second;
                       return rm_.Op(op, handle_, rec, len, key, keyLen, keyNo);
                     },
                     [this] { return rm_.Count(handle_); }});
  }

  void Add(const std::vector<Song>& songs) {
    SongRecord r;
    for (const Song& s : songs) {
      MakeEmptyRecord(r, "06-15-2005");
      StoreFixed(r, field::artist, s.artist);
      StoreFixed(r, field::title, s.title);
      StoreFixed(r, field::isrc, s.isrc);
      ASSERT_EQ(file_.Insert(r), rm::kOk);
    }
  }
  std::string Artist() const {
    return TrimSpaces(ReadFixed(browser_.currentRecord, field::artist));
  }
  std::string Title() const { return TrimSpaces(ReadFixed(browser_.currentRecord, field::title)); }
  int32_t Count() { return file_.Count(); }

  // The artists met by `steps` moves from the first song of the order.
  std::vector<std::string> Walk(bool forward, int steps) {
    EXPECT_EQ(browser_.MoveToEnd(true), rm::kOk);
    std::vector<std::string> seen{Artist()};
    for (int i = 0; i < steps; ++i) {
      EXPECT_EQ(browser_.Move(forward), rm::kOk);
      seen.push_back(Artist());
    }
    return seen;
  }

  TempSongFile file_{"browser.dat"};
  rm::RecordManager& rm_ = file_.rm();
  int32_t handle_ = 0;
  std::map<int32_t, int32_t> faults_;  // operation -> status it fails with
  SongBrowser browser_;
};

const std::vector<Song> kThree = {{"Carla", "Zebra", "GBAAA0500003"},
                                  {"anna", "Yellow", "GBAAA0500001"},
                                  {"Bert", "Xylo", "GBAAA0500002"}};

TEST_F(BrowserFile, PagingFollowsTheOrderAndWrapsAtBothEnds) {
  Add(kThree);
  struct Case {
    int keyPath;
    bool forward;
    std::vector<std::string> artists;  // first song, then one per move
  } cases[] = {
      {1, true, {"anna", "Bert", "Carla", "anna"}},   // letters folded: "anna" first
      {1, false, {"anna", "Carla", "Bert", "anna"}},  // Prev from the first shows the last
      {2, true, {"Bert", "anna", "Carla", "Bert"}},   // title order
      {4, true, {"anna", "Bert", "Carla", "anna"}},   // ISRC order, ascending
  };
  for (const Case& c : cases) {
    browser_.keyPath = c.keyPath;
    EXPECT_EQ(Walk(c.forward, 3), c.artists) << "key " << c.keyPath << " forward " << c.forward;
  }
}

TEST_F(BrowserFile, TwoSongsOrFewerStepForwardBothWays) {
  Add({{"Anna", "One", ""}, {"Bert", "Two", ""}});
  EXPECT_EQ(Walk(false, 3), (std::vector<std::string>{"Anna", "Bert", "Anna", "Bert"}));
  browser_.MoveToEnd(true);
  ASSERT_EQ(browser_.DeleteCurrent(kToday), rm::kOk);
  EXPECT_EQ(Walk(false, 2), (std::vector<std::string>{"Bert", "Bert", "Bert"}));
}

TEST_F(BrowserFile, KeyPathOutsideTheOrdersFallsBackToArtist) {
  for (int key : {0, 5, -1}) {
    browser_.keyPath = key;
    EXPECT_TRUE(browser_.NormaliseKeyPath());
    EXPECT_EQ(browser_.keyPath, 1);
  }
  browser_.keyPath = 4;
  EXPECT_FALSE(browser_.NormaliseKeyPath());
  EXPECT_EQ(browser_.keyPath, 4);
}

TEST_F(BrowserFile, EmptyFileGetsTheTemplateOnceAndFirstSongIsByArtist) {
  ASSERT_EQ(browser_.ShowFirst(kToday), rm::kOk);
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(Artist(), std::string(kEmptyRecordName));
  EXPECT_EQ(GetInt32(browser_.currentRecord, field::createDate), TodayNumber());

  Add(kThree);
  browser_.keyPath = 2;
  ASSERT_EQ(browser_.ShowFirst(kToday), rm::kOk);
  EXPECT_EQ(Count(), 4);
  EXPECT_EQ(Artist(), "anna");  // artist order whatever the browse order
  EXPECT_EQ(browser_.keyPath, 2);
}

TEST_F(BrowserFile, NewRecordReusesAnEmptyRecordByArtistThenByTitle) {
  Add(kThree);
  browser_.MoveToEnd(true);
  NewRecordResult r = browser_.NewRecord(kToday);
  EXPECT_EQ(r.outcome, NewRecordOutcome::kInserted);
  EXPECT_EQ(Count(), 4);

  r = browser_.NewRecord(kToday);  // found by artist
  EXPECT_EQ(r.outcome, NewRecordOutcome::kFoundEmpty);
  EXPECT_EQ(Count(), 4);

  // The empty record given an artist is still found by its title.
  StoreFixed(browser_.currentRecord, field::artist, "Dora");
  ASSERT_EQ(
      rm_.Op(rm::kUpdate, handle_, browser_.currentRecord.bytes, kSongRecordSize, nullptr, 0, 0),
      rm::kOk);
  browser_.MoveToEnd(true);
  r = browser_.NewRecord(kToday);
  EXPECT_EQ(r.outcome, NewRecordOutcome::kFoundEmpty);
  EXPECT_EQ(Artist(), "Dora");
  EXPECT_EQ(Count(), 4);
}

TEST_F(BrowserFile, NewRecordFailuresKeepTheShownSong) {
  Add(kThree);
  browser_.MoveToEnd(false);
  struct Case {
    int32_t op;
    NewRecordOutcome outcome;
  } cases[] = {{rm::kGetEqual, NewRecordOutcome::kLookupFailed},
               {rm::kInsert, NewRecordOutcome::kInsertFailed}};
  for (const Case& c : cases) {
    faults_ = {{c.op, rm::kIOError}};
    const NewRecordResult r = browser_.NewRecord(kToday);
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_EQ(r.status, rm::kIOError);
    EXPECT_EQ(Artist(), "Carla");
    EXPECT_EQ(Count(), 3);
  }
}

TEST_F(BrowserFile, DeleteShowsTheFirstSongAndTheLastSongBecomesTheTemplate) {
  Add(kThree);
  browser_.keyPath = 2;
  browser_.MoveToEnd(true);  // "Xylo" by Bert
  ASSERT_EQ(browser_.DeleteCurrent(kToday), rm::kOk);
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(Title(), "Yellow");  // first of the title order

  browser_.DeleteCurrent(kToday);
  ASSERT_EQ(Count(), 1);
  ASSERT_EQ(browser_.DeleteCurrent(kToday), rm::kOk);
  EXPECT_EQ(Count(), 1);
  SongRecord stored;
  ASSERT_EQ(rm_.Op(rm::kGetFirst, handle_, stored.bytes, kSongRecordSize, nullptr, 0, 1), rm::kOk);
  EXPECT_EQ(TrimSpaces(ReadFixed(stored, field::title)), kEmptyRecordName);
}

TEST_F(BrowserFile, FailedDeleteIsToldAndTheFirstSongShown) {
  Add(kThree);
  browser_.MoveToEnd(false);
  faults_ = {{rm::kDelete, rm::kDiskFull}};
  EXPECT_EQ(browser_.DeleteCurrent(kToday), rm::kDiskFull);
  EXPECT_EQ(Count(), 3);
  EXPECT_EQ(Artist(), "anna");
}

TEST_F(BrowserFile, FindExactAndClosest) {
  Add(kThree);
  struct Case {
    int keyPath;
    const char* text;
    bool exact;
    int32_t status;
    const char* artist;  // shown afterwards
  } cases[] = {
      {1, "bert", true, rm::kOk, "Bert"},                   // folded case
      {1, "Be", true, rm::kKeyNotFound, "anna"},            // no exact match: first song
      {1, "Be", false, rm::kOk, "Bert"},                    // closest at or above
      {1, "Zorro", false, rm::kOk, "Carla"},                // above every artist: last below
      {2, "Yellow", true, rm::kOk, "anna"},                 // title key
      {4, "gb-aaa-05-00002", true, rm::kOk, "Bert"},        // ISRC as shown, lower case
      {4, "GBAAA0500009", true, rm::kKeyNotFound, "anna"},  // missing code: first of ISRC order
  };
  for (const Case& c : cases) {
    browser_.keyPath = c.keyPath;
    EXPECT_EQ(browser_.Find(c.text, c.exact), c.status) << c.text;
    EXPECT_EQ(Artist(), c.artist) << c.text;
  }
}

TEST_F(BrowserFile, FindFaultIsToldAndTheFirstSongShown) {
  Add(kThree);
  browser_.MoveToEnd(false);
  faults_ = {{rm::kGetGreaterOrEqual, rm::kCorrupt}};
  EXPECT_EQ(browser_.Find("Bert", false), rm::kCorrupt);
  EXPECT_EQ(Artist(), "anna");
}

TEST_F(BrowserFile, SavingEdits) {
  Add(kThree);
  browser_.MoveToEnd(true);  // anna
  int asked = 0;
  auto answer = [&asked](bool yes) {
    return [&asked, yes] {
      ++asked;
      return yes;
    };
  };
  auto stored = [this] {
    SongRecord r;
    EXPECT_EQ(
        rm_.Op(rm::kGetEqual, handle_, r.bytes, kSongRecordSize, KeyValue("anna", 1).data(), 40, 1),
        rm::kOk);
    return r;
  };

  // The form as shown changes nothing: nothing is asked.
  FormValues form = RecordToFormValues(browser_.currentRecord);
  EXPECT_EQ(browser_.SaveEdits(form, kToday, answer(true)), rm::kOk);
  EXPECT_EQ(asked, 0);

  // No: nothing written, the edit stays in memory only.
  form.studio = "Abbey";
  EXPECT_EQ(browser_.SaveEdits(form, kToday, answer(false)), rm::kOk);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(ReadText(stored(), field::studio), "");
  EXPECT_EQ(ReadText(browser_.currentRecord, field::studio), "Abbey");

  // A failed write: told, and the song file's version stays, so the next attempt asks again.
  browser_.MoveToEnd(true);
  faults_ = {{rm::kUpdate, rm::kIOError}};
  EXPECT_EQ(browser_.SaveEdits(form, kToday, answer(true)), rm::kIOError);
  EXPECT_EQ(ReadText(browser_.currentRecord, field::studio), "");
  faults_.clear();
  EXPECT_EQ(browser_.SaveEdits(form, kToday, answer(true)), rm::kOk);
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(ReadText(stored(), field::studio), "Abbey");
  EXPECT_EQ(GetInt32(stored(), field::lastEditDate), TodayNumber());

  // The last word refused (a code another song has, answered No): nothing written, the song
  // file's version stays shown so that the next attempt finds the edits again; it is asked
  // with the song as it would be stored and as it is stored.
  form.studio = "Hansa";
  SongRecord seenEdited, seenStored;
  auto refuse = [&](const SongRecord& edited, const SongRecord& was) {
    seenEdited = edited;
    seenStored = was;
    return false;
  };
  EXPECT_EQ(browser_.SaveEdits(form, kToday, answer(true), refuse), SongBrowser::kKeptInForm);
  EXPECT_EQ(ReadText(seenEdited, field::studio), "Hansa");
  EXPECT_EQ(ReadText(seenStored, field::studio), "Abbey");
  EXPECT_EQ(ReadText(stored(), field::studio), "Abbey");
  EXPECT_EQ(ReadText(browser_.currentRecord, field::studio), "Abbey");
  EXPECT_EQ(browser_.SaveEdits(form, kToday, answer(true), [](auto&, auto&) { return true; }),
            rm::kOk);
  EXPECT_EQ(ReadText(stored(), field::studio), "Hansa");
}

TEST_F(BrowserFile, ReadFaultsWhilePagingAreToldNotWrapped) {
  Add(kThree);
  for (int32_t op : {rm::kGetNext, rm::kGetPrev}) {
    browser_.MoveToEnd(true);
    faults_ = {{op, rm::kCorrupt}};
    EXPECT_EQ(browser_.Move(op == rm::kGetNext), rm::kCorrupt);
    EXPECT_EQ(Artist(), "anna");  // the shown song stays
  }
  // A failing wrap read is told as well.
  faults_ = {{rm::kGetFirst, rm::kIOError}};
  browser_.keyPath = 1;
  ASSERT_EQ(
      rm_.Op(rm::kGetLast, handle_, browser_.currentRecord.bytes, kSongRecordSize, nullptr, 0, 1),
      rm::kOk);
  EXPECT_EQ(browser_.Move(true), rm::kIOError);
}

}  // namespace
}  // namespace app

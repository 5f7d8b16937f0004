// The form's side of several users on one server catalogue: two users, each with a store (a
// connection) and a song browser of their own, as two computers run the program. A save over
// another user's save or deletion asks, and each answer leaves the catalogue and the shown song
// as it says; Assign chooses and stores codes at once that are never the same; the duplicate
// question reads what another user stored a moment ago.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "app/core/code_assignment.h"
#include "app/core/isrc_duplicate.h"
#include "app/core/song_browser.h"
#include "app/core/store_calls.h"
#include "recman/collation.h"
#include "server/server_store.h"
#include "tests/native/server/server_fixture.h"

namespace srvtest {
namespace {

constexpr char kToday[] = "06-15-2026";
constexpr char kDb[] = "form_users_test";

app::SongRecord Song(const std::string& artist, const std::string& isrc = "") {
  app::SongRecord r;
  app::MakeEmptyRecord(r, kToday);
  app::StoreFixed(r, app::field::artist, artist);
  app::StoreFixed(r, app::field::title, artist + " song");
  app::StoreFixed(r, app::field::isrc, isrc);
  return r;
}

std::string Artist(const app::SongRecord& r) {
  return app::TrimSpaces(app::ReadFixed(r, app::field::artist));
}

std::string Studio(const app::SongRecord& r) { return app::ReadText(r, app::field::studio); }

// One computer running the program: its connection, the form's handle and the song browser.
struct User {
  User() : store(TestSettings(kDb), SongColumns()) {
    EXPECT_EQ(store.Connect(), 0) << store.LastReason();
    store.SetVersionCheck(true);
    handle = store.Open(rm::kModeReadWrite);
    browser.Attach(app::StoreCalls(store, handle));
  }
  // Shows the song of `artist`, as paging to it would.
  void Show(const std::string& artist) {
    const std::string key = app::KeyValue(artist, 1);
    ASSERT_EQ(store.Op(rm::kGetEqual, handle, browser.currentRecord.bytes,
                       int32_t(app::kSongRecordSize), key.data(), int32_t(key.size()), 1),
              rm::kOk);
  }
  // The form with its song's studio edited, saved with "Save Changes?" answered Yes; every
  // conflict asked about is recorded and answered `choice`.
  int32_t SaveStudio(const std::string& studio, app::ConflictChoice choice) {
    app::FormValues form = app::RecordToFormValues(browser.currentRecord);
    form.studio = studio;
    return browser.SaveEdits(form, kToday, [] { return true; }, nullptr,
                             [this, choice](app::SongConflict c) {
                               asked.push_back(c);
                               return choice;
                             });
  }
  srv::ServerStore store;
  int handle = 0;
  app::SongBrowser browser;
  std::vector<app::SongConflict> asked;
};

class FormUsersTest : public ::testing::Test {
 protected:
  // Also run again for each case of a table, on a fresh catalogue.
  void SetUp() override {
    anna_.reset();
    ben_.reset();
    ASSERT_TRUE(FreshDatabase(kDb));
    anna_ = std::make_unique<User>();
    ben_ = std::make_unique<User>();
    for (const char* artist : {"Alpha", "Beta"}) {
      app::SongRecord r = Song(artist);
      ASSERT_EQ(anna_->store.Op(rm::kInsert, anna_->handle, r.bytes, int32_t(app::kSongRecordSize),
                                nullptr, 0, 0),
                rm::kOk);
    }
  }
  // The song of `artist` as the catalogue holds it, read by a third user; false when none.
  bool Stored(const std::string& artist, app::SongRecord* song) {
    User reader;
    const std::string key = app::KeyValue(artist, 1);
    return reader.store.Op(rm::kGetEqual, reader.handle, song->bytes,
                           int32_t(app::kSongRecordSize), key.data(), int32_t(key.size()),
                           1) == rm::kOk;
  }
  int32_t Count() {
    User reader;
    return reader.store.Count(reader.handle);
  }
  std::unique_ptr<User> anna_, ben_;
};

TEST_F(FormUsersTest, ASaveOverAnotherUsersSaveDoesWhatTheAnswerSays) {
  const struct {
    app::ConflictChoice choice;
    int32_t status;
    const char* storedStudio;  // Beta's studio on the server afterwards
    const char* shownStudio;   // in Ben's shown song
  } kCases[] = {
      {app::ConflictChoice::kShowTheirs, app::SongBrowser::kShowStored, "Anna's", "Anna's"},
      {app::ConflictChoice::kSaveMine, rm::kOk, "Ben's", "Ben's"},
      {app::ConflictChoice::kKeepEditing, app::SongBrowser::kKeptInForm, "Anna's", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(int(c.choice));
    ASSERT_NO_FATAL_FAILURE(SetUp());
    ASSERT_NO_FATAL_FAILURE(anna_->Show("Beta"));
    ASSERT_NO_FATAL_FAILURE(ben_->Show("Beta"));
    ASSERT_EQ(anna_->SaveStudio("Anna's", app::ConflictChoice::kKeepEditing), rm::kOk);
    EXPECT_EQ(ben_->SaveStudio("Ben's", c.choice), c.status);
    EXPECT_EQ(ben_->asked, std::vector<app::SongConflict>{app::SongConflict::kChanged});
    EXPECT_EQ(Studio(ben_->browser.currentRecord), c.shownStudio);
    app::SongRecord stored;
    ASSERT_TRUE(Stored("Beta", &stored));
    EXPECT_EQ(Studio(stored), c.storedStudio);
    EXPECT_EQ(Count(), 2) << "no song added or lost";
  }
}

TEST_F(FormUsersTest, KeepEditingAsksAgainAtTheNextSaveAndTheirVersionIsThenSavedOver) {
  ASSERT_NO_FATAL_FAILURE(anna_->Show("Beta"));
  ASSERT_NO_FATAL_FAILURE(ben_->Show("Beta"));
  ASSERT_EQ(anna_->SaveStudio("Anna's", app::ConflictChoice::kKeepEditing), rm::kOk);
  EXPECT_EQ(ben_->SaveStudio("Ben's", app::ConflictChoice::kKeepEditing),
            app::SongBrowser::kKeptInForm);
  EXPECT_EQ(ben_->SaveStudio("Ben's", app::ConflictChoice::kSaveMine), rm::kOk);
  EXPECT_EQ(ben_->asked.size(), 2u);
  // Anna's copy is now the older one: her next save is asked about in turn.
  EXPECT_EQ(anna_->SaveStudio("Anna's again", app::ConflictChoice::kShowTheirs),
            app::SongBrowser::kShowStored);
  EXPECT_EQ(Studio(anna_->browser.currentRecord), "Ben's");
  app::SongRecord stored;
  ASSERT_TRUE(Stored("Beta", &stored));
  EXPECT_EQ(Studio(stored), "Ben's");
}

TEST_F(FormUsersTest, ASaveOfASongAnotherUserDeletedDoesWhatTheAnswerSays) {
  const struct {
    app::ConflictChoice choice;
    int32_t status;
    bool betaStored;
    const char* shownArtist;
  } kCases[] = {
      {app::ConflictChoice::kSaveAsNew, rm::kOk, true, "Beta"},
      {app::ConflictChoice::kDropEdits, app::SongBrowser::kShowStored, false, "Alpha"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(int(c.choice));
    ASSERT_NO_FATAL_FAILURE(SetUp());
    ASSERT_NO_FATAL_FAILURE(anna_->Show("Beta"));
    ASSERT_NO_FATAL_FAILURE(ben_->Show("Beta"));
    ASSERT_EQ(anna_->browser.DeleteCurrent(kToday), rm::kOk);
    EXPECT_EQ(ben_->SaveStudio("Ben's", c.choice), c.status);
    EXPECT_EQ(ben_->asked, std::vector<app::SongConflict>{app::SongConflict::kDeleted});
    EXPECT_EQ(Artist(ben_->browser.currentRecord), c.shownArtist);
    app::SongRecord stored;
    EXPECT_EQ(Stored("Beta", &stored), c.betaStored);
    if (c.betaStored) {
      EXPECT_EQ(Studio(stored), "Ben's");
    }
    EXPECT_EQ(Count(), c.betaStored ? 2 : 1);
  }
}

// Ben's "their version" finds the song gone by the time it is read: he is asked about the
// deletion next, and the catalogue others emptied meanwhile gets the empty template, as at
// start-up.
TEST_F(FormUsersTest, TheirVersionDeletedMeanwhileAsksAboutTheDeletion) {
  ASSERT_NO_FATAL_FAILURE(anna_->Show("Beta"));
  ASSERT_NO_FATAL_FAILURE(ben_->Show("Beta"));
  ASSERT_EQ(anna_->SaveStudio("Anna's", app::ConflictChoice::kKeepEditing), rm::kOk);
  User carl;
  ASSERT_NO_FATAL_FAILURE(carl.Show("Alpha"));
  ASSERT_EQ(carl.store.Op(rm::kDelete, carl.handle, nullptr, 0, nullptr, 0, 0), rm::kOk);
  const int32_t status = ben_->browser.SaveEdits(
      [&] {
        app::FormValues form = app::RecordToFormValues(ben_->browser.currentRecord);
        form.studio = "Ben's";
        return form;
      }(),
      kToday, [] { return true; }, nullptr,
      [&](app::SongConflict c) {
        ben_->asked.push_back(c);
        if (c == app::SongConflict::kChanged) {
          // Anna deletes the song while Ben's box is up.
          EXPECT_EQ(anna_->store.Op(rm::kDelete, anna_->handle, nullptr, 0, nullptr, 0, 0),
                    rm::kOk);
          return app::ConflictChoice::kShowTheirs;
        }
        return app::ConflictChoice::kDropEdits;
      });
  EXPECT_EQ(status, app::SongBrowser::kShowStored);
  EXPECT_EQ(ben_->asked, (std::vector<app::SongConflict>{app::SongConflict::kChanged,
                                                          app::SongConflict::kDeleted}));
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(Artist(ben_->browser.currentRecord), app::kEmptyRecordName);
}

// Del Record on the last song turns it into the empty template, also over another user's save.
TEST_F(FormUsersTest, DeletingTheLastSongGoesOverAnotherUsersSaveOfIt) {
  ASSERT_NO_FATAL_FAILURE(anna_->Show("Alpha"));
  ASSERT_EQ(anna_->browser.DeleteCurrent(kToday), rm::kOk);
  ASSERT_NO_FATAL_FAILURE(anna_->Show("Beta"));
  ASSERT_NO_FATAL_FAILURE(ben_->Show("Beta"));
  ASSERT_EQ(anna_->SaveStudio("Anna's", app::ConflictChoice::kKeepEditing), rm::kOk);
  EXPECT_EQ(ben_->browser.DeleteCurrent(kToday), rm::kOk);
  app::SongRecord stored;
  EXPECT_FALSE(Stored("Beta", &stored));
  ASSERT_TRUE(Stored(std::string(app::kEmptyRecordName), &stored));
  EXPECT_EQ(Studio(stored), "");
  EXPECT_EQ(Count(), 1);
}

// Four users press Assign on songs of their own at the same moment, ten times each: every code
// is stored with its song, and no code twice.
TEST_F(FormUsersTest, AssignStoresCodesAtOnceAndNeverTheSameTwice) {
  const int kUsers = 4, kEach = 10;
  const app::AssignSettings settings{"US", "XYZ", "Night Owl"};
  std::vector<std::string> failures(kUsers);
  std::vector<std::set<std::string>> given(kUsers);
  std::vector<std::thread> threads;
  for (int u = 0; u < kUsers; ++u)
    threads.emplace_back([&, u] {
      User user;
      for (int i = 0; i < kEach; ++i) {
        app::SongRecord song = Song("User " + std::to_string(u) + " " + std::to_string(i));
        user.store.Op(rm::kInsert, user.handle, song.bytes, int32_t(app::kSongRecordSize),
                      nullptr, 0, 0);
        user.browser.currentRecord = song;
        const app::AssignResult r = app::AssignAndStore(
            user.store, user.handle, user.browser,
            app::RecordToFormValues(user.browser.currentRecord), settings, kToday, rm::FoldByte,
            [](app::SongConflict) { return app::ConflictChoice::kKeepEditing; });
        if (r.status != 0) failures[size_t(u)] += std::to_string(r.status) + "; ";
        given[size_t(u)].insert(app::RemoveDashes(r.code));
        if (app::ReadFixed(user.browser.currentRecord, app::field::isrc) !=
                app::RemoveDashes(r.code) ||
            !app::IsIsrcAutoGenerated(user.browser.currentRecord))
          failures[size_t(u)] += "not shown " + r.code + "; ";
      }
    });
  for (std::thread& t : threads) t.join();
  for (const std::string& f : failures) EXPECT_EQ(f, "");
  User check;
  std::set<std::string> stored;
  app::SongRecord r;
  int32_t s = check.store.Op(rm::kGetFirst, check.handle, r.bytes, int32_t(app::kSongRecordSize),
                             nullptr, 0, 4);
  for (; s == rm::kOk; s = check.store.Op(rm::kGetNext, check.handle, r.bytes,
                                          int32_t(app::kSongRecordSize), nullptr, 0, 4)) {
    const std::string code = app::ReadFixed(r, app::field::isrc);
    if (app::TrimSpaces(code).empty()) continue;
    EXPECT_TRUE(stored.insert(code).second) << "twice: " << code;
    EXPECT_EQ(app::ReadText(r, app::field::label), "Night Owl");
  }
  EXPECT_EQ(stored.size(), size_t(kUsers * kEach));
  std::set<std::string> all;
  for (const auto& g : given) all.insert(g.begin(), g.end());
  EXPECT_EQ(all, stored) << "every code given is the one stored";
  EXPECT_EQ(*stored.rbegin(), "USXYZ2600040");
}

// Assign on a song another user saved or deleted meanwhile: saved over, its code and the form
// stored; stored as new with a code; Cancel stores nothing and issues no code.
TEST_F(FormUsersTest, AssignOverAnotherUsersSaveOrDeletionAsks) {
  const app::AssignSettings settings{"US", "XYZ", "Night Owl"};
  ASSERT_NO_FATAL_FAILURE(anna_->Show("Beta"));
  ASSERT_NO_FATAL_FAILURE(ben_->Show("Beta"));
  // Ben's form shows a full code in Previous ISRC, which the notes keep.
  app::FormValues form = app::RecordToFormValues(ben_->browser.currentRecord);
  form.isrc = "GB-AYE-65-00001";
  form.prevIsrc = "GB-AYE-64-00009";
  form.studio = "Ben's";
  ASSERT_EQ(anna_->SaveStudio("Anna's", app::ConflictChoice::kKeepEditing), rm::kOk);
  auto assign = [&](app::ConflictChoice choice) {
    return app::AssignAndStore(ben_->store, ben_->handle, ben_->browser, form, settings, kToday,
                               rm::FoldByte, [&](app::SongConflict c) {
                                 ben_->asked.push_back(c);
                                 return choice;
                               });
  };
  app::AssignResult r = assign(app::ConflictChoice::kKeepEditing);
  EXPECT_EQ(r.status, app::SongBrowser::kKeptInForm);
  app::SongRecord stored;
  ASSERT_TRUE(Stored("Beta", &stored));
  EXPECT_EQ(Studio(stored), "Anna's");
  EXPECT_EQ(app::TrimSpaces(app::ReadFixed(stored, app::field::isrc)), "");

  r = assign(app::ConflictChoice::kSaveMine);
  EXPECT_EQ(r.status, rm::kOk);
  EXPECT_EQ(r.code, "US-XYZ-26-00001");
  ASSERT_TRUE(Stored("Beta", &stored));
  EXPECT_EQ(Studio(stored), "Ben's");
  EXPECT_EQ(app::ReadFixed(stored, app::field::isrc), "USXYZ2600001");
  EXPECT_EQ(app::ReadFixed(stored, app::field::prevIsrc), "GBAYE6500001");
  EXPECT_EQ(app::ReadText(stored, app::field::notes).rfind("Prev ISRC: GB-AYE-64-00009\r\n", 0),
            0u);
  EXPECT_TRUE(app::IsIsrcAutoGenerated(stored));

  // Anna gives Alpha the next code, then deletes Beta; Ben's Assign stores Beta again as new
  // with the code that follows Anna's.
  ASSERT_NO_FATAL_FAILURE(anna_->Show("Alpha"));
  r = app::AssignAndStore(anna_->store, anna_->handle, anna_->browser,
                          app::RecordToFormValues(anna_->browser.currentRecord), settings, kToday,
                          rm::FoldByte, nullptr);
  EXPECT_EQ(r.code, "US-XYZ-26-00002");
  ASSERT_NO_FATAL_FAILURE(anna_->Show("Beta"));
  ASSERT_EQ(anna_->browser.DeleteCurrent(kToday), rm::kOk);
  form = app::RecordToFormValues(ben_->browser.currentRecord);
  r = assign(app::ConflictChoice::kSaveAsNew);
  EXPECT_EQ(r.status, rm::kOk);
  EXPECT_EQ(r.code, "US-XYZ-26-00003");
  ASSERT_TRUE(Stored("Beta", &stored));
  EXPECT_EQ(app::ReadFixed(stored, app::field::isrc), "USXYZ2600003");
  EXPECT_EQ(app::ReadFixed(stored, app::field::prevIsrc), "USXYZ2600001");
  EXPECT_EQ(ben_->asked, (std::vector<app::SongConflict>{app::SongConflict::kChanged,
                                                          app::SongConflict::kChanged,
                                                          app::SongConflict::kDeleted}));
}

// Another computer holds the codes of the registrant and year past every wait: Assign stores
// nothing and its reason names what was busy.
TEST_F(FormUsersTest, AssignOnALockHeldElsewhereEndsBusyNamingTheRegistrantAndYear) {
  srv::OdbcConnection other;
  ASSERT_EQ(other.Connect(TestSettings(kDb)), 0) << other.reason();
  ASSERT_EQ(other.RunText("SELECT pg_advisory_lock(hashtext('ISRC codes US-XYZ-26'))"), 0)
      << other.reason();
  ASSERT_NO_FATAL_FAILURE(ben_->Show("Beta"));
  const app::AssignResult r = app::AssignAndStore(
      ben_->store, ben_->handle, ben_->browser,
      app::RecordToFormValues(ben_->browser.currentRecord), {"US", "XYZ", "Night Owl"}, kToday,
      rm::FoldByte, nullptr);
  EXPECT_EQ(r.status, store::kServerBusy);
  EXPECT_NE(ben_->store.LastReason().find("\"ISRC codes US-XYZ-26\""), std::string::npos)
      << ben_->store.LastReason();
  app::SongRecord stored;
  ASSERT_TRUE(Stored("Beta", &stored));
  EXPECT_EQ(app::TrimSpaces(app::ReadFixed(stored, app::field::isrc)), "");
  EXPECT_EQ(app::TrimSpaces(app::ReadFixed(ben_->browser.currentRecord, app::field::isrc)), "");
}

// The duplicate-code question looks through a read handle opened for it, which sees a code
// another user stored a moment ago.
TEST_F(FormUsersTest, TheDuplicateQuestionSeesACodeAnotherUserJustStored) {
  ASSERT_NO_FATAL_FAILURE(ben_->Show("Beta"));
  app::SongRecord edited = ben_->browser.currentRecord;
  app::StoreFixed(edited, app::field::isrc, "USXYZ2600007");
  app::SongRecord other;
  auto lookup = [&] {
    const app::ReadHandle reader(ben_->store);
    EXPECT_TRUE(reader.ok());
    return app::FindOtherSongWithCode(reader.op(), rm::FoldByte, edited,
                                      ben_->browser.currentRecord, other);
  };
  EXPECT_EQ(lookup(), rm::kKeyNotFound);
  ASSERT_NO_FATAL_FAILURE(anna_->Show("Alpha"));
  app::FormValues form = app::RecordToFormValues(anna_->browser.currentRecord);
  form.isrc = "US-XYZ-26-00007";
  ASSERT_EQ(anna_->browser.SaveEdits(form, kToday, [] { return true; }), rm::kOk);
  EXPECT_EQ(lookup(), rm::kOk);
  EXPECT_EQ(Artist(other), "Alpha");
}

}  // namespace
}  // namespace srvtest

// Many users on one server catalogue at once, and the faults they meet. Eight clients, each a
// store (a connection) of its own, read, page in the four orders, edit the same few songs with
// the version check on, assign codes for one registrant the way the program does, insert and
// delete, each keeping a journal of what the server acknowledged and refused. Afterwards the
// catalogue must hold every acknowledged write, no acknowledged edit may have been written over
// by an edit that had not seen it, no code may be issued twice, and every song must be in each
// order exactly once. The same load runs again while the server is restarted.
//
// The restart (and the faults of faults_test.cpp) would break other tests sharing a server, so
// these run on a server of their own (see CMakeLists.txt). VORLAN_LOAD_SECONDS sets how long
// each load runs (default 10, at most 60).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "app/core/isrc_key_reader.h"
#include "app/core/isrc_next.h"
#include "recman/collation.h"
#include "tests/native/server/load_songs.h"
#include "tests/native/server/pg_environment.h"

namespace srvtest {
namespace {

using Clock = std::chrono::steady_clock;
constexpr char kDatabase[] = "load_test";
constexpr int kClients = 8;
constexpr int kHotSongs = 4;
constexpr char kRegistrantLock[] = "GB AYE 26";
constexpr char kToday[] = "06-01-2026";

int LoadSeconds() {
  int s = std::atoi(PgEnvironment("VORLAN_LOAD_SECONDS").c_str());
  return s <= 0 ? 10 : std::min(s, 60);
}

// An edit of a hot song stores "<tag> <base>": its own tag and the tag of the version it read.
std::pair<std::string, std::string> Tags(const app::SongRecord& r) {
  std::string notes = app::ReadText(r, app::field::notes);
  size_t space = notes.find(' ');
  if (space == std::string::npos) return {notes, ""};
  return {notes.substr(0, space), notes.substr(space + 1)};
}

std::string HotName(int i) { return "Hot " + std::to_string(i); }

std::unique_ptr<srv::ServerStore> Connected() { return UserOf(kDatabase); }

// What one client did and what the server told it.
struct Journal {
  std::set<std::string> inserted, insertUnknown;   // songs stored (acknowledged / fate unknown)
  std::set<std::string> deleted, deleteUnknown;    // songs deleted
  std::map<std::string, std::string> codes;        // song -> code, acknowledged assigns
  struct Edit {
    int hot;
    std::string tag, base;
    bool acknowledged;
  };
  std::vector<Edit> edits;
  long reads = 0, pages = 0, writes = 0, assigns = 0;
  long conflicts = 0, busy = 0, failures = 0, retries = 0;
  long afterRestart = 0;  // operations that succeeded once the server was back
  std::map<int32_t, long> failed;  // failures reported, by status
  std::map<int32_t, std::string> reasons;  // the first reason given with each status
  std::string firstFailure;
};

// One client's load: a random mix of operations until `end`.
void RunClient(int c, Clock::time_point end, const std::atomic<bool>* restarted, Journal* j) {
  auto store = Connected();
  const int h = store->Open(rm::kModeReadWrite);
  std::mt19937 rng(uint32_t(1000 + c));
  std::vector<std::string> mine;  // own songs believed present
  int n = 0;
  app::SongRecord r{};
  // A failure the server or connection gave: reported, then the client goes on (the next
  // operation connects again when the connection was lost).
  auto failed = [&](int32_t s) {
    if (s == store::kServerBusy) ++j->busy;
    ++j->failures, ++j->failed[s];
    j->reasons.emplace(s, store->LastReason());
    if (j->firstFailure.empty())
      j->firstFailure = std::to_string(s) + " " + store->LastReason();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  };
  auto ok = [&] {
    if (restarted && *restarted) ++j->afterRestart;
  };
  while (Clock::now() < end) {
    const int dice = int(rng() % 100);
    const std::string tag = std::to_string(c) + "." + std::to_string(++n);
    if (dice < 25) {  // read a hot song
      int32_t s = ReadByArtist(store.get(), h, HotName(int(rng() % kHotSongs)), &r);
      if (s == rm::kOk) ++j->reads, ok(); else failed(s);
    } else if (dice < 45) {  // a page of a few songs in one of the four orders
      const int key = 1 + int(rng() % 4);
      const bool down = rng() % 2;
      int32_t s = store->Op(down ? rm::kGetLast : rm::kGetFirst, h, r.bytes,
                            int32_t(app::kSongRecordSize), nullptr, 0, key);
      for (int i = 0; i < 8 && s == rm::kOk; ++i)
        s = store->Op(down ? rm::kGetPrev : rm::kGetNext, h, r.bytes,
                      int32_t(app::kSongRecordSize), nullptr, 0, key);
      if (s == rm::kOk || s == rm::kEndOfFile) ++j->pages, ok(); else failed(s);
    } else if (dice < 70) {  // edit a hot song: read it, change it, save with the version check;
      // told another user saved it first, read theirs and edit again (three tries in all)
      const int hot = int(rng() % kHotSongs);
      for (int attempt = 0; attempt < 3; ++attempt) {
        const std::string edit = tag + (attempt ? "r" + std::to_string(attempt) : "");
        int32_t s = ReadByArtist(store.get(), h, HotName(hot), &r);
        if (s != rm::kOk) {
          failed(s);
          break;
        }
        const std::string base = Tags(r).first;
        std::this_thread::sleep_for(std::chrono::milliseconds(rng() % 3));  // a person typing
        s = Update(store.get(), h, Song(HotName(hot), edit + " " + base));
        if (s == rm::kOk) {
          j->edits.push_back({hot, edit, base, true});
          ++j->writes, ok();
          break;
        }
        if (s != store::kSongChanged) {
          j->edits.push_back({hot, edit, base, false});
          failed(s);
          break;
        }
        ++j->conflicts, ok();
        if (attempt < 2) ++j->retries;
      }
    } else if (dice < 82 || mine.empty()) {  // a new song of this client's
      const std::string name = "Own " + tag;
      int32_t s = Insert(store.get(), h, Song(name));
      if (s == rm::kOk) {
        j->inserted.insert(name), mine.push_back(name), ++j->writes, ok();
      } else {
        j->insertUnknown.insert(name), mine.push_back(name), failed(s);
      }
    } else if (dice < 90) {  // delete one of this client's songs
      const size_t at = rng() % mine.size();
      const std::string name = mine[at];
      int32_t s = ReadByArtist(store.get(), h, name, &r);
      if (s == rm::kKeyNotFound && j->insertUnknown.count(name)) {
        mine.erase(mine.begin() + long(at));  // its insert never reached the server
        continue;
      }
      if (s != rm::kOk) {  // an acknowledged song not found is left for the final check
        failed(s);
        continue;
      }
      s = store->Op(rm::kDelete, h, nullptr, 0, nullptr, 0, 0);
      if (s == rm::kOk) {
        j->deleted.insert(name), ++j->writes, ok();
        mine.erase(mine.begin() + long(at));
      } else {
        j->deleteUnknown.insert(name), failed(s);
      }
    } else {  // Assign: the next code chosen and the song stored under the registrant's lock
      const std::string name = "Coded " + tag;
      std::string code;
      int32_t s = store->Serialized(h, kRegistrantLock, [&]() -> int32_t {
        app::RecordManagerIsrcWalk walk(
            [&](int32_t op, void* rec, int32_t len, const void* key, int32_t keyLen, int32_t k) {
              return store->Op(op, h, rec, len, key, keyLen, k);
            },
            rm::FoldByte);
        app::NextIsrc next = app::NextIsrcCode(walk, "GB", "AYE", kToday);
        if (walk.Failure()) return walk.Failure();
        if (next.outcome != app::NextIsrc::Outcome::kCode) return rm::kBadOperation;
        code = app::RemoveDashes(next.code);
        return Insert(store.get(), h, Song(name, "", code));
      });
      if (s == rm::kOk) {
        j->codes[name] = code, ++j->assigns, ok();
      } else {
        j->insertUnknown.insert(name), failed(s);
      }
    }
  }
}

class ServerLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FreshDatabase(kDatabase));
    auto s = Connected();
    int h = s->Open(rm::kModeReadWrite);
    for (int i = 0; i < kHotSongs; ++i) {
      ASSERT_EQ(Insert(s.get(), h, Song(HotName(i), "seed")), rm::kOk);
    }
  }

  // Runs the clients for LoadSeconds(), restarting the server halfway when asked, then checks
  // the catalogue against their journals and prints the figures.
  void RunLoad(bool restart) {
    const int seconds = LoadSeconds();
    std::vector<Journal> journals(kClients);
    std::atomic<bool> restarted{false};
    const Clock::time_point start = Clock::now(), end = start + std::chrono::seconds(seconds);
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
      clients.emplace_back(RunClient, c, end, restart ? &restarted : nullptr, &journals[size_t(c)]);
    bool restartOk = true;
    if (restart) {
      std::this_thread::sleep_until(start + std::chrono::milliseconds(seconds * 400));
      restartOk = RestartTestServer("fast");
      restarted = true;
    }
    for (std::thread& t : clients) t.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    ASSERT_TRUE(restartOk) << "pg_ctl restart failed";
    Check(journals);

    Journal sum;
    for (const Journal& j : journals) {
      sum.reads += j.reads, sum.pages += j.pages, sum.writes += j.writes;
      sum.assigns += j.assigns, sum.conflicts += j.conflicts, sum.busy += j.busy;
      sum.failures += j.failures, sum.retries += j.retries;
      for (const auto& [status, count] : j.failed) sum.failed[status] += count;
      sum.reasons.insert(j.reasons.begin(), j.reasons.end());
      if (restart) {
        EXPECT_GT(j.failures, 0) << "a client saw nothing of the restart";
        for (const auto& [status, count] : j.failed)
          EXPECT_TRUE(status == store::kConnectionLost || status == store::kServerUnreachable)
              << "status " << status << " for a restart: " << j.reasons.at(status);
        EXPECT_GT(j.afterRestart, 0) << "a client did not go on after the restart: "
                                     << j.firstFailure;
      } else {
        EXPECT_EQ(j.failures, 0) << j.firstFailure;
      }
    }
    const long ops = sum.reads + sum.pages + sum.writes + sum.assigns + sum.conflicts;
    std::printf("load%s: %d clients, %.1f s: %ld operations (%.0f/s): %ld reads, %ld pages of"
                " 9, %ld writes, %ld assigns; %ld conflicts told, %ld edits retried after one,"
                " %ld busy, %ld failures reported\n",
                restart ? " with a server restart" : "", kClients, elapsed, ops, ops / elapsed,
                sum.reads, sum.pages, sum.writes, sum.assigns, sum.conflicts, sum.retries,
                sum.busy, sum.failures);
    for (const auto& [status, count] : sum.failed)
      std::printf("  status %d reported %ld times: %s\n", int(status), count,
                  sum.reasons[status].c_str());
    EXPECT_GT(sum.assigns, 0);
    EXPECT_GT(sum.conflicts, 0) << "the clients never edited one song at the same moment";
  }

  void Check(const std::vector<Journal>& journals) {
    auto s = Connected();
    // Every song stored, by artist.
    std::map<std::string, app::SongRecord> songs;
    ASSERT_EQ(s->ReadAll([&](const uint8_t* rec) {
      app::SongRecord r;
      std::memcpy(r.bytes, rec, app::kSongRecordSize);
      EXPECT_TRUE(songs.emplace(Artist(r), r).second) << "stored twice: " << Artist(r);
      return true;
    }), 0) << s->LastReason();

    std::set<std::string> attempted;
    std::map<std::string, std::pair<std::string, std::string>> edits;  // tag -> (base, hot)
    for (int i = 0; i < kHotSongs; ++i) attempted.insert(HotName(i));
    for (const Journal& j : journals) {
      for (const std::string& name : j.inserted) {
        attempted.insert(name);
        if (!j.deleted.count(name) && !j.deleteUnknown.count(name)) {
          EXPECT_TRUE(songs.count(name)) << "acknowledged insert lost: " << name;
        }
      }
      attempted.insert(j.insertUnknown.begin(), j.insertUnknown.end());
      for (const std::string& name : j.deleted)
        EXPECT_FALSE(songs.count(name)) << "acknowledged delete undone: " << name;
      for (const auto& [name, code] : j.codes) {
        attempted.insert(name);
        auto it = songs.find(name);
        ASSERT_TRUE(it != songs.end()) << "acknowledged assign lost: " << name;
        EXPECT_EQ(app::ReadFixed(it->second, app::field::isrc), code) << name;
      }
      for (const Journal::Edit& e : j.edits) edits[e.tag] = {e.base, HotName(e.hot)};
    }
    for (const auto& [name, r] : songs) EXPECT_TRUE(attempted.count(name)) << "unknown: " << name;

    // No code twice.
    std::map<std::string, std::string> byCode;
    for (const auto& [name, r] : songs) {
      std::string code = app::TrimSpaces(app::ReadFixed(r, app::field::isrc));
      if (code.empty()) continue;
      auto [it, fresh] = byCode.emplace(code, name);
      EXPECT_TRUE(fresh) << code << " issued to " << it->second << " and " << name;
    }

    // No lost update: going back from each hot song's stored edit through the versions each
    // edit was based on reaches the seed, passing every acknowledged edit of that song.
    for (int i = 0; i < kHotSongs; ++i) {
      auto it = songs.find(HotName(i));
      ASSERT_TRUE(it != songs.end()) << HotName(i);
      std::set<std::string> chain;
      std::string tag = Tags(it->second).first;
      while (tag != "seed" && chain.insert(tag).second) {
        auto e = edits.find(tag);
        ASSERT_TRUE(e != edits.end() && e->second.second == HotName(i)) << "stray edit " << tag;
        tag = e->second.first;
      }
      ASSERT_EQ(tag, "seed") << HotName(i) << ": the versions go round in a circle";
      for (const Journal& j : journals)
        for (const Journal::Edit& e : j.edits)
          if (e.acknowledged && e.hot == i) {
            EXPECT_TRUE(chain.count(e.tag)) << HotName(i) << ": edit " << e.tag
                                            << " acknowledged, then saved over unseen";
          }
    }

    // Every song in each order exactly once, in the order's sequence.
    const int h = s->Open(rm::kModeReadOnly);
    ASSERT_EQ(s->Count(h), int32_t(songs.size()));
    for (int key = 1; key <= 4; ++key) {
      std::multiset<std::string> walked;
      app::SongRecord r{};
      int32_t st = s->Op(rm::kGetFirst, h, r.bytes, int32_t(app::kSongRecordSize), nullptr, 0, key);
      for (; st == rm::kOk;
           st = s->Op(rm::kGetNext, h, r.bytes, int32_t(app::kSongRecordSize), nullptr, 0, key))
        walked.insert(Artist(r));
      EXPECT_EQ(st, rm::kEndOfFile) << s->LastReason();
      std::multiset<std::string> all;
      for (const auto& [name, song] : songs) all.insert(name);
      EXPECT_TRUE(walked == all) << "order " << key << " walks " << walked.size() << " songs of "
                                 << all.size();
    }
  }
};

TEST_F(ServerLoadTest, ManyClientsLoseNothingAndIssueNoCodeTwice) { RunLoad(false); }

TEST_F(ServerLoadTest, ClientsGoOnAfterAServerRestartAndLoseNothingAcknowledged) {
  RunLoad(true);
}

}  // namespace
}  // namespace srvtest

// The song store on a PostgreSQL server at catalogue size: the bulk copy in (one transaction)
// and out (insertion order, into a song file as the copy command would), the first and last
// rows of each order by position as the Song List opens, Next/Prev, Get By Position and Get
// Position at random places, the count, and the Song List's filter, each
// printed as one line. Needs a server: run it through scripts/with_pg.sh (which starts a
// throw-away one) or with VORLAN_PG_* naming one.
//
//   server_bench [--songs=1000000] [--steps=2000] [--seed=1] [--reuse=1]
// --reuse=1 keeps a database server_bench that already holds the songs (a run before made it)
// and measures everything after the copy in.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "app/core/song_server_layout.h"
#include "bench/bench_flags.h"
#include "bench/catalogue_gen.h"
#include "recman/engine.h"
#include "server/odbc_connection.h"
#include "server/server_store.h"
#include "tests/native/server/pg_environment.h"

namespace {

using bench::Clock;
using bench::Flag;
using bench::MillisSince;

bool Run(srv::OdbcConnection* db, const std::string& sql) {
  if (db->RunText(sql) == 0) return true;
  std::fprintf(stderr, "%s: %s\n", sql.c_str(), db->reason().c_str());
  return false;
}

void Line(const char* what, double ms, double per, const char* unit) {
  std::printf("%-44s %10.1f ms  %10.3f %s\n", what, ms, per, unit);
}

}  // namespace

int main(int argc, char** argv) {
  const long songs = Flag(argc, argv, "--songs", 1000000);
  const long steps = Flag(argc, argv, "--steps", 2000);
  const uint64_t seed = uint64_t(Flag(argc, argv, "--seed", 1));
  const bool reuse = Flag(argc, argv, "--reuse", 0) != 0;
  if (!srvtest::HavePgServer()) {
    std::fprintf(stderr, "no server: run through scripts/with_pg.sh\n");
    return 2;
  }
  if (!reuse) {
    srv::OdbcConnection admin;
    if (admin.Connect(srvtest::PgSettings("postgres")) != 0) {
      std::fprintf(stderr, "connect: %s\n", admin.reason().c_str());
      return 1;
    }
    if (!Run(&admin, "DROP DATABASE IF EXISTS server_bench WITH (FORCE)") ||
        !Run(&admin, "CREATE DATABASE server_bench"))
      return 1;
  }
  srv::ServerStore server(srvtest::PgSettings("server_bench"), app::SongServerLayout());
  auto t = Clock::now();
  if (server.Connect() != 0) {
    std::fprintf(stderr, "connect: %s\n", server.LastReason().c_str());
    return 1;
  }
  Line("connect and make the tables", MillisSince(t), 0, "");
  std::printf("songs: %ld\n", songs);

  bench::CatalogueGen gen(seed, uint64_t(songs));
  int h = server.Open(rm::kModeReadWrite);
  int32_t s = 0;
  if (!reuse) {
    // Copy in: every song in one transaction, generated in slices of 10,000.
    std::vector<uint8_t> slice;
    double genMs = 0;
    t = Clock::now();
    s = server.BeginBatch(h);
    if (s == 0) s = server.BeginBulkLoad();
    for (long done = 0; s == 0 && done < songs;) {
      long n = std::min<long>(10000, songs - done);
      auto g = Clock::now();
      slice.resize(size_t(n) * bench::kSongSize);
      for (long i = 0; i < n; ++i) gen.Song(uint64_t(done + i), &slice[size_t(i) * bench::kSongSize]);
      genMs += MillisSince(g);
      s = server.InsertMany(slice.data(), size_t(n));
      done += n;
    }
    double rowsMs = MillisSince(t) - genMs;
    auto ix = Clock::now();
    if (s == 0) s = server.EndBulkLoad();
    double indexMs = MillisSince(ix);
    if (s == 0) s = server.CommitBatch(h);
    if (s) {
      std::fprintf(stderr, "copy in: %d %s\n", s, server.LastReason().c_str());
      return 1;
    }
    double inMs = MillisSince(t) - genMs;
    Line("copy in (one transaction, without generating)", inMs, inMs * 1000 / double(songs),
         "us/song");
    Line("  of which the rows", rowsMs, 0, "");
    Line("  of which making the indexes", indexMs, 0, "");
    {
      srv::OdbcConnection admin;
      admin.Connect(srvtest::PgSettings("server_bench"));
      t = Clock::now();
      Run(&admin, "VACUUM ANALYZE songs");
      Line("VACUUM ANALYZE after the copy", MillisSince(t), 0, "");
    }
  }

  t = Clock::now();
  int32_t count = server.Count(h);
  Line("count", MillisSince(t), double(count), "songs");

  std::vector<uint8_t> rec(bench::kSongSize);
  std::mt19937 rng{uint32_t(seed)};
  for (int key = 1; key <= 4; ++key) {
    std::string name = "key " + std::to_string(key);
    // The Song List opening on this order: its first rows by position, nothing known before.
    server.Refresh();
    t = Clock::now();
    for (uint32_t row = 0; row < 30 && s == 0; ++row)
      s = server.Op(rm::kGetByPosition, h, rec.data(), bench::kSongSize, &row, 4, key);
    Line((name + ": the first 30 rows by position").c_str(), MillisSince(t), 0, "");
    server.Refresh();
    t = Clock::now();
    for (uint32_t row = uint32_t(count) - 30; row < uint32_t(count) && s == 0; ++row)
      s = server.Op(rm::kGetByPosition, h, rec.data(), bench::kSongSize, &row, 4, key);
    Line((name + ": the last 30 rows by position").c_str(), MillisSince(t), 0, "");
    server.Refresh();
    uint32_t middle = uint32_t(count / 2);
    t = Clock::now();
    s = server.Op(rm::kGetByPosition, h, rec.data(), bench::kSongSize, &middle, 4, key);
    Line((name + ": first Get By Position, middle").c_str(), MillisSince(t), 0, "");
    t = Clock::now();
    for (long i = 0; i < steps && s == 0; ++i)
      s = server.Op(rm::kGetNext, h, rec.data(), bench::kSongSize, nullptr, 0, key);
    double ms = MillisSince(t);
    Line((name + ": Get Next").c_str(), ms, ms / double(steps), "ms/op");
    t = Clock::now();
    for (long i = 0; i < steps && s == 0; ++i)
      s = server.Op(rm::kGetPrev, h, rec.data(), bench::kSongSize, nullptr, 0, key);
    ms = MillisSince(t);
    Line((name + ": Get Prev").c_str(), ms, ms / double(steps), "ms/op");
    const long jumps = 200;
    t = Clock::now();
    for (long i = 0; i < jumps && s == 0; ++i) {
      uint32_t ordinal = uint32_t(rng() % uint32_t(count));
      s = server.Op(rm::kGetByPosition, h, rec.data(), bench::kSongSize, &ordinal, 4, key);
    }
    ms = MillisSince(t);
    Line((name + ": Get By Position, random").c_str(), ms, ms / double(jumps), "ms/op");
    t = Clock::now();
    uint32_t got = 0;
    for (long i = 0; i < jumps && s == 0; ++i)
      s = server.Op(rm::kGetPosition, h, &got, 4, nullptr, 0, key);
    ms = MillisSince(t);
    Line((name + ": Get Position").c_str(), ms, ms / double(jumps), "ms/op");
    if (s) {
      std::fprintf(stderr, "%s: %d %s\n", name.c_str(), s, server.LastReason().c_str());
      return 1;
    }
  }

  // The filter: a needle most songs lack, one from a song's artist, a common short one, the
  // next keystroke after it (the order's numbering read by the one before), a code typed with
  // dashes, and the common one in the title order.
  std::vector<uint8_t> some(bench::kSongSize);
  gen.Song(uint64_t(songs / 3), some.data());
  std::string artist(reinterpret_cast<const char*>(some.data()), 12);
  const std::string code(reinterpret_cast<const char*>(some.data()) + 120, 5);
  const std::string dashed = code.substr(0, 2) + "-" + code.substr(2, 3);
  const std::pair<std::string, int> filters[] = {{"QXZW", 1},  {artist, 1}, {"LOVE", 1},
                                                 {"LOVER", 1}, {dashed, 1}, {"LOVE", 2}};
  for (const auto& [needle, key] : filters) {
    std::vector<uint32_t> found;
    t = Clock::now();
    s = server.FindContaining(key, needle, &found);
    double ms = MillisSince(t);
    std::string what = "filter \"" + needle + "\" (key " + std::to_string(key) + " order)";
    Line(what.c_str(), ms, double(found.size()), "matches");
    if (s) {
      std::fprintf(stderr, "filter: %d %s\n", s, server.LastReason().c_str());
      return 1;
    }
  }

  // The export's walk: the ISRC order read a slice at a time (the export's 512, and larger to
  // show what a statement costs beyond its rows).
  for (const int32_t slice : {512, 4096}) {
    std::vector<uint8_t> many(size_t(slice) * bench::kSongSize);
    long read = 0;
    int32_t op = rm::kGetFirst, got = slice;
    t = Clock::now();
    do {
      got = slice;
      s = server.ReadMany(h, op, 4, many.data(), bench::kSongSize, nullptr, &got);
      read += got;
      op = rm::kGetNext;
    } while (s == 0);
    double ms = MillisSince(t);
    Line(("read every song in ISRC order, " + std::to_string(slice) + " a statement").c_str(), ms,
         ms * 1000 / double(read), "us/song");
    if (s != rm::kEndOfFile) {
      std::fprintf(stderr, "read many: %d %s\n", s, server.LastReason().c_str());
      return 1;
    }
  }

  // What an open Song List does when another user changed the songs: forget, count again and
  // read the first rows of the order shown; and the same with a filter.
  for (const char* needle : {"", "LOVE"}) {
    t = Clock::now();
    server.Refresh();
    s = server.Count(h) < 0 ? store::kServerError : 0;
    std::vector<uint32_t> found;
    if (s == 0 && *needle) s = server.FindContaining(1, needle, &found);
    for (uint32_t row = 0; row < 30 && (!*needle || row < found.size()) && s == 0; ++row) {
      uint32_t at = *needle ? found[row] : row;
      s = server.Op(rm::kGetByPosition, h, rec.data(), bench::kSongSize, &at, 4, 1);
    }
    std::string what = std::string("refresh and the first 30 rows") +
                       (*needle ? " of \"" + std::string(needle) + "\"" : "") + " (key 1)";
    Line(what.c_str(), MillisSince(t), 0, "");
    if (s) {
      std::fprintf(stderr, "refresh: %d %s\n", s, server.LastReason().c_str());
      return 1;
    }
  }

  // Copy out: read in insertion order, and the same read into a new song file in one batch.
  long seen = 0;
  t = Clock::now();
  s = server.ReadAll([&](const uint8_t*) { return ++seen > 0; });
  double ms = MillisSince(t);
  Line("read every song (insertion order)", ms, ms * 1000 / double(seen), "us/song");
  std::string path = "/tmp/server_bench_copy.dat";
  std::remove(path.c_str());
  rm::RecordManager m;
  std::string def = bench::SongDefinition();
  m.Create(path.c_str(), def.data(), int32_t(def.size()));
  int fh = m.Open(path.c_str(), rm::kModeReadWrite);
  t = Clock::now();
  m.BeginBatch(fh);
  int32_t fileStatus = 0;
  s = server.ReadAll([&](const uint8_t* r) {
    fileStatus = m.Op(rm::kInsert, fh, const_cast<uint8_t*>(r), bench::kSongSize, nullptr, 0, 0);
    return fileStatus == 0;
  });
  if (fileStatus == 0) fileStatus = m.CommitBatch(fh);
  ms = MillisSince(t);
  Line("copy out into a song file", ms, ms * 1000 / double(songs), "us/song");
  std::printf("song file after the copy: %d songs, status %d/%d\n", m.Count(fh), s, fileStatus);
  m.Close(fh);
  std::remove(path.c_str());
  return 0;
}

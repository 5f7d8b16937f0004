// The writes behind tests/native/recman/fixtures/songs_format2.dat, a song file written by the
// engine of format version 2 (before key trees counted their entries): 300 songs in one batch
// (23 artists, so many equal keys; enough for branch pages in every tree), closed, then
// reopened for durable inserts, updates that move songs to other artists and deletes, closed
// again with those writes left in the commit log. Running the same writes on today's engine
// gives a file with the same records, which the upgrade test compares with.
#ifndef TESTS_NATIVE_RECMAN_FIXTURE_SCRIPT_H
#define TESTS_NATIVE_RECMAN_FIXTURE_SCRIPT_H

#include <string>

#include "recman/engine.h"
#include "tests/native/recman/test_util.h"

namespace rmtest {

inline std::string FixtureSong(int i, int artist) {
  std::string rec(3072, '\0');
  char isrc[16];
  std::snprintf(isrc, sizeof isrc, "QZ%010d", i);
  PutFixed(&rec, 0, 40, "Artist " + std::to_string(artist));
  PutFixed(&rec, 40, 40, "Title " + std::to_string(i * 7919 % 1000));
  PutFixed(&rec, 80, 40, "Album " + std::to_string(i % 11));
  PutFixed(&rec, 120, 12, isrc);
  return rec;
}

// Writes the fixture's songs into a new file at path; false when a step fails.
inline bool WriteFixtureScript(rm::RecordManager* m, const char* path) {
  Layout song = SongLayout();
  if (m->Create(path, song.definition.data(), int32_t(song.definition.size())) != rm::kOk)
    return false;
  int32_t h = m->Open(path, rm::kModeReadWrite);
  if (h <= 0 || m->BeginBatch(h) != rm::kOk) return false;
  bool ok = true;
  for (int i = 0; i < 300 && ok; ++i) {
    std::string rec = FixtureSong(i, i % 23);
    ok = m->Op(rm::kInsert, h, rec.data(), 3072, nullptr, 0, 0) == rm::kOk;
  }
  ok = ok && m->CommitBatch(h) == rm::kOk;
  m->Close(h);
  if (!ok || (h = m->Open(path, rm::kModeReadWrite)) <= 0) return false;
  std::string buf(3072, '\0');
  for (int i = 300; i < 305 && ok; ++i) {
    std::string rec = FixtureSong(i, 5);
    ok = m->Op(rm::kInsert, h, rec.data(), 3072, nullptr, 0, 0) == rm::kOk;
  }
  for (int i = 0; i < 10 && ok; ++i) {  // songs 0, 3, 6, ... move to artist 100 + i
    std::string isrc = FixtureSong(i * 3, 0).substr(120, 12);
    ok = m->Op(rm::kGetEqual, h, buf.data(), 3072, isrc.data(), 12, 4) == rm::kOk &&
         m->Op(rm::kUpdate, h, FixtureSong(i * 3, 100 + i).data(), 3072, nullptr, 0, 0) == rm::kOk;
  }
  for (int i = 0; i < 5 && ok; ++i) {  // songs 1, 8, 15, ... go
    std::string isrc = FixtureSong(1 + i * 7, 0).substr(120, 12);
    ok = m->Op(rm::kGetEqual, h, buf.data(), 3072, isrc.data(), 12, 4) == rm::kOk &&
         m->Op(rm::kDelete, h, nullptr, 0, nullptr, 0, 0) == rm::kOk;
  }
  m->Close(h);
  return ok;
}

}  // namespace rmtest

#endif

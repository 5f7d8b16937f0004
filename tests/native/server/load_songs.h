// Songs of the load and fault tests, named by their artist (unique in these tests), and a store
// of one user: its own connection with the version check on, as the program runs it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/core/form_rules.h"
#include "app/core/song_record.h"
#include "server/server_store.h"
#include "tests/native/server/server_fixture.h"

namespace srvtest {

inline app::SongRecord Song(const std::string& artist, const std::string& notes = "",
                            const std::string& isrc = "") {
  app::SongRecord r{};
  app::StoreFixed(r, app::field::artist, artist);
  app::StoreFixed(r, app::field::title, "Title of " + artist);
  app::StoreFixed(r, app::field::album, "Album");
  app::StoreFixed(r, app::field::isrc, isrc);
  app::StoreFixed(r, app::field::prevIsrc, "");
  app::StoreText(r, app::field::notes, notes);
  return r;
}

inline std::string Artist(const app::SongRecord& r) {
  return app::TrimSpaces(app::ReadFixed(r, app::field::artist));
}

inline std::unique_ptr<srv::ServerStore> UserOf(const std::string& database) {
  auto s = std::make_unique<srv::ServerStore>(TestSettings(database), SongColumns());
  EXPECT_EQ(s->Connect(), 0) << s->LastReason();
  s->SetVersionCheck(true);
  return s;
}

inline int32_t Insert(srv::ServerStore* s, int h, const app::SongRecord& r) {
  app::SongRecord copy = r;
  return s->Op(rm::kInsert, h, copy.bytes, int32_t(app::kSongRecordSize), nullptr, 0, 0);
}

inline int32_t Update(srv::ServerStore* s, int h, const app::SongRecord& r) {
  app::SongRecord copy = r;
  return s->Op(rm::kUpdate, h, copy.bytes, int32_t(app::kSongRecordSize), nullptr, 0, 0);
}

// Get Equal on the artist key.
inline int32_t ReadByArtist(srv::ServerStore* s, int h, const std::string& artist,
                            app::SongRecord* r) {
  std::string key = artist;
  key.resize(40, ' ');
  return s->Op(rm::kGetEqual, h, r->bytes, int32_t(app::kSongRecordSize), key.data(), 40, 1);
}

}  // namespace srvtest

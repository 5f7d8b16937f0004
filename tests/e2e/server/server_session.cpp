// The server fixture verbs of server_session.h.
#include "tests/e2e/server/server_session.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include "app/core/song_server_layout.h"
#include "recman/recman_ops.h"
#include "server/server_store.h"

namespace e2e {

// Drops the database WITH (FORCE), which also ends other sessions on it, then creates it empty; if
// either statement fails, the calling test stops with the server's reason.
void PgFreshDatabase(const std::string& database) {
  std::string why;
  ASSERT_TRUE(PgAdmin({"DROP DATABASE IF EXISTS " + database + " WITH (FORCE)",
                       "CREATE DATABASE " + database},
                      &why))
      << why;
}

std::vector<app::SongRecord> PgSongs(const std::string& database) {
  srv::ServerStore store(PgServer(database), app::SongServerLayout());
  std::vector<app::SongRecord> songs;
  EXPECT_EQ(store.Connect(), 0) << store.LastReason();
  // Each row is copied byte for byte into a new record, and returning true keeps the read going.
  // If Connect fails, the test is marked failed but the read still runs.
  EXPECT_EQ(store.ReadAll([&](const uint8_t* r) {
    songs.emplace_back();
    std::memcpy(songs.back().bytes, r, app::kSongRecordSize);
    return true;
  }),
            0);
  return songs;
}

void PgStore(const std::string& database, const std::vector<app::SongRecord>& songs) {
  srv::ServerStore store(PgServer(database), app::SongServerLayout());
  ASSERT_EQ(store.Connect(), 0) << store.LastReason();
  const int handle = store.Open(rm::kModeReadWrite);
  ASSERT_GT(handle, 0);
  // The loop takes each record by value, so Op is given the copy's bytes, not those in `songs`.
  for (app::SongRecord song : songs) {
    // The first failed insert ends the caller, and rows inserted before it stay stored.
    ASSERT_EQ(store.Op(rm::kInsert, handle, song.bytes, int32_t(app::kSongRecordSize), nullptr, 0,
                       0),
              0)
        << store.LastReason();
  }
}

void AnswerSaveChanges(const VorlanSession& s) {
  const MessageBoxInfo box = s.NextBox();
  // On a wrong caption the assertion returns before Answer, so the box is left open.
  ASSERT_EQ(box.caption, "Save Changes") << box.text;
  s.Answer(box, IDYES);
}

}  // namespace e2e

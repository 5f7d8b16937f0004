// Writing and reading song files for the end-to-end cases through RECMAN.DLL's exports.
#include "tests/e2e/song_files.h"

#include "app/core/song_record.h"
#include "recman/recman_client.h"

namespace e2e {

app::SongRecord Song(const std::string& artist, const std::string& title, const std::string& album,
                     const std::string& isrc) {
  app::SongRecord song;
  // Every field starts from the same empty template, and the four key fields are then written over
  // it.
  app::MakeEmptyRecord(song, "01-02-2005");
  app::StoreFixed(song, app::field::artist, artist);
  app::StoreFixed(song, app::field::title, title);
  app::StoreFixed(song, app::field::album, album);
  app::StoreFixed(song, app::field::isrc, isrc);
  return song;
}

bool WriteSongFile(const std::string& folder, const std::vector<app::SongRecord>& songs) {
  // The lambda holds `songs` by reference, which is fine because the generator overload only calls
  // it before returning.
  return WriteSongFile(folder, songs.size(), [&](size_t i) { return songs[i]; });
}

bool WriteSongFile(const std::string& folder, size_t count,
                   const std::function<app::SongRecord(size_t)>& song) {
  const std::string path = folder + "VORLAN.DAT";
  const std::string def = app::SongFileDefinition();
  // Any nonzero result from Create is a failure, and the handle from Open is only used when it is
  // 1 or more.
  if (rm::Create(path.c_str(), def.data(), static_cast<int>(def.size())) != 0) return false;
  int h = rm::Open(path.c_str(), rm::kModeReadWrite);
  if (h < 1) return false;
  // One batch: the songs are made durable together, not one sync each.
  bool ok = rm::BeginBatch(h) == 0;
  // The loop stops at the first failed insert because `ok` guards each pass.
  for (size_t i = 0; ok && i < count; ++i) {
    app::SongRecord record = song(i);
    ok = rm::Op(rm::kInsert, h, record.bytes, app::kSongRecordSize, nullptr, 0, 0) == 0;
  }
  // On failure the comma operator calls AbortBatch, discards its result and keeps `ok` false;
  // otherwise CommitBatch decides. Close runs either way.
  ok = ok ? rm::CommitBatch(h) == 0 : (rm::AbortBatch(h), false);
  rm::Close(h);
  return ok;
}

std::vector<app::SongRecord> ReadSongFile(const std::string& folder, int key) {
  std::vector<app::SongRecord> songs;
  int h = rm::Open((folder + "VORLAN.DAT").c_str(), rm::kModeReadWrite);
  if (h < 1) return songs;
  app::SongRecord song;
  // The loop uses kGetFirst for the first read and kGetNext after that. Any nonzero result ends
  // the walk, so a read error looks the same as the end of the file.
  for (int op = rm::kGetFirst;
       rm::Op(op, h, song.bytes, app::kSongRecordSize, nullptr, 0, key) == 0; op = rm::kGetNext) {
    songs.push_back(song);
  }
  rm::Close(h);
  return songs;
}

std::string Trimmed(const app::SongRecord& song, app::Field f) {
  std::string s = app::ReadFixed(song, f);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace e2e

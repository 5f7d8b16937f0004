// Noticing other users' work: a window that shows the catalogue remembers the store's newest
// change number and asks again on a timer; only a moved number costs it a read of the songs.
// Portable: the store is the abstract one (the song file always answers 0, so nothing moves).
#pragma once

#include <cstdint>

#include "recman/recman_status.h"
#include "store/song_store.h"

namespace app {

class ChangeWatch {
 public:
  // Remembers the newest change now, before the window reads what it shows; when it cannot be
  // read, the first answer later counts as a move.
  void Start(store::SongStore& songs) {
    if (songs.LastChange(&seen_) != rm::kOk) seen_ = -1;
  }

  // True when the newest change moved since it was last seen (the new one is remembered). A
  // failed question (a lost connection) answers false and is asked again at the next tick.
  bool Moved(store::SongStore& songs) {
    int64_t now = 0;
    if (songs.LastChange(&now) != rm::kOk || now == seen_) return false;
    seen_ = now;
    return true;
  }

 private:
  int64_t seen_ = -1;
};

}  // namespace app

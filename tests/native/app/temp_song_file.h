// A song file for the tests that need the real engine: made in the test's temporary folder with
// the program's definition, opened read-write, and closed and removed when the object goes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/core/song_record.h"
#include "recman/engine.h"
#include "recman/recman_ops.h"

namespace app {

class TempSongFile {
 public:
  explicit TempSongFile(const std::string& name)
      : path_((std::filesystem::path(::testing::TempDir()) / name).string()) {
    const std::string def = SongFileDefinition();
    EXPECT_EQ(rm_.Create(path_.c_str(), def.data(), static_cast<int32_t>(def.size())), rm::kOk);
    handle_ = rm_.Open(path_.c_str(), rm::kModeReadWrite);
    EXPECT_GE(handle_, 1);
  }
  ~TempSongFile() {
    rm_.Close(handle_);
    std::filesystem::remove(path_);
  }
  TempSongFile(const TempSongFile&) = delete;
  TempSongFile& operator=(const TempSongFile&) = delete;

  rm::RecordManager& rm() { return rm_; }
  // The read-write handle.
  int32_t handle() const { return handle_; }
  const std::string& path() const { return path_; }

  int32_t Insert(SongRecord& song) {
    return rm_.Op(rm::kInsert, handle_, song.bytes, kSongRecordSize, nullptr, 0, 0);
  }
  int32_t Count() { return rm_.Count(handle_); }

 private:
  rm::RecordManager rm_;
  std::string path_;
  int32_t handle_ = 0;
};

}  // namespace app

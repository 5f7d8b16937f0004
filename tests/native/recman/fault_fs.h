// An in-memory file system for record-manager tests that can fail the way disks fail: the Nth
// write fails, a sync makes the writes durable and still reports failure, the disk fills up,
// or the power goes at a chosen write. After a power cut the
// file keeps what was synced plus any subset of the writes that were not, and the write in
// flight may be torn (only its first part reached the disk).
#ifndef TESTS_NATIVE_RECMAN_FAULT_FS_H
#define TESTS_NATIVE_RECMAN_FAULT_FS_H

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "recman/file_io.h"

namespace rmtest {

class FaultFs : public rm::FileSystem {
 public:
  struct Data;

  rm::Status Open(const std::string& path, rm::OpenHow how,
                  std::unique_ptr<rm::File>* out) override;
  std::string CanonicalName(const std::string& path) override { return path; }

  // Knobs (write numbers count every WriteAt from 0).
  int64_t failWrite = -1;     // this one write fails with kIOError, later ones work
  int64_t crashAtWrite = -1;  // the power goes at this write: it and everything after fail
  // Syncs numbered failSync .. failSync + failSyncs - 1 (counting every Sync from 0) make the
  // writes before them durable, then report kIOError: the disk took the data, the system did
  // not say so.
  int64_t failSync = -1;
  int64_t failSyncs = 1;
  uint64_t diskLimit = UINT64_MAX;  // bytes a file may hold; writes past it fail with kDiskFull

  int64_t writes = 0;
  int64_t syncs = 0;  // every Sync call, failed ones included
  bool crashed = false;

  // Makes the post-crash disk: durable bytes, then each unsynced write kept with probability
  // keepChance (in order), the write in flight kept torn at a random length when tear is set.
  // Clears the crash so the file can be opened again.
  void PowerCut(std::mt19937* rng, double keepChance, bool tear);

  // Whole-file access for fixtures.
  std::vector<uint8_t>& Bytes(const std::string& path);
  // What the disk holds of path: the bytes as of its last sync, as a process that dies now
  // leaves them when the system drops its unsynced writes.
  const std::vector<uint8_t>& Durable(const std::string& path);
  void SetBytes(const std::string& path, std::vector<uint8_t> bytes);
  bool Exists(const std::string& path) const { return files_.count(path) != 0; }

 private:
  friend class FaultFile;
  std::map<std::string, std::shared_ptr<Data>> files_;
};

}  // namespace rmtest

#endif

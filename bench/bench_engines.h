// The storage engines the record-manager benchmark compares, behind one small interface that
// mirrors what the program does with its song file. Each engine keeps the four song keys with
// insertion order as tie-break and returns whole 3072-byte records.
#ifndef BENCH_BENCH_ENGINES_H
#define BENCH_BENCH_ENGINES_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bench {

class Engine {
 public:
  virtual ~Engine() = default;
  virtual const char* Name() const = 0;
  virtual void Create(const std::string& path) = 0;  // new empty store, left open
  virtual void Open(const std::string& path) = 0;
  virtual void Close() = 0;
  virtual void Remove(const std::string& path) = 0;
  virtual uint64_t Bytes(const std::string& path) = 0;  // on disk, when closed
  virtual void Insert(const uint8_t* rec) = 0;          // durable unless inside a batch
  virtual void BeginBatch() = 0;
  virtual void CommitBatch() = 0;
  virtual bool First(int key, uint8_t* out) = 0;
  virtual bool GetEqual(int key, const std::string& value, uint8_t* out) = 0;
  virtual uint64_t Scan(int key, uint8_t* out) = 0;  // records visited in key order
  virtual bool Position(int key, const std::string& value, uint8_t* out) = 0;  // first at or above
  virtual bool Step(bool next, uint8_t* out) = 0;  // from the last record read, in its key
  // The record at ordinal k (0 for the first) of key `key`'s order, ties by insertion.
  virtual bool AtOrdinal(int key, uint64_t k, uint8_t* out) = 0;
  virtual bool UpdateByKey4(const std::string& isrc, const uint8_t* rec) = 0;
  virtual bool DeleteByKey4(const std::string& isrc) = 0;
  virtual uint64_t Syncs() { return uint64_t(-1); }  // -1: not counted
  // Makes the engine write out work it would otherwise leave for later (a checkpoint of writes
  // that so far sit in a log), so that bytes measured up to here include it.
  virtual void Flush() {}
};

std::unique_ptr<Engine> MakeRecman();
std::unique_ptr<Engine> MakeSqlite();  // null when built without SQLite
std::unique_ptr<Engine> MakeLmdb();    // null when built without LMDB

// The engines named in a comma-separated list that this build has.
std::vector<std::unique_ptr<Engine>> MakeEngines(const std::string& names);

}  // namespace bench

#endif

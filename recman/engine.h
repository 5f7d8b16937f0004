// The record manager's C++ interface: handles on keyed record files with the operations and
// statuses of the rm_* exports (recman_ops.h, recman_status.h). The DLL exports forward here;
// native tests, the benchmark and the catalogue generator call it directly.
//
// Several handles may be open on one file; they share one open file (and its cache), each with
// its own current record and key path. Calls are serialised by an internal lock.
#ifndef RECMAN_ENGINE_H
#define RECMAN_ENGINE_H

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "recman/file_io.h"
#include "recman/recman_ops.h"
#include "recman/recman_status.h"

namespace rm {

class Store;

class RecordManager {
 public:
  // Files are reached through fs (the platform's own by default; tests pass doubles).
  explicit RecordManager(FileSystem* fs = DefaultFileSystem());
  // Closes every handle still open.
  ~RecordManager();
  RecordManager(const RecordManager&) = delete;
  RecordManager& operator=(const RecordManager&) = delete;

  // The instance behind the DLL exports.
  static RecordManager& Default();

  // Creates or empties the file at path with the definition (len bytes). kFileInUse when a
  // handle of this process has it open.
  Status Create(const char* path, const void* definition, int32_t len);
  // Opens path in mode 1 (read-write) or 2 (read-only). Returns a handle of 1 or more, or the
  // negated status of the failure.
  int32_t Open(const char* path, int32_t mode);
  // Closes a handle; unknown handles (0 included) are ignored. The last handle of a file makes
  // it durable and self-contained.
  void Close(int32_t handle);
  // Records in the file, or the negated status for a bad handle.
  int32_t Count(int32_t handle);
  // File size in units of 1024 bytes (rounded up), or the negated status.
  int32_t FileSize(int32_t handle);
  // Text naming the library version that created the file.
  Status FileVersion(int32_t handle, std::string* version);
  // Sets the key that Get Next/Previous with key number 0 follow.
  Status SetKeyPath(int32_t handle, int32_t key);
  // Carries out one operation (recman_ops.h). rec and recLen are the record buffer; key and
  // keyLen the search value (space-padded when shorter than the key); keyNo the key, 1-based.
  Status Op(int32_t op, int32_t handle, void* rec, int32_t recLen, const void* key, int32_t keyLen,
            int32_t keyNo);

  // Bulk read: up to *count records of key keyNo's order, one after another, in a single call.
  // op kGetFirst or kGetLast starts at that end of the order; kGetNext or kGetPrev goes on
  // from the handle's current record; the records that follow are taken in the same direction.
  // Each record fills recordLength bytes of `records` (a longer record is cut there, a shorter
  // one padded with zeros; 0 reads no record at all, only the order); `numbers`, when given,
  // receives each record's number, which names it in this file for as long as it exists
  // (an update keeps it). The last record read becomes the current one, as Get Next would
  // leave it. *count returns how many were read: the status is kOk when all were, kEndOfFile
  // when the order ended first, else the failure met (the records before it are delivered).
  Status GetMany(int32_t op, int32_t handle, void* records, int32_t recordLength,
                 uint64_t* numbers, int32_t* count, int32_t keyNo);

  // Batch form: between Begin and Commit the writes of every handle on the file are applied
  // but made durable together by Commit, with one checkpoint. A failure inside the batch
  // discards all of it. Abort discards it on purpose.
  Status BeginBatch(int32_t handle);
  Status CommitBatch(int32_t handle);
  Status AbortBatch(int32_t handle);

 private:
  struct Shared;
  struct Handle;
  Handle* Find(int32_t handle);
  Status Read(Handle* h, int k, const std::string& entry, void* rec, int32_t recLen);
  // Reads and checks the record behind key entry `entry` of key k into record_.
  Status Fetch(Handle* h, int k, const std::string& entry);
  Status Position(int32_t op, Handle* h, void* rec, int32_t recLen, const void* key, int32_t keyLen,
                  int32_t keyNo);
  Status Ordinal(Handle* h, int k, uint8_t* out, int32_t outLen);
  Status Write(int32_t op, Handle* h, void* rec, int32_t recLen);
  void SetCurrent(Handle* h, const uint8_t* rec, uint64_t id);

  // Scratch space of the read path, kept between calls (calls are serialised by mu_).
  std::vector<uint8_t> record_;
  std::string target_, entry_, check_;

  FileSystem* fs_;
  std::mutex mu_;
  std::map<std::string, std::unique_ptr<Shared>> files_;
  std::map<int32_t, std::unique_ptr<Handle>> handles_;
  int32_t nextHandle_ = 1;
};

}  // namespace rm

#endif

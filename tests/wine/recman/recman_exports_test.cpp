// RECMAN.DLL through its exports, as the program calls it: file names, definitions and keys as
// byte strings made with SysAllocStringByteLen, numbers by reference, records by address.
// Also the Win32 file layer's lock: a second opener of an open file is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "app/core/song_record.h"
#include "recman/file_io.h"
#include "recman/recman_client.h"

namespace {

std::string TempPath(const char* name) {
  char dir[MAX_PATH];
  GetTempPathA(MAX_PATH, dir);
  return std::string(dir) + name;
}

// The definition the program creates its song file with.
std::string Definition() { return app::SongFileDefinition(); }

std::string Song(const std::string& artist, const std::string& title) {
  std::string rec(3072, '\0');
  for (int i = 0; i < 40; ++i) rec[i] = i < int(artist.size()) ? artist[i] : ' ';
  for (int i = 0; i < 40; ++i) rec[40 + i] = i < int(title.size()) ? title[i] : ' ';
  for (int i = 80; i < 132; ++i) rec[i] = ' ';
  rec.replace(438, 11, "\xA9 2005 Your");
  return rec;
}

// A new, empty song file at path, opened read-write through the wrappers: its handle.
int CreateAndOpen(const std::string& path) {
  DeleteFileA(path.c_str());
  std::string def = Definition();
  if (rm::Create(path.c_str(), def.data(), int(def.size())) != 0) return 0;
  return rm::Open(path.c_str(), rm::kModeReadWrite);
}

BSTR Bytes(const std::string& s) { return SysAllocStringByteLen(s.data(), UINT(s.size())); }

TEST(RecmanExports, ByteStringsAndReferencesEndToEnd) {
  std::string path = TempPath("recman_exports.dat");
  DeleteFileA(path.c_str());
  BSTR name = Bytes(path), def = Bytes(Definition());
  int32_t zero = 0;
  ASSERT_EQ(rm_Create(&name, &def, &zero), 0);
  ASSERT_EQ(SysStringByteLen(def), 123u);

  int32_t mode = 1;
  int32_t h = rm_Open(&name, &mode);
  ASSERT_GE(h, 1);
  for (const auto& [artist, title] : {std::pair<std::string, std::string>{"Beatles", "Help"},
                                      {"\xC9mile", "Accent"},
                                      {"abba", "Waterloo"}}) {
    std::string rec = Song(artist, title);
    int32_t op = rm::kInsert, len = 3072, keyLen = 0, keyNo = 0;
    ASSERT_EQ(rm_Op(&op, &h, rec.data(), &len, nullptr, &keyLen, &keyNo), 0) << artist;
  }
  EXPECT_EQ(rm_Count(&h), 3);
  EXPECT_GT(rm_FileSize(&h), 0);
  BSTR ver = rm_GetFileVer(&h);
  ASSERT_NE(ver, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(ver), SysStringByteLen(ver)), "RECMAN 1.0");
  SysFreeString(ver);

  // A read-only handle finds "Beatles" by "beatles" and "Emile" by its accented form.
  int32_t roMode = 2;
  int32_t ro = rm_Open(&name, &roMode);
  ASSERT_GE(ro, 1);
  std::string key = "beatles";
  key.resize(40, ' ');
  std::string buf(3072, '\0');
  int32_t op = rm::kGetEqual, len = 3072, keyLen = 40, keyNo = 1;
  ASSERT_EQ(rm_Op(&op, &ro, buf.data(), &len, key.data(), &keyLen, &keyNo), 0);
  EXPECT_EQ(buf, Song("Beatles", "Help"));
  EXPECT_EQ(static_cast<unsigned char>(buf[438]), 0xA9);
  op = rm::kGetNext;
  keyNo = 0;
  keyLen = 0;
  ASSERT_EQ(rm_Op(&op, &ro, buf.data(), &len, nullptr, &keyLen, &keyNo), 0);
  EXPECT_EQ(buf.substr(0, 5), "\xC9mile");
  op = rm::kInsert;
  EXPECT_EQ(rm_Op(&op, &ro, buf.data(), &len, nullptr, &keyLen, &keyNo), rm::kReadOnlyHandle);
  int32_t key2 = 2;
  EXPECT_EQ(rm_SetKeyPath(&ro, &key2), 0);
  op = rm::kGetFirst;
  keyNo = 2;
  ASSERT_EQ(rm_Op(&op, &ro, buf.data(), &len, nullptr, &keyLen, &keyNo), 0);
  EXPECT_EQ(buf.substr(40, 6), "Accent");

  // Handle 0 and null references are harmless; bad handles get their status.
  int32_t none = 0;
  EXPECT_EQ(rm_Close(&none), 0);
  EXPECT_EQ(rm_Close(nullptr), 0);
  EXPECT_EQ(rm_Count(&none), -rm::kBadHandle);
  EXPECT_EQ(rm_Op(&op, &none, buf.data(), &len, nullptr, &keyLen, &keyNo), rm::kBadHandle);
  EXPECT_EQ(rm_Open(nullptr, &mode), -rm::kBadFileName);
  rm_Close(&ro);
  rm_Close(&h);

  // Everything is in the one file after the last close.
  h = rm_Open(&name, &mode);
  ASSERT_GE(h, 1);
  EXPECT_EQ(rm_Count(&h), 3);
  rm_Close(&h);
  SysFreeString(name);
  SysFreeString(def);
  DeleteFileA(path.c_str());
}

TEST(RecmanExports, ClientWrappers) {
  std::string path = TempPath("recman_client.dat");
  DeleteFileA(path.c_str());
  std::string def = Definition();
  ASSERT_EQ(rm::Create(path.c_str(), def.data(), int(def.size())), 0);
  int h = rm::Open(path.c_str(), rm::kModeReadWrite);
  ASSERT_GE(h, 1);
  std::string rec = Song("Zappa", "Peaches");
  ASSERT_EQ(rm::Op(rm::kInsert, h, rec.data(), 3072, nullptr, 0, 0), rm::kOk);
  std::string buf(3072, '\0');
  EXPECT_EQ(rm::Op(rm::kGetEqual, h, buf.data(), 3072, "ZAPPA", 5, 1), rm::kOk);
  EXPECT_EQ(buf, rec);
  EXPECT_EQ(rm::Op(rm::kGetEqual, h, buf.data(), 3072, "Zap", 3, 1), rm::kKeyNotFound);
  EXPECT_EQ(rm::Op(rm::kGetNext, h, buf.data(), 3072, nullptr, 0, 0), rm::kEndOfFile);
  EXPECT_EQ(rm::Count(h), 1);
  EXPECT_EQ(rm::FileVersion(h), "RECMAN 1.0");
  EXPECT_EQ(rm::SetKeyPath(h, 9), rm::kBadKeyNumber);
  EXPECT_EQ(rm::Open("C:\\no such folder\\x.dat", rm::kModeReadWrite), -rm::kFileNotFound);
  EXPECT_EQ(rm::Create(path.c_str(), def.data(), int(def.size())), rm::kFileInUse);
  rm::Close(h);
  DeleteFileA(path.c_str());
}

// The ordinal operations through the exports against a small reference: songs of few artists
// and titles inserted (some in a batch), moved and deleted at random; after every step a
// random ordinal of the artist or title order reads the reference's record there (equal keys
// in the order they were stored), Get Position gives the ordinal back and Get Next goes on.
TEST(RecmanExports, OrdinalsMatchAReference) {
  std::string path = TempPath("recman_ordinals.dat");
  int h = CreateAndOpen(path);
  ASSERT_GE(h, 1);
  std::vector<std::string> rows;  // in the order stored, so equal keys keep it when sorted
  auto order = [&](int key) {
    std::vector<std::string> v = rows;
    std::stable_sort(v.begin(), v.end(), [&](const std::string& a, const std::string& b) {
      return a.compare(size_t(key - 1) * 40, 40, b, size_t(key - 1) * 40, 40) < 0;
    });
    return v;
  };
  std::mt19937 rng(27);
  std::string buf(3072, '\0');
  uint32_t at = 0;
  for (int step = 0; step < 150; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    if (step == 50) ASSERT_EQ(rm::BeginBatch(h), rm::kOk);
    if (step == 80) ASSERT_EQ(rm::CommitBatch(h), rm::kOk);
    std::string rec =
        Song("ARTIST " + std::to_string(rng() % 5), "TITLE " + std::to_string(rng() % 7));
    if (rows.empty() || rng() % 10 < 6) {
      ASSERT_EQ(rm::Op(rm::kInsert, h, rec.data(), 3072, nullptr, 0, 0), rm::kOk);
      rows.push_back(rec);
    } else {  // the song at a random ordinal of the artist order is changed or deleted
      std::string victim = order(1)[rng() % rows.size()];
      auto row = std::find(rows.begin(), rows.end(), victim);
      auto ordinal =
          uint32_t(std::find(order(1).begin(), order(1).end(), victim) - order(1).begin());
      ASSERT_EQ(rm::GetByPosition(h, 1, ordinal, buf.data(), 3072), rm::kOk);
      ASSERT_EQ(buf, victim);
      if (rng() % 2) {
        ASSERT_EQ(rm::Op(rm::kUpdate, h, rec.data(), 3072, nullptr, 0, 0), rm::kOk);
        *row = rec;
      } else {
        ASSERT_EQ(rm::Op(rm::kDelete, h, nullptr, 0, nullptr, 0, 0), rm::kOk);
        rows.erase(row);
      }
    }
    int key = 1 + int(rng() % 2);
    std::vector<std::string> want = order(key);
    uint32_t k = uint32_t(rng() % (want.size() + 1));
    int s = rm::GetByPosition(h, key, k, buf.data(), 3072);
    if (k == want.size()) {
      EXPECT_EQ(s, rm::kEndOfFile);
      continue;
    }
    ASSERT_EQ(s, rm::kOk);
    ASSERT_EQ(buf, want[k]);
    ASSERT_EQ(rm::GetPosition(h, &at), rm::kOk);
    EXPECT_EQ(at, k);
    s = rm::Op(rm::kGetNext, h, buf.data(), 3072, nullptr, 0, 0);
    if (k + 1 == want.size()) {
      EXPECT_EQ(s, rm::kEndOfFile);
    } else {
      ASSERT_EQ(s, rm::kOk);
      EXPECT_EQ(buf, want[k + 1]);
    }
  }
  EXPECT_EQ(rm::GetByPosition(h, 5, 0, buf.data(), 3072), rm::kBadKeyNumber);
  rm::Close(h);
  DeleteFileA(path.c_str());
}

TEST(RecmanExports, BatchCommitsAllOrAbortsAll) {
  std::string path = TempPath("recman_batch.dat");
  DeleteFileA(path.c_str());
  std::string def = Definition();
  ASSERT_EQ(rm::Create(path.c_str(), def.data(), int(def.size())), 0);
  int h = rm::Open(path.c_str(), rm::kModeReadWrite);
  int ro = rm::Open(path.c_str(), rm::kModeReadOnly);
  ASSERT_GE(h, 1);
  ASSERT_GE(ro, 1);
  auto insertTwo = [&](const char* artist) {
    for (const char* title : {"One", "Two"}) {
      std::string rec = Song(artist, title);
      ASSERT_EQ(rm::Op(rm::kInsert, h, rec.data(), 3072, nullptr, 0, 0), rm::kOk);
    }
  };
  ASSERT_EQ(rm::BeginBatch(h), rm::kOk);
  EXPECT_EQ(rm::BeginBatch(h), rm::kBatchActive);
  insertTwo("Dropped");
  EXPECT_EQ(rm::AbortBatch(h), rm::kOk);
  EXPECT_EQ(rm::Count(h), 0);

  ASSERT_EQ(rm::BeginBatch(h), rm::kOk);
  insertTwo("Kept");
  EXPECT_EQ(rm::CommitBatch(h), rm::kOk);
  EXPECT_EQ(rm::CommitBatch(h), rm::kBatchActive);
  EXPECT_EQ(rm::Count(ro), 2);
  EXPECT_EQ(rm::BeginBatch(ro), rm::kReadOnlyHandle);
  EXPECT_EQ(rm::BeginBatch(0), rm::kBadHandle);
  rm::Close(ro);
  rm::Close(h);

  h = rm::Open(path.c_str(), rm::kModeReadWrite);
  EXPECT_EQ(rm::Count(h), 2);
  rm::Close(h);
  DeleteFileA(path.c_str());
}

TEST(RecmanWin32Files, SecondOpenerIsRefusedWhileTheFileIsOpen) {
  std::string path = TempPath("recman_lock.dat");
  DeleteFileA(path.c_str());
  rm::FileSystem* fs = rm::DefaultFileSystem();
  std::unique_ptr<rm::File> first, second;
  ASSERT_EQ(fs->Open(path, rm::OpenHow::kCreate, &first), rm::kOk);
  ASSERT_EQ(first->WriteAt(0, "abcd", 4), rm::kOk);
  EXPECT_EQ(fs->Open(path, rm::OpenHow::kExisting, &second), rm::kFileInUse);
  size_t got = 0;
  char back[8] = {};
  ASSERT_EQ(first->ReadAt(1, back, 8, &got), rm::kOk);
  EXPECT_EQ(got, 3u);
  EXPECT_EQ(std::string(back, 3), "bcd");
  ASSERT_EQ(first->Truncate(2), rm::kOk);
  uint64_t size = 0;
  ASSERT_EQ(first->Size(&size), rm::kOk);
  EXPECT_EQ(size, 2u);
  first.reset();
  EXPECT_EQ(fs->Open(path, rm::OpenHow::kExisting, &second), rm::kOk);
  second.reset();
  EXPECT_EQ(fs->Open(TempPath("recman_missing.dat"), rm::OpenHow::kExisting, &second),
            rm::kFileNotFound);
  DeleteFileA(path.c_str());
}

}  // namespace

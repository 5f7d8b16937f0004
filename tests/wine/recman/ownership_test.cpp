// Byte-string ownership across the RECMAN exports: rm_Create and rm_Open read the caller's
// file name and definition and never free or replace them, on success and on failure;
// rm_GetFileVer returns exactly one new string for the caller to free; and many calls leave no
// allocation and no system handle behind. Watched through the task allocator with the
// byte-string cache off.
#include <gtest/gtest.h>

#include <string>

#include "app/core/song_record.h"
#include "recman/recman_client.h"
#include "tests/wine/utils/allocation_spy.h"

namespace {

std::string TempPath(const char* name) {
  char dir[MAX_PATH];
  GetTempPathA(MAX_PATH, dir);
  return std::string(dir) + name;
}

BSTR Bytes(const std::string& s) { return SysAllocStringByteLen(s.data(), UINT(s.size())); }

std::string Text(BSTR s) {
  return std::string(reinterpret_cast<const char*>(s), SysStringByteLen(s));
}

class RecmanOwnership : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(spy_.registered());
    // The spy must see a byte string's allocation and its free, or nothing below means anything.
    BSTR probe = Bytes("probe");
    ASSERT_EQ(spy_.live(), 1u) << "byte strings do not reach the task allocator";
    SysFreeString(probe);
    ASSERT_EQ(spy_.live(), 0u) << "freed byte strings are kept in a cache";
    path_ = TempPath("recman_ownership.dat");
    DeleteFileA(path_.c_str());
  }
  void TearDown() override { DeleteFileA(path_.c_str()); }

  AllocationSpy spy_;
  std::string path_;
};

TEST_F(RecmanOwnership, CreateAndOpenLeaveTheCallersStrings) {
  const std::string definition = app::SongFileDefinition();
  BSTR name = Bytes(path_), def = Bytes(definition), shortDef = Bytes(definition.substr(0, 20));
  BSTR missing = Bytes(TempPath("recman_ownership_missing.dat"));
  const BSTR given[] = {name, def, shortDef, missing};
  int32_t zero = 0, readWrite = 1, badMode = 3;
  struct Call {
    const char* what;
    int32_t result;
    bool ok;
  };
  // Every call runs before the checks, each on the strings the caller still holds.
  const Call calls[] = {
      {"create", rm_Create(&name, &def, &zero), true},
      {"create with a short definition", rm_Create(&name, &shortDef, &zero), false},
      {"open", rm_Open(&name, &readWrite), true},
      {"open in a bad mode", rm_Open(&name, &badMode), false},
      {"open a missing file", rm_Open(&missing, &readWrite), false},
  };
  for (const Call& c : calls)
    EXPECT_TRUE(c.ok ? c.result >= 0 : c.result != 0) << c.what << ": " << c.result;
  EXPECT_EQ(name, given[0]);
  EXPECT_EQ(def, given[1]);
  EXPECT_EQ(shortDef, given[2]);
  EXPECT_EQ(missing, given[3]);
  EXPECT_EQ(Text(name), path_);
  EXPECT_EQ(Text(def), definition);
  EXPECT_EQ(spy_.live(), 4u) << "a call freed or kept a string";
  EXPECT_EQ(spy_.strayFrees(), 0u);

  int32_t h = calls[2].result;
  rm_Close(&h);
  for (BSTR s : {name, def, shortDef, missing}) SysFreeString(s);
  EXPECT_EQ(spy_.live(), 0u);
  EXPECT_EQ(spy_.strayFrees(), 0u) << "a string was freed twice";
}

TEST_F(RecmanOwnership, FileVersionIsOneNewStringEachCall) {
  BSTR name = Bytes(path_), def = Bytes(app::SongFileDefinition());
  int32_t zero = 0, mode = 1;
  ASSERT_EQ(rm_Create(&name, &def, &zero), 0);
  int32_t h = rm_Open(&name, &mode);
  ASSERT_GE(h, 1);
  int32_t closed = h + 1000;
  for (int32_t* handle : {&h, &h, &closed}) {  // twice on one handle, once on no handle at all
    size_t before = spy_.live();
    BSTR ver = rm_GetFileVer(handle);
    ASSERT_NE(ver, nullptr);
    EXPECT_EQ(spy_.live(), before + 1) << "not exactly one new string";
    EXPECT_EQ(Text(ver), *handle == h ? "RECMAN 1.0" : "");
    SysFreeString(ver);
    EXPECT_EQ(spy_.live(), before);
  }
  rm_Close(&h);
  SysFreeString(name);
  SysFreeString(def);
  EXPECT_EQ(spy_.live(), 0u);
  EXPECT_EQ(spy_.strayFrees(), 0u);
}

TEST_F(RecmanOwnership, ManyCallsLeaveNothingBehind) {
  BSTR name = Bytes(path_), def = Bytes(app::SongFileDefinition());
  int32_t zero = 0, mode = 1, readOnly = 2;
  ASSERT_EQ(rm_Create(&name, &def, &zero), 0);
  int32_t main = rm_Open(&name, &mode);
  ASSERT_GE(main, 1);
  size_t live = spy_.live();
  DWORD handles = 0, handlesAfter = 0;
  GetProcessHandleCount(GetCurrentProcess(), &handles);
  // 20,000 calls: a second handle opened and closed, the version read and freed, a count.
  for (int i = 0; i < 5000; ++i) {
    int32_t h = rm_Open(&name, &readOnly);
    ASSERT_GE(h, 1) << "call " << i;
    BSTR ver = rm_GetFileVer(&h);
    SysFreeString(ver);
    ASSERT_EQ(rm_Count(&h), 0);
    rm_Close(&h);
  }
  GetProcessHandleCount(GetCurrentProcess(), &handlesAfter);
  EXPECT_EQ(spy_.live(), live) << "allocations left behind";
  EXPECT_EQ(spy_.strayFrees(), 0u);
  EXPECT_EQ(handlesAfter, handles) << "system handles left behind";
  rm_Close(&main);
  SysFreeString(name);
  SysFreeString(def);
  EXPECT_EQ(spy_.live(), 0u);
}

}  // namespace

// Byte-string ownership across every UTILS export that takes or returns text: arguments are
// freed by the callee on every path, each result is one new allocation the caller frees, and
// nothing is freed twice. Watched through the task allocator with the byte-string cache off.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/byte_string.h"
#include "tests/wine/utils/allocation_spy.h"
#include "utils/utils_api.h"

namespace {

// Each Arg is one new task-allocator block the spy counts as live; the called export is expected
// to free it before returning.
BSTR Arg(const char* text) { return vorlan::NewByteString(text); }

class Ownership : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(spy_.registered());
    // The spy must see a byte string's allocation and its free, or nothing below means anything.
    BSTR probe = Arg("probe");
    ASSERT_EQ(spy_.live(), 1u) << "byte strings do not reach the task allocator";
    SysFreeString(probe);
    ASSERT_EQ(spy_.live(), 0u) << "freed byte strings are kept in a cache";
  }

  // Runs a call that returns text: exactly its result must be left allocated.
  std::string TextResult(const std::function<BSTR()>& call) {
    BSTR result = call();
    // Arguments are built inside `call`, so a count of exactly 1 here means every argument was
    // freed and only the returned text remains.
    EXPECT_EQ(spy_.live(), 1u) << "arguments not freed or extra allocations kept";
    std::string text = vorlan::BytesOf(result);
    SysFreeString(result);
    EXPECT_EQ(spy_.live(), 0u);
    // A nonzero count means something freed a block twice or freed a pointer it did not get from
    // the allocator.
    EXPECT_EQ(spy_.strayFrees(), 0u);
    return text;
  }

  // Runs a call that returns a number: nothing may be left allocated.
  template <typename Call>
  auto NumberResult(Call call) {
    auto value = call();
    EXPECT_EQ(spy_.live(), 0u) << "arguments not freed";
    EXPECT_EQ(spy_.strayFrees(), 0u);
    return value;
  }

  AllocationSpy spy_;
};

TEST_F(Ownership, TextResultsAreNewAndArgumentsFreed) {
  struct Case {
    const char* name;
    std::function<BSTR()> call;
    const char* expected;
  };
  const Case cases[] = {
      {"MakeDate", [] { return MakeDate(7, 4, 5); }, "07-04-2005"},
      {"MakeTime", [] { return MakeTime(25, 0, 9); }, "25:00:09"},
      {"MakeTime12", [] { return MakeTime12(0, 5); }, "12:05a"},
      {"DaysToDate", [] { return DaysToDate(366); }, "12-31-2000"},
      {"DateMath", [] { return DateMath(Arg("02/28/04"), 1); }, "02-29-2004"},
      {"SecondsToTime", [] { return SecondsToTime(90000); }, "25:00:00"},
      {"SecondsToTime12", [] { return SecondsToTime12(45000); }, "12:30p"},
      {"CDOW", [] { return CDOW(Arg("01-01-2000")); }, "Saturday"},
      {"MonthName", [] { return MonthName(9); }, "September"},
      {"MonthName empty", [] { return MonthName(13); }, ""},
  };
  // The "MonthName empty" case also goes through TextResult, which requires one live block, so an
  // empty result must still be an allocated string and not null.
  for (const Case& c : cases) EXPECT_EQ(TextResult(c.call), c.expected) << c.name;
}

TEST_F(Ownership, NumberResultsFreeTheirArguments) {
  EXPECT_EQ(NumberResult([] { return DateToDays(Arg("01-01-2005")); }), 1828);
  // Days count from 12-31-1999 as day 0: 2000 to 2004 hold 366+365+365+365+366 = 1827 days, so
  // 01-01-2005 is 1828.
  EXPECT_EQ(NumberResult([] { return DateToDays(Arg("12-31-1999")); }), 0);
  EXPECT_EQ(NumberResult([] { return Days(Arg("01-01-2000"), Arg("01-01-2001")); }), 366);
  // ValidDate answers -1 for a valid date and 0 for an invalid one; 2005 is no leap year.
  EXPECT_EQ(NumberResult([] { return ValidDate(Arg("02-29-2004")); }), -1);
  EXPECT_EQ(NumberResult([] { return ValidDate(Arg("02-29-2005")); }), 0);
  EXPECT_EQ(NumberResult([] { return TimeToSeconds(Arg("01:30p")); }), 13 * 3600 + 30 * 60);
  // The end time is earlier than the start, so the span wraps past midnight: 23:00 to 01:00 is
  // 7200 seconds.
  EXPECT_EQ(NumberResult([] { return Elapsed(Arg("23:00:00"), Arg("01:00:00")); }), 7200);
  // 01-01-2000 is a Saturday and gives 7, so the week runs from Sunday as 1.
  EXPECT_EQ(NumberResult([] { return DOW(Arg("01-01-2000")); }), 7);
  EXPECT_EQ(NumberResult([] { return DOY(Arg("12-31-2004")); }), 366);
  EXPECT_EQ(NumberResult([] { return Exist(Arg("Z:\\no\\such\\file.xyz")); }), 0);
  EXPECT_GE(NumberResult([] { return DiskFreeEx(Arg("c")); }), 0.0L);
  int month = 0, day = 0, year = 0;
  // Returning 0 lets a void call use NumberResult just to check that its argument was freed.
  NumberResult([&] {
    SplitDate(Arg("7/4/05"), &month, &day, &year);
    return 0;
  });
  // 7/4/05 gives month 7, day 4 and the two-digit year as 2005: 7*1000000 + 4*10000 + 2005.
  EXPECT_EQ(month * 1000000 + day * 10000 + year, 7042005);
  int hour = 0, minute = 0, second = 0;
  NumberResult([&] {
    SplitTime(Arg("12:05:09a"), &hour, &minute, &second);
    return 0;
  });
  // 12:05:09a is just after midnight, so the hour is 0 and the packed value is 0*10000 + 5*100 + 9
  // = 509.
  EXPECT_EQ(hour * 10000 + minute * 100 + second, 509);
  NumberResult([] { return DeleteObject(MakeFontEx(Arg("Arial"), 10, FW_NORMAL, 0, 0, 0)); });
}

TEST_F(Ownership, NullArgumentsReadAsEmpty) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  // Today's day number is built through MakeDate so the null and empty cases below can be compared
  // with it.
  int today = NumberResult([&] { return DateToDays(MakeDate(now.wMonth, now.wDay, now.wYear)); });
  EXPECT_EQ(DateToDays(nullptr), today);
  EXPECT_EQ(NumberResult([] { return DateToDays(Arg("")); }), today);
  EXPECT_EQ(ValidDate(nullptr), 0);
  EXPECT_EQ(Exist(nullptr), 0);
}

TEST_F(Ownership, ManyCallsLeaveNothingBehind) {
  for (int i = 0; i < 20000; ++i) {
    // After 20,000 rounds even one leaked block per call would leave live() far above zero.
    SysFreeString(DateMath(Arg("12-31-2000"), i));
    Elapsed(Arg("23:59:59"), Arg("00:00:01"));
  }
  EXPECT_EQ(spy_.live(), 0u);
  EXPECT_EQ(spy_.strayFrees(), 0u);
}

TEST_F(Ownership, SplitPathReplacesOnlyWhatItWrites) {
  vorlan::ByteString path("SONGS.DAT"), drive("old drive"), folder("old folder"), file("old file");
  BSTR driveBefore = drive.get(), folderBefore = folder.get();
  // The path has no drive or folder, so those two slots must keep their old strings, same
  // pointers, while the file slot gets a new one; path, drive, folder and the new file text make
  // the four live blocks.
  SplitPath(path.slot(), drive.slot(), folder.slot(), file.slot());
  EXPECT_EQ(drive.get(), driveBefore);
  EXPECT_EQ(folder.get(), folderBefore);
  EXPECT_EQ(drive.str(), "old drive");
  EXPECT_EQ(folder.str(), "old folder");
  EXPECT_EQ(file.str(), "SONGS.DAT");
  EXPECT_EQ(path.str(), "SONGS.DAT") << "the path is read, not taken";
  EXPECT_EQ(spy_.live(), 4u) << "the old file text must be freed";
  EXPECT_EQ(spy_.strayFrees(), 0u);
}

}  // namespace

// The page spool: pages of every size come back intact in any order, memory stays bounded by
// the buffer and the index, and the file disappears with the spool or after a dead process.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "prndoc/page_spool.h"

namespace prndoc {
namespace {

std::string PageBytes(int index) {
  // Sizes from empty to beyond the write buffer, content tied to the index.
  size_t size = index % 97 == 0 ? 300 * 1024 + size_t(index) : size_t(index * 37 % 5000);
  std::string page(size, '\0');
  for (size_t i = 0; i < size; ++i) page[i] = char((i * 131 + size_t(index)) & 0xFF);
  return page;
}

TEST(PageSpool, ManyPagesReadBackInAnyOrderWithBoundedMemory) {
  PageSpool spool(CreateSpoolFile());
  const int kPages = 3000;
  uint64_t total = 0;
  for (int i = 0; i < kPages; ++i) {
    std::string page = PageBytes(i);
    total += page.size();
    ASSERT_TRUE(spool.Add(page)) << i;
    if (i == 1500) {  // reads between writes see earlier pages and the buffered ones
      std::string back;
      ASSERT_TRUE(spool.Read(1500, back));
      EXPECT_EQ(back, page);
      ASSERT_TRUE(spool.Read(3, back));
      EXPECT_EQ(back, PageBytes(3));
    }
  }
  EXPECT_EQ(spool.Count(), kPages);
  EXPECT_GT(total, 10u * 1024 * 1024);
  EXPECT_LT(spool.MemoryBytes(), 300u * 1024 + kPages * sizeof(uint64_t) * 2);

  std::mt19937 rng(7);
  std::string back;
  for (int n = 0; n < 500; ++n) {
    int i = int(rng() % kPages);
    ASSERT_TRUE(spool.Read(i, back)) << i;
    ASSERT_EQ(back, PageBytes(i)) << i;
  }
  for (int bad : {-1, kPages}) EXPECT_FALSE(spool.Read(bad, back)) << bad;
}

TEST(PageSpool, WithoutAFileRefusesPages) {
  PageSpool spool(nullptr);
  std::string back;
  EXPECT_FALSE(spool.Add("x"));
  EXPECT_FALSE(spool.Read(0, back));
  EXPECT_EQ(spool.Count(), 0);
}

TEST(SpoolFile, RemovedOnCloseAndStaleOnesSwept) {
  std::string path;
  {
    auto file = CreateSpoolFile();
    ASSERT_TRUE(file);
    path = file->Path();
    EXPECT_TRUE(std::filesystem::exists(path));
  }
  EXPECT_FALSE(std::filesystem::exists(path));

  // A file named for a process that no longer exists goes; our own open one stays.
  pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  waitpid(child, nullptr, 0);
  auto folder = std::filesystem::temp_directory_path();
  auto stale =
      folder / (std::string(kSpoolPrefix) + std::to_string(child) + "-test" + kSpoolExtension);
  std::ofstream(stale) << "left by a crash";
  auto live = CreateSpoolFile();
  ASSERT_TRUE(live);

  EXPECT_GE(RemoveStaleSpoolFiles(), 1);
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_TRUE(std::filesystem::exists(live->Path()));
}

}  // namespace
}  // namespace prndoc

// The document model: what is refused outside a page, what each page starts with, and the page
// tokens.
#include <gtest/gtest.h>

#include <vector>

#include "prndoc/document.h"

namespace prndoc {
namespace {

// Reads a finished page into the caller's buffer and collects the ops ForEachOp reports, in order;
// a failed read or walk is recorded as a test failure, not an early return.
std::vector<PageOp> Ops(Document& doc, int index, std::string& bytes) {
  std::vector<PageOp> ops;
  EXPECT_TRUE(doc.ReadPage(index, bytes));
  EXPECT_TRUE(ForEachOp(bytes, [&](const PageOp& op) { ops.push_back(op); }));
  return ops;
}

// Drawing, fonts and ReadPage are all refused until NewPage opens a page; after Finish, drawing
// and NewPage are refused too. The page holds only its text because no font was set on it.
TEST(Document, DrawingOnlyOnAStartedUnfinishedPage) {
  Document doc("t", CreateSpoolFile());
  EXPECT_FALSE(doc.Text(1, 1, kAlignLeft, "before any page"));
  EXPECT_FALSE(doc.Line(0, 0, 1, 1, 1, 0));
  EXPECT_FALSE(doc.Rect(0, 0, 1, 1, 1, 0, 0));
  EXPECT_FALSE(doc.Font(0, 8, 0, "Arial"));
  std::string bytes;
  EXPECT_FALSE(doc.ReadPage(0, bytes)) << "pages are read only once finished";

  ASSERT_TRUE(doc.NewPage());
  EXPECT_TRUE(doc.Text(1, 1, kAlignLeft, "on page 1"));
  ASSERT_TRUE(doc.Finish());
  EXPECT_FALSE(doc.Text(1, 1, kAlignLeft, "after the end"));
  EXPECT_FALSE(doc.NewPage());
  EXPECT_EQ(doc.PageCount(), 1);
  auto ops = Ops(doc, 0, bytes);
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].text, "on page 1");
}

TEST(Document, EachPageStartsWithTheFontInForceAndKeepsEveryValue) {
  Document doc("t", CreateSpoolFile());
  ASSERT_TRUE(doc.NewPage());
  doc.Font(kStyleBold, 12, 0x00FF0000, "Times New Roman");
  doc.Rect(0.5f, 0.5f, 8.0f, 0.8f, 1.0f, 0x00FFFFFF, 0);
  doc.Font(0, 8, 0x00969696, "Courier New");
  doc.Text(8.0f, 0.95f, kAlignRight, "ISRC", false);
  // Page 2 must open with a font op repeating the last Font of page 1, Courier New at 8 in grey,
  // before its own line; the empty third page still holds that one op.
  ASSERT_TRUE(doc.NewPage());
  doc.Line(0.5f, 1.2f, 8.0f, 1.2f, 1.0f, 0x00123456);
  ASSERT_TRUE(doc.NewPage());  // an empty page
  ASSERT_TRUE(doc.Finish());
  ASSERT_EQ(doc.PageCount(), 3);

  std::string b1, b2, b3;
  auto p1 = Ops(doc, 0, b1);
  ASSERT_EQ(p1.size(), 4u);
  EXPECT_EQ(p1[1].kind, OpKind::kRect);
  EXPECT_EQ(p1[1].fill, 0x00FFFFFFu);
  EXPECT_EQ(p1[1].colour, 0u);
  EXPECT_FLOAT_EQ(p1[1].y2, 0.8f);
  EXPECT_EQ(p1[3].align, kAlignRight);
  EXPECT_FLOAT_EQ(p1[3].y1, 0.95f);

  auto p2 = Ops(doc, 1, b2);
  ASSERT_EQ(p2.size(), 2u);
  EXPECT_EQ(p2[0].kind, OpKind::kFont);
  EXPECT_EQ(p2[0].text, "Courier New");
  EXPECT_EQ(p2[0].colour, 0x00969696u);
  EXPECT_FLOAT_EQ(p2[0].size, 8);
  EXPECT_EQ(p2[1].colour, 0x00123456u);
  EXPECT_EQ(Ops(doc, 2, b3).size(), 1u);
}

TEST(Document, DamagedPageBytesStopTheWalk) {
  std::string page;
  AppendText(page, 1, 2, kAlignLeft, true, "abc");
  const size_t boundary = page.size();
  AppendLine(page, 0, 0, 1, 1, 1, 0);
  // Every truncation fails except one ending exactly after the text op, which is a whole valid
  // page and so is skipped.
  for (size_t cut = 1; cut < page.size(); ++cut) {
    if (cut == boundary) continue;
    EXPECT_FALSE(ForEachOp(std::string_view(page).substr(0, cut), [](const PageOp&) {})) << cut;
  }
  EXPECT_FALSE(ForEachOp(std::string("\x09", 1), [](const PageOp&) {}));
}

// Only the exact lower-case tokens, each closed by two hashes, are replaced, even when they stand
// next to each other; partial or upper-case ones stay as written.
TEST(PageTokens, ReplacedWhereverTheyStand) {
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {"  Page ##pageno## of ##pagecount##", "  Page 3 of 12"},
      {"##pagecount####pageno##", "123"},
      {"no tokens # ## ###", "no tokens # ## ###"},
      {"##pageno#", "##pageno#"},
      {"##PAGENO##", "##PAGENO##"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ReplacePageTokens(c.text, 3, 12), c.want) << c.text;
}

}  // namespace
}  // namespace prndoc

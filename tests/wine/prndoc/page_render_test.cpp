// The GDI renderer drawing a report-like page into a memory bitmap at 300 dots per inch: the
// title band's frame and inside, the rules at their inches with their colours and widths, and
// texts on the side of x their alignment puts them.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "prndoc/document.h"
#include "prndoc/page_render_gdi.h"

namespace {

constexpr int kDpi = 300;

class Bitmap {
 public:
  Bitmap(int width, int height) : width_(width), height_(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ =
        CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
    old_ = SelectObject(dc_, bitmap_);
    RECT all{0, 0, width, height};
    FillRect(dc_, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
  }
  ~Bitmap() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC Dc() const { return dc_; }
  // Colour at inches (x, y) as RGB(r, g, b).
  COLORREF At(double x, double y, int dy = 0) const {
    GdiFlush();
    int px = int(x * kDpi), py = int(y * kDpi) + dy;
    uint32_t v = bits_[size_t(py) * size_t(width_) + size_t(px)];
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }
  // Inked (clearly not white) pixels in the box of inches [x1, x2) x [y1, y2).
  int DarkIn(double x1, double y1, double x2, double y2) const {
    GdiFlush();
    int n = 0;
    for (int py = int(y1 * kDpi); py < int(y2 * kDpi); ++py)
      for (int px = int(x1 * kDpi); px < int(x2 * kDpi); ++px) {
        uint32_t v = bits_[size_t(py) * size_t(width_) + size_t(px)];
        n += ((v >> 16) & 0xFF) + ((v >> 8) & 0xFF) + (v & 0xFF) < 600;
      }
    return n;
  }

 private:
  int width_, height_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
  uint32_t* bits_ = nullptr;
};

TEST(PageRender, ReportHeadingLandsWhereTheLayoutPutsIt) {
  prndoc::Document doc("t", prndoc::CreateSpoolFile());
  ASSERT_TRUE(doc.NewPage());
  doc.Font(0, 12, 0, "Times New Roman");
  doc.Rect(0.5f, 0.5f, 8.0f, 0.8f, 1.0f, RGB(255, 255, 255), 0);
  doc.Text(4.25f, 0.56f, prndoc::kAlignCentre, "Codes Issued This Year");
  doc.Font(0, 8, RGB(0, 0, 255), "Courier New");
  doc.Text(8.0f, 0.95f, prndoc::kAlignRight, "ISRC");
  doc.Line(0.5f, 1.2f, 8.0f, 1.2f, 1.0f, 0);
  doc.Line(0.5f, 1.53f, 8.0f, 1.53f, 1.0f, RGB(150, 150, 150));
  doc.Font(0, 6, 0, "Times New Roman");
  doc.Text(0.5f, 10.2f, prndoc::kAlignLeft, "  Page ##pageno## of ##pagecount##", true);
  ASSERT_TRUE(doc.Finish());
  std::string bytes;
  ASSERT_TRUE(doc.ReadPage(0, bytes));

  Bitmap page(int(8.5 * kDpi), 11 * kDpi);
  ASSERT_TRUE(prndoc::RenderPage(page.Dc(), bytes, 1, 1, {double(kDpi), 0, 0}));

  const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
  // Title band: black frame on all four sides, white inside, white outside.
  EXPECT_EQ(page.At(2.0, 0.5), black);
  EXPECT_EQ(page.At(2.0, 0.8), black);
  EXPECT_EQ(page.At(0.5, 0.65), black);
  EXPECT_EQ(page.At(8.0, 0.65), black);
  EXPECT_EQ(page.At(1.0, 0.65), white);
  EXPECT_EQ(page.At(2.0, 0.45), white);
  EXPECT_EQ(page.At(8.1, 0.65), white);
  // The centred title inks both sides of 4.25 in and nothing near the band's ends.
  EXPECT_GT(page.DarkIn(3.3, 0.55, 4.25, 0.79), 50);
  EXPECT_GT(page.DarkIn(4.25, 0.55, 5.2, 0.79), 50);
  EXPECT_EQ(page.DarkIn(0.55, 0.55, 2.5, 0.79), 0);
  // A right-aligned text ends at 8.0 in: ink to its left, none to its right.
  EXPECT_GT(page.DarkIn(7.6, 0.95, 8.0, 1.1), 20);
  EXPECT_EQ(page.DarkIn(8.01, 0.9, 8.4, 1.15), 0);
  // Rules: 1 point is about 4 pixels at 300 dpi; black and grey; nothing beyond their ends.
  EXPECT_EQ(page.At(4.0, 1.2), black);
  EXPECT_EQ(page.At(4.0, 1.2, 1), black);
  EXPECT_EQ(page.At(4.0, 1.2, 8), white);
  EXPECT_EQ(page.At(0.3, 1.2), white);
  EXPECT_EQ(page.At(8.2, 1.2), white);
  EXPECT_EQ(page.At(4.0, 1.53), RGB(150, 150, 150));
  // The footer's tokens are replaced: "  Page 1 of 1" is short, so nothing reaches 1.5 in.
  EXPECT_GT(page.DarkIn(0.5, 10.2, 1.3, 10.32), 10);
  EXPECT_EQ(page.DarkIn(1.5, 10.15, 3.0, 10.35), 0);
}

TEST(PageRender, DamagedBytesDrawWhatCameBefore) {
  std::string bytes;
  prndoc::AppendLine(bytes, 1, 1, 2, 1, 1, 0);
  bytes += '\x7F';
  Bitmap page(int(8.5 * kDpi), 11 * kDpi);
  EXPECT_FALSE(prndoc::RenderPage(page.Dc(), bytes, 1, 1, {double(kDpi), 0, 0}));
  EXPECT_EQ(page.At(1.5, 1.0), RGB(0, 0, 0));
}

}  // namespace

// preview_bench [SONGS]: builds the All Songs report of SONGS generated songs (default a million)
// through the report logic into the print engine's document, then draws the first, middle and
// last page the way the preview does (page read from the spool, drawn with GDI into a memory
// bitmap at screen resolution, whole page and 100%). Prints one line per figure.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/core/report_run.h"
#include "bench/engine_report_document.h"
#include "prndoc/document.h"
#include "prndoc/page_render_gdi.h"

namespace {

double Now() {
  LARGE_INTEGER f, c;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&c);
  return double(c.QuadPart) / double(f.QuadPart);
}

// Songs made on the fly, in title order.
class GeneratedHost : public bench::EngineReportHost {
 public:
  GeneratedHost(int32_t songs, prndoc::Document& doc) : EngineReportHost(doc), songs_(songs) {}
  int32_t OpenSongFile() override { return 1; }
  int32_t CountSongs() override { return songs_; }
  int32_t ReadSong(int32_t op, app::SongRecord& r, const std::string&, int32_t) override {
    next_ = op == 6 ? next_ + 1 : 0;
    if (next_ >= songs_) return 9;
    char text[64];
    r = {};
    std::snprintf(text, sizeof text, "Artist %d", next_ / 8);
    app::StoreFixed(r, app::field::artist, text);
    std::snprintf(text, sizeof text, "Song title %07d", next_);
    app::StoreFixed(r, app::field::title, text);
    std::snprintf(text, sizeof text, "Album %d", next_ / 10);
    app::StoreFixed(r, app::field::album, text);
    std::snprintf(text, sizeof text, "USABC26%05d", next_ % 100000);
    app::StoreFixed(r, app::field::isrc, text);
    app::SetInt32(r, app::field::songLength, 180 + next_ % 200);
    app::SetInt32(r, app::field::createDate, 9000 + next_ % 300);
    app::SetInt32(r, app::field::releaseDate, 9100 + next_ % 300);
    app::SetReleased(r, next_ % 3 != 0);
    return 0;
  }
  void CloseSongFile() override {}

 private:
  int32_t songs_;
  int32_t next_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  int32_t songs = argc > 1 ? std::atoi(argv[1]) : 1000000;
  prndoc::Document doc("Vorlan - 12-13-2026", prndoc::CreateSpoolFile());
  GeneratedHost host(songs, doc);
  double start = Now();
  app::PrintReport(host, {app::ReportKind::kAllSongs, ""});
  double build = Now() - start;
  std::printf(
      "report build (generated songs, under Wine): %d songs, %d pages, %.2f s, %.0f lines/s\n",
      songs, doc.PageCount(), build, songs / build);

  HDC screen = GetDC(nullptr);
  double ppi = GetDeviceCaps(screen, LOGPIXELSX);
  for (double zoom : {0.7, 1.0}) {  // about the whole-page view of a 1024 x 768 desk, and 100%
    double pagePpi = ppi * zoom;
    int w = int(8.5 * pagePpi), h = int(11 * pagePpi);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = SelectObject(dc, bitmap);
    std::string bytes;
    for (int page : {1, doc.PageCount() / 2, doc.PageCount()}) {
      std::vector<double> times;
      for (int rep = 0; rep < 15; ++rep) {
        double t = Now();
        doc.ReadPage(page - 1, bytes);
        RECT all{0, 0, w, h};
        FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
        prndoc::RenderPage(dc, bytes, page, doc.PageCount(), {pagePpi, 0, 0});
        BitBlt(screen, 0, 0, 1, 1, dc, 0, 0, SRCCOPY);  // waits for the drawing to finish
        times.push_back((Now() - t) * 1000);
      }
      std::sort(times.begin(), times.end());
      std::printf("preview page %d of %d at %.0f%%: median %.1f ms, worst %.1f ms\n", page,
                  doc.PageCount(), zoom * 100, times[times.size() / 2], times.back());
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  ReleaseDC(nullptr, screen);
  return 0;
}

// report_bench SONGFILE: the All Songs report of a song file (see make_catalogue) built into the
// print engine's document through the report logic and the record manager, then saved as PDF,
// and the PDF read back by poppler (pdftotext, pdftoppm) for comparison. Prints one line per
// figure: song lines per second, peak memory added by the run, PDF pages per second and bytes
// per page, and the poppler times. The songs come through the bulk read, many to a call, as the
// program reads them; --one-by-one reads each with a call of its own.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/resource.h>

#include "app/core/report_run.h"
#include "bench/engine_report_document.h"
#include "prndoc/document.h"
#include "prndoc/pdf_writer.h"
#include "recman/engine.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// Processor seconds (user and system) the process has used: on a shared machine a fairer
// measure than wall time, which the figures print beside it.
double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Kilobytes of a /proc/self/status line (VmRSS, VmHWM).
long StatusKb(const char* name) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(name, 0) == 0) return std::atol(line.c_str() + std::strlen(name) + 1);
  }
  return -1;
}

double Timed(const std::string& command) {
  auto start = Clock::now();
  int rc = std::system(command.c_str());
  if (rc != 0) std::fprintf(stderr, "%s: exit %d\n", command.c_str(), rc);
  return Seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: report_bench SONGFILE [--no-poppler] [--keep-pdf] [--one-by-one]\n");
    return 2;
  }
  bool poppler = true, keepPdf = false, bulk = true;
  for (int i = 2; i < argc; ++i) {
    poppler = poppler && std::string(argv[i]) != "--no-poppler";
    keepPdf = keepPdf || std::string(argv[i]) == "--keep-pdf";
    bulk = bulk && std::string(argv[i]) != "--one-by-one";
  }
#ifndef NDEBUG
  std::printf("warning: built without optimisation\n");
#endif
  long rssBefore = StatusKb("VmRSS:");
  prndoc::Document doc("Vorlan - 12-13-2026", prndoc::CreateSpoolFile());
  bench::SongFileReportHost host(argv[1], doc);
  host.bulk = bulk;
  auto start = Clock::now();
  double cpu = CpuSeconds();
  app::PrintReport(host, {app::ReportKind::kAllSongs, ""});
  double build = Seconds(start), buildCpu = CpuSeconds() - cpu;
  long peak = StatusKb("VmHWM:");
  if (host.engineDoc.endCode != app::kReportEndPreview) {
    std::fprintf(stderr, "the report did not end normally\n");
    return 1;
  }
  long songs = host.count;
  std::printf(
      "report build: %ld songs, %d pages, %.2f s, %.0f song lines/s (processor %.2f s, "
      "%.0f lines/s)\n",
      songs, doc.PageCount(), build, double(songs) / build, buildCpu, double(songs) / buildCpu);
  std::printf("report build: %.2f s of it in the record manager, %.0f song lines/s without it\n",
              host.readSeconds, double(songs) / (build - host.readSeconds));
  std::printf("report build: peak memory %+ld KB over the %ld KB before the run\n",
              peak - rssBefore, rssBefore);

  std::string pdf = (std::filesystem::temp_directory_path() / "report_bench.pdf").string();
  start = Clock::now();
  cpu = CpuSeconds();
  int error = prndoc::WritePdf(doc, pdf);
  double write = Seconds(start), writeCpu = CpuSeconds() - cpu;
  if (error != 0) {
    std::fprintf(stderr, "PDF write failed: %d\n", error);
    return 1;
  }
  auto bytes = std::filesystem::file_size(pdf);
  std::printf(
      "save as PDF: %.2f s, %.0f pages/s (processor %.2f s, %.0f pages/s), %.0f bytes/page "
      "(%.1f MB)\n",
      write, doc.PageCount() / write, writeCpu, doc.PageCount() / writeCpu,
      double(bytes) / doc.PageCount(), bytes / 1048576.0);
  if (poppler) {
    std::string out = (std::filesystem::temp_directory_path() / "report_bench_ppm").string();
    std::filesystem::create_directories(out);
    double text = Timed("pdftotext -layout '" + pdf + "' /dev/null");
    std::printf("pdftotext (every page): %.2f s, %.0f pages/s\n", text, doc.PageCount() / text);
    double ppm = Timed("pdftoppm -r 10 -gray '" + pdf + "' '" + out + "/p'");
    std::printf("pdftoppm -r 10 (every page): %.2f s, %.0f pages/s\n", ppm, doc.PageCount() / ppm);
    std::filesystem::remove_all(out);
  }
  if (keepPdf)
    std::printf("PDF kept: %s\n", pdf.c_str());
  else
    std::filesystem::remove(pdf);
  return 0;
}

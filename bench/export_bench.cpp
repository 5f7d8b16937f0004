// Benchmark of the CSV export on a large song file: the export loop as the program runs it (open
// a read-only handle, walk the ISRC key, build and write every line in blocks), its parts (the
// ordered scan alone, the line building alone), the number of bar updates the progress window
// would get, and the anchor: the sqlite3 program's CSV output of the same rows, loaded from the
// export itself, in ISRC order through an index and as a plain table scan. Prints one line per
// figure. The code check runs on the same file in the same run, to compare it with the export.
//
//   export_bench [--songs=N] [--dir=PATH] [--keep]
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/core/bulk_song_reader.h"
#include "app/core/code_check_run.h"
#include "app/core/csv_export_line.h"
#include "app/core/csv_export_run.h"
#include "bench/catalogue_gen.h"
#include "bench/engine_report_document.h"
#include "recman/engine.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

const char* FlagText(int argc, char** argv, const char* name) {
  const size_t n = std::strlen(name);
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], name, n) == 0 && argv[i][n] == '=') return argv[i] + n + 1;
  return nullptr;
}

bool HasFlag(int argc, char** argv, const char* name) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return true;
  return false;
}

constexpr int kIsrcKey = 4;

// A song file of `songs` generated songs, written in batches of 100,000.
bool MakeSongFile(const std::string& path, uint64_t songs) {
  rm::RecordManager m;
  const std::string def = bench::SongDefinition();
  rm::Status s = m.Create(path.c_str(), def.data(), int32_t(def.size()));
  const int32_t h = s == rm::kOk ? m.Open(path.c_str(), rm::kModeReadWrite) : -s;
  if (h <= 0) return false;
  bench::CatalogueGen gen(1, songs);
  uint8_t rec[bench::kSongSize];
  for (uint64_t i = 0; i < songs && s == rm::kOk; ++i) {
    if (i % 100000 == 0 && (s = m.BeginBatch(h)) != rm::kOk) break;
    gen.Song(i, rec);
    s = m.Op(rm::kInsert, h, rec, bench::kSongSize, nullptr, 0, 0);
    if (s == rm::kOk && (i % 100000 == 99999 || i + 1 == songs)) s = m.CommitBatch(h);
  }
  m.Close(h);
  return s == rm::kOk;
}

struct ExportFigures {
  double seconds = 0;
  int64_t lines = 0;
  int barUpdates = 0;  // whole-percent changes: the bar's TBR_SETPOS messages
  bool ok = false;
};

// The program's export loop with a POSIX file in place of the Windows one: the songs through
// the bulk read as the program reads them, or (`bulk` off) one Get Next each.
ExportFigures ExportLoop(const std::string& songFile, const std::string& csv, bool bulk) {
  ExportFigures f;
  const auto start = Clock::now();
  rm::RecordManager m;
  const int32_t h = m.Open(songFile.c_str(), rm::kModeReadOnly);
  if (h <= 0) return f;
  const int total = m.Count(h);
  const int fd = ::open(csv.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return f;
  int lastPercent = -1;
  app::CsvExportIo io;
  app::BulkSongReader reader(
      [&](int32_t op, int32_t key, void* records, int32_t length, uint64_t* numbers,
          int32_t* count) { return m.GetMany(op, h, records, length, numbers, count, key); },
      rm::kGetFirst, kIsrcKey);
  io.read = [&](bool first, app::SongRecord& song) {
    if (bulk) return reader.Next(song);
    return m.Op(first ? rm::kGetFirst : rm::kGetNext, h, song.bytes, sizeof song.bytes, nullptr, 0,
                first ? kIsrcKey : 0);
  };
  io.write = [fd](const char* data, size_t size) {
    while (size > 0) {
      const ssize_t n = ::write(fd, data, size);
      if (n <= 0) return false;
      data += n;
      size -= static_cast<size_t>(n);
    }
    return true;
  };
  io.progress = [&](int64_t, int percent) {
    if (percent != lastPercent) ++f.barUpdates;
    lastPercent = percent;
  };
  io.aborted = [] { return false; };
  const app::CsvExportOutcome out = app::RunCsvExport(io, total);
  f.ok = ::close(fd) == 0 && !out.writeFailed && out.readStatus == 0;
  m.Close(h);
  f.seconds = SecondsSince(start);
  f.lines = out.count;
  return f;
}

// The code check as the program runs it: the walk of the ISRC key into a print engine document.
double CheckLoop(const std::string& songFile, int& pages, bool& ok) {
  const auto start = Clock::now();
  prndoc::Document doc("Vorlan - 12-13-2026", prndoc::CreateSpoolFile());
  bench::SongFileReportHost host(songFile.c_str(), doc);
  host.timeReads = false;
  app::CheckCodes(host);
  const double seconds = SecondsSince(start);
  pages = doc.PageCount();
  ok = host.engineDoc.endCode == app::kReportEndPreview;
  return seconds;
}

// The ordered walk alone: open, Get First on the ISRC key, Get Next to the end.
double ScanOnly(const std::string& songFile, int64_t& records) {
  const auto start = Clock::now();
  rm::RecordManager m;
  const int32_t h = m.Open(songFile.c_str(), rm::kModeReadOnly);
  app::SongRecord song;
  records = 0;
  for (int op = rm::kGetFirst; m.Op(op, h, song.bytes, sizeof song.bytes, nullptr, 0,
                                    op == rm::kGetFirst ? kIsrcKey : 0) == rm::kOk;
       op = rm::kGetNext) {
    ++records;
  }
  m.Close(h);
  return SecondsSince(start);
}

// Line building alone: `lines` lines built from a thousand songs held in memory, so neither the
// generator nor a clock read per line is in the figure.
double BuildOnly(uint64_t lines) {
  constexpr uint64_t kHeld = 1000;
  bench::CatalogueGen gen(1, lines);
  std::vector<app::SongRecord> held(kHeld);
  for (uint64_t i = 0; i < kHeld; ++i) gen.Song(i * (lines / kHeld + 1), held[i].bytes);
  std::string block;
  block.reserve(app::kCsvExportBlock + 4096);
  const auto start = Clock::now();
  for (uint64_t i = 0; i < lines; ++i) {
    app::AppendCsvExportLine(held[i % kHeld], block);
    if (block.size() >= app::kCsvExportBlock) block.clear();
  }
  return SecondsSince(start);
}

// Runs a shell command and returns its wall time, or a negative value when it failed.
double Timed(const std::string& command) {
  const auto start = Clock::now();
  const int rc = std::system(command.c_str());
  return rc == 0 ? SecondsSince(start) : -1;
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

}  // namespace

int main(int argc, char** argv) {
  const char* songsText = FlagText(argc, argv, "--songs");
  const uint64_t songs = songsText ? std::strtoull(songsText, nullptr, 10) : 1000000;
  const char* dirText = FlagText(argc, argv, "--dir");
  const std::filesystem::path dir = dirText ? std::filesystem::path(dirText)
                                            : std::filesystem::temp_directory_path() /
                                                  ("export_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string songFile = (dir / "VORLAN.DAT").string();
  const std::string csv = (dir / "export.csv").string();
  const std::string db = (dir / "songs.db").string();
#ifndef NDEBUG
  std::printf("warning: built without optimisation\n");
#endif

  auto start = Clock::now();
  if (!MakeSongFile(songFile, songs)) {
    std::fprintf(stderr, "cannot make %s\n", songFile.c_str());
    return 1;
  }
  std::printf("song file: %llu songs in %.1f s\n", (unsigned long long)songs, SecondsSince(start));

  // A first walk warms the page cache of the system for both contenders alike.
  int64_t records = 0;
  ScanOnly(songFile, records);
  const ExportFigures one = ExportLoop(songFile, csv, false);
  const ExportFigures e = ExportLoop(songFile, csv, true);
  if (!e.ok || e.lines != static_cast<int64_t>(songs) || one.lines != e.lines) {
    std::fprintf(stderr, "export failed after %lld lines\n", (long long)e.lines);
    return 1;
  }
  std::printf("export loop, one Get Next a song: %.2f s, %.0f lines/s\n", one.seconds,
              one.lines / one.seconds);
  const double bytes = static_cast<double>(std::filesystem::file_size(csv));
  std::printf("export loop: %.2f s, %.0f lines/s, %.1f MB/s, %.0f bytes/line\n", e.seconds,
              e.lines / e.seconds, bytes / e.seconds / 1e6, bytes / e.lines);
  std::printf("bar updates (TBR_SETPOS): %d\n", e.barUpdates);
  int checkPages = 0;
  bool checkOk = false;
  const double check = CheckLoop(songFile, checkPages, checkOk);
  if (!checkOk) {
    std::fprintf(stderr, "the code check did not end normally\n");
    return 1;
  }
  std::printf("code check: %.2f s, %.0f songs/s, %d pages (%.0f%% of the export's time)\n", check,
              songs / check, checkPages, 100 * check / e.seconds);
  const double scan = ScanOnly(songFile, records);
  std::printf("ordered scan alone: %.2f s, %.2f us/record (%.0f%% of the export)\n", scan,
              scan * 1e6 / records, 100 * scan / e.seconds);
  const double build = BuildOnly(songs);
  std::printf("line building alone: %.2f s, %.2f us/line\n", build, build * 1e6 / songs);

  // The anchor: the same rows in SQLite, loaded from the export, written back as CSV.
  std::filesystem::remove(db);
  start = Clock::now();
  if (Timed("sqlite3 " + Quoted(db) + " \".import --csv " + csv + " songs\"" +
            " 'CREATE INDEX songs_isrc ON songs(\"ISRC\")'") < 0) {
    std::fprintf(stderr, "sqlite3 could not load the rows\n");
    return 1;
  }
  std::printf("sqlite load: %.1f s\n", SecondsSince(start));
  const std::string out = (dir / "sqlite.csv").string();
  Timed("sqlite3 -csv " + Quoted(db) + " 'SELECT count(*) FROM songs' > /dev/null");  // warm
  const double ordered = Timed("sqlite3 -csv " + Quoted(db) +
                               " 'SELECT * FROM songs ORDER BY \"ISRC\"' > " + Quoted(out));
  const double plain =
      Timed("sqlite3 -csv " + Quoted(db) + " 'SELECT * FROM songs' > " + Quoted(out));
  std::printf("sqlite3 -csv in ISRC order (index): %.2f s, %.0f rows/s\n", ordered,
              songs / ordered);
  std::printf("sqlite3 -csv table scan: %.2f s, %.0f rows/s\n", plain, songs / plain);
  std::printf("export speed / sqlite3 in ISRC order: %.2f\n", ordered / e.seconds);
  std::printf("export speed / sqlite3 table scan: %.2f\n", plain / e.seconds);

  if (!HasFlag(argc, argv, "--keep") && !dirText) std::filesystem::remove_all(dir);
  return 0;
}

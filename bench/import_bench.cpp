// Benchmark of the CSV import on a large catalogue: a song file written by make_catalogue,
// exported with the program's export loop, then imported into an empty song file with the
// program's two passes (check, then write in one batch). Beside it, in the same run, the anchor:
// the record manager's batched load of the same number of songs (as recman_bench loads them,
// batches of 100,000) plus the time to parse the CSV file alone. Also the peak resident memory
// of the import, to show that it streams the file. Prints one line per figure.
//
//   import_bench [--songs=N] [--dir=PATH]
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/core/csv_export_run.h"
#include "app/core/csv_import_line.h"
#include "app/core/csv_import_run.h"
#include "bench/catalogue_gen.h"
#include "recman/engine.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

const char* Flag(int argc, char** argv, const char* name) {
  const size_t n = std::strlen(name);
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], name, n) == 0 && argv[i][n] == '=') return argv[i] + n + 1;
  return nullptr;
}

constexpr int kIsrcKey = 4;

// Peak resident memory of this process in MB since the last ResetPeak.
double PeakMb() {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word) {
    if (word == "VmHWM:") {
      double kb = 0;
      status >> kb;
      return kb / 1024;
    }
  }
  return -1;
}

void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

bool Export(const std::string& songFile, const std::string& csv) {
  rm::RecordManager m;
  const int32_t h = m.Open(songFile.c_str(), rm::kModeReadOnly);
  const int fd = ::open(csv.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (h <= 0 || fd < 0) return false;
  app::CsvExportIo io;
  io.read = [&](bool first, app::SongRecord& song) {
    return m.Op(first ? rm::kGetFirst : rm::kGetNext, h, song.bytes, sizeof song.bytes, nullptr, 0,
                first ? kIsrcKey : 0);
  };
  io.write = [fd](const char* data, size_t size) {
    return ::write(fd, data, size) == static_cast<ssize_t>(size);
  };
  const app::CsvExportOutcome out = app::RunCsvExport(io, m.Count(h));
  m.Close(h);
  return ::close(fd) == 0 && !out.writeFailed && out.readStatus == 0;
}

csv::CsvReadFn PosixReader(int fd) {
  return [fd](bool fromStart, char* buffer, size_t capacity, size_t& got) {
    if (fromStart && ::lseek(fd, 0, SEEK_SET) != 0) return false;
    const ssize_t n = ::read(fd, buffer, capacity);
    got = n > 0 ? static_cast<size_t>(n) : 0;
    return n >= 0;
  };
}

rm::Status CreateSongFile(rm::RecordManager& m, const std::string& path, int32_t& h) {
  const std::string def = bench::SongDefinition();
  rm::Status s = m.Create(path.c_str(), def.data(), int32_t(def.size()));
  h = s == rm::kOk ? m.Open(path.c_str(), rm::kModeReadWrite) : 0;
  return h > 0 ? rm::kOk : s;
}

}  // namespace

int main(int argc, char** argv) {
  const char* songsText = Flag(argc, argv, "--songs");
  const uint64_t songs = songsText ? std::strtoull(songsText, nullptr, 10) : 1000000;
  const char* dirText = Flag(argc, argv, "--dir");
  const std::filesystem::path dir = dirText ? std::filesystem::path(dirText)
                                            : std::filesystem::temp_directory_path() /
                                                  ("import_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string source = (dir / "SOURCE.DAT").string();
  const std::string target = (dir / "VORLAN.DAT").string();
  const std::string loaded = (dir / "LOADED.DAT").string();
  const std::string csv = (dir / "export.csv").string();
  const std::filesystem::path maker =
      std::filesystem::canonical("/proc/self/exe").parent_path() / "make_catalogue";
#ifndef NDEBUG
  std::printf("warning: built without optimisation\n");
#endif

  if (std::system(
          ("'" + maker.string() + "' '" + source + "' " + std::to_string(songs) + " > /dev/null")
              .c_str()) != 0 ||
      !Export(source, csv)) {
    std::fprintf(stderr, "cannot make the catalogue or its export in %s\n", dir.c_str());
    return 1;
  }
  const double bytes = static_cast<double>(std::filesystem::file_size(csv));
  std::printf("export of %llu songs: %.0f MB\n", (unsigned long long)songs, bytes / 1e6);

  // The import as the program runs it, into an empty song file.
  ResetPeak();
  const double peakBefore = PeakMb();
  const int fd = ::open(csv.c_str(), O_RDONLY);
  rm::RecordManager m;
  int32_t h = 0;
  if (fd < 0 || CreateSongFile(m, target, h) != rm::kOk) return 1;
  app::CsvImportIo io;
  io.read = PosixReader(fd);
  io.fileSize = static_cast<int64_t>(bytes);
  io.findCode = [&](std::string_view code) {
    app::SongRecord song;
    return m.Op(rm::kGetEqual, h, song.bytes, sizeof song.bytes, code.data(), int32_t(code.size()),
                kIsrcKey);
  };
  io.beginBatch = [&] { return m.BeginBatch(h); };
  io.insert = [&](app::SongRecord& song) {
    return m.Op(rm::kInsert, h, song.bytes, sizeof song.bytes, nullptr, 0, 0);
  };
  io.commitBatch = [&] { return m.CommitBatch(h); };
  io.abortBatch = [&] { m.AbortBatch(h); };
  auto start = Clock::now();
  const app::CsvImportCheck check = app::CheckCsvImport(io);
  const double checkSeconds = SecondsSince(start);
  start = Clock::now();
  const app::CsvImportWrite write = app::WriteCsvImport(io, check);
  m.Close(h);
  const double writeSeconds = SecondsSince(start);
  ::close(fd);
  if (check.refused != 0 || write.end != app::CsvImportEnd::kDone ||
      write.written != static_cast<int64_t>(songs)) {
    std::fprintf(stderr, "import failed: %lld refused, %lld written\n", (long long)check.refused,
                 (long long)write.written);
    return 1;
  }
  const double import = checkSeconds + writeSeconds;
  std::printf("import: %.2f s (check %.2f s, write %.2f s), %.0f songs/s\n", import, checkSeconds,
              writeSeconds, songs / import);
  std::printf("import peak memory: %.0f MB (process before it: %.0f MB, CSV file %.0f MB)\n",
              PeakMb(), peakBefore, bytes / 1e6);

  // The anchor, part 1: parsing the file alone (stream, fields, line rules; no look-ups).
  start = Clock::now();
  {
    const int pfd = ::open(csv.c_str(), O_RDONLY);
    csv::CsvRecordStream stream(PosixReader(pfd));
    std::vector<std::string> fields(app::kCsvImportColumns);
    app::SongRecord song;
    size_t read = 0;
    int64_t line = 0;
    bool zero = false;
    int64_t good = 0;
    while (stream.Read(fields, read, line, zero) == csv::CsvRecordStream::Next::kRecord) {
      good += app::CsvLineToSong(fields, read, false, song).empty();
    }
    ::close(pfd);
    if (good != static_cast<int64_t>(songs)) return 1;
  }
  const double parse = SecondsSince(start);
  // Part 2: the record manager's batched load of as many generated songs.
  start = Clock::now();
  {
    rm::RecordManager lm;
    int32_t lh = 0;
    if (CreateSongFile(lm, loaded, lh) != rm::kOk) return 1;
    bench::CatalogueGen gen(1, songs);
    uint8_t rec[bench::kSongSize];
    for (uint64_t i = 0; i < songs; i += 100000) {
      lm.BeginBatch(lh);
      for (uint64_t j = i; j < songs && j < i + 100000; ++j) {
        gen.Song(j, rec);
        lm.Op(rm::kInsert, lh, rec, bench::kSongSize, nullptr, 0, 0);
      }
      lm.CommitBatch(lh);
    }
    lm.Close(lh);
  }
  const double load = SecondsSince(start);
  std::printf("anchor: batched load %.2f s + parse alone %.2f s = %.2f s; import/anchor %.2f\n",
              load, parse, load + parse, import / (load + parse));

  for (const std::string& f : {source, target, loaded, csv}) std::filesystem::remove(f);
  if (!dirText) std::filesystem::remove(dir);
  return 0;
}

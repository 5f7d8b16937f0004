// Benchmark of the CSV editor's file model on the export of a large generated catalogue (about
// 200 bytes a song): the record reader alone over the whole text (one reused fields array, as a
// load runs it), the whole-text load into the table, the record writer alone over the loaded
// rows, and the whole-text save. Prints MB/s of file text for each.
//
//   csv_model_bench [--songs=N]   (default 1,000,000 songs)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/core/csv_export_line.h"
#include "app/core/song_record.h"
#include "bench/catalogue_gen.h"
#include "csv/csv_record.h"
#include "safe/csv_editor/csv_table.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void Report(const char* name, size_t bytes, double seconds) {
  std::printf("%-28s %8.1f MB in %6.3f s  %8.1f MB/s\n", name, bytes / 1e6, seconds,
              bytes / 1e6 / seconds);
}

}  // namespace

int main(int argc, char** argv) {
#ifndef NDEBUG
  std::printf("warning: built without optimisation\n");
#endif
  uint64_t songs = 1000000;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--songs=", 8) == 0) songs = std::strtoull(argv[i] + 8, nullptr, 10);

  std::string text(app::kCsvExportHeader);
  text += "\r\n";
  bench::CatalogueGen gen(1, songs);
  app::SongRecord song;
  for (uint64_t i = 0; i < songs; ++i) {
    gen.Song(i, song.bytes);
    app::AppendCsvExportLine(song, text);
  }
  std::printf("export of %llu songs: %.1f MB\n", (unsigned long long)songs, text.size() / 1e6);

  auto start = Clock::now();
  std::vector<std::string> fields(csv::CountHeaderFields(text));
  size_t pos = 0, records = 0;
  while (pos < text.size()) {
    pos = csv::ParseCsvRecord(text, pos, fields);
    ++records;
  }
  Report("parse (reader alone)", text.size(), SecondsSince(start));

  start = Clock::now();
  const safe::CsvTable table = safe::LoadCsvText(text);
  Report("load into table", text.size(), SecondsSince(start));

  start = Clock::now();
  std::string out;
  out.reserve(text.size());
  for (const auto& row : table.rows) csv::AppendCsvLine(row, out);
  Report("join (writer alone)", out.size(), SecondsSince(start));

  start = Clock::now();
  const std::string saved = safe::SaveCsvText(table);
  Report("save table to text", saved.size(), SecondsSince(start));
  std::printf("records %zu, rows %zu, lines with extra fields %zu\n", records, table.rows.size(),
              table.linesWithExtraFields);
  return records == table.rows.size() + 1 ? 0 : 1;
}

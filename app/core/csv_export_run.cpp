// The CSV export's loop (see csv_export_run.h).
#include "app/core/csv_export_run.h"

#include <string>

#include "app/core/csv_export_line.h"

namespace app {

// Sends the header and each read song's line through one growing block, written in
// kCsvExportBlock-sized pieces.
CsvExportOutcome RunCsvExport(const CsvExportIo& io, int64_t total) {
  CsvExportOutcome outcome;
  std::string block;
  block.reserve(kCsvExportBlock + 4096);
  auto flush = [&] {
    if (!block.empty() && !io.write(block.data(), block.size())) outcome.writeFailed = true;
    block.clear();
    return !outcome.writeFailed;
  };

  block.append(kCsvExportHeader);
  block.append("\r\n");
  SongRecord song;
  while (outcome.count < total) {
    const int32_t status = io.read(outcome.count == 0, song);
    if (status != 0) {
      outcome.readStatus = status;
      break;
    }
    ++outcome.count;
    AppendCsvExportLine(song, block);
    // A failed write returns at once, skipping the last flush and the progress call.
    if (block.size() >= kCsvExportBlock && !flush()) return outcome;
    // The percent is truncated: 3 songs of 8 give 300 / 8 = 37.
    if (io.progress) io.progress(outcome.count, static_cast<int>(100 * outcome.count / total));
    if (io.aborted && io.aborted()) {
      outcome.aborted = true;
      break;
    }
  }
  // Writes whatever is left, which is the header alone when the first read fails or `total` is 0.
  flush();
  return outcome;
}

}  // namespace app

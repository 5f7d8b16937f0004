// The CSV import without any window or file handle: a record reader that streams the file in
// chunks, the checking pass (every line parsed, checked and counted, nothing written), the
// summary the user confirms, and the writing pass that adds the good lines' songs inside one
// batch of the record manager, so that the song file gets all of them or none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/core/csv_import_values.h"
#include "app/core/song_record.h"
#include "csv/charset.h"
#include "csv/csv_stream.h"

namespace app {

// What the import reports between and after its passes.
struct CsvImportIo {
  csv::CsvReadFn read;
  int64_t fileSize = 0;  // for the percent of the bytes read
  // Looks `code` (12 characters) up in the song file: 0 found, 4 not found, else a failure.
  std::function<int32_t(std::string_view code)> findCode;
  // The writing pass's record-manager calls on a writable handle.
  std::function<int32_t()> beginBatch;
  std::function<int32_t(SongRecord& song)> insert;
  std::function<int32_t()> commitBatch;
  std::function<void()> abortBatch;
  // Called after every record with the whole percent of the file read in this pass.
  std::function<void(int percent)> progress;
  // True once the user asked to stop; asked after every record.
  std::function<bool()> aborted;
};

struct RefusedLine {
  int64_t row;   // the record's number as a spreadsheet shows it (the header is row 1)
  int64_t line;  // the file line it starts on (later than the row after a value with a break)
  std::string reason;
};

// How a pass ended.
enum class CsvImportEnd {
  kDone,
  kNotExportFile,  // the first line is not the export's header
  kReadFailed,     // the system refused a read
  kTooLong,        // a record did not end within csv::kCsvLongestRecord bytes
  kLookupFailed,   // looking a code up in the song file failed (status)
  kAborted,        // the user pressed Abort
  kWriteFailed,    // a record-manager write or the commit failed (status); nothing added
  kFileChanged,    // the file no longer reads as it did in the checking pass; nothing added
  kDatesDisagree,  // one date shows day first and another month first (see dateDisagreement)
};

// Refused lines kept with their reasons for the summary; the rest are only counted.
inline constexpr size_t kShownRefusals = 15;

// Every record after the header is counted once: songs + refused + blank = the records.
struct CsvImportCheck {
  CsvImportEnd end = CsvImportEnd::kDone;
  int32_t status = 0;
  int64_t songs = 0;               // good lines: songs the writing pass adds
  int64_t refused = 0;             // refused lines
  int64_t blank = 0;               // empty lines, which carry no song
  csv::Charset charset = csv::Charset::kWindows1252;  // what the file was read as
  char separator = ',';             // between fields: the header line's comma, semicolon or tab
  bool skipFirstColumn = false;     // a first column without a name (row numbers) comes first
  std::string firstColumnName;      // its name: empty, or "Unnamed: 0" as some tools call it
  // The order of day and month of the file's slashed and dotted dates (datesHaveOrder): decided
  // by its dates, or kUndecided when every one reads either way, which the user then decides
  // (dateExamples are the first few) before the writing pass reads the file in that order.
  bool datesHaveOrder = false;
  DateOrder dateOrder = DateOrder::kMonthFirst;
  std::vector<std::string> dateExamples;
  std::string dateDisagreement;     // "row 2 has 14/12/09 (day first), row 5 has ..."
  std::vector<RefusedLine> shown;  // the first kShownRefusals refused lines
  // The code of every good line (IsrcNumber) with the line it is on: the writing pass adds a
  // song with a code only from that line. Memory follows the songs to add, never the refusals.
  std::unordered_map<uint64_t, int64_t> goodCodes;
  uint64_t fileHash = 0;  // of the bytes read, to see the file unchanged later
};

// The checking pass: reads the whole file, applies the line rules, and refuses an ISRC that is
// already in the song file or was on an earlier good line. A blank ISRC is a song without a
// code yet: never refused, never a duplicate.
CsvImportCheck CheckCsvImport(const CsvImportIo& io);

// "1,250 songs to add, 3 lines refused", the character set and separator the file was read
// with ("Read as UTF-8, fields separated by semicolons."), the order of its dates when they
// have one ("Dates read as day/month/year."), the first column skipped, and, for each shown
// refusal, a line "Row 7: reason" ("Row 2,001 (line 2,003):
// reason" once a value with a line break has put the file's lines ahead of the rows), then
// "... and 12 more" when not all are shown. Lines end with CR LF.
std::string CsvImportSummary(const CsvImportCheck& check);

// The question asked when every date of the file reads either way: Yes is day first.
std::string DateOrderQuestion(const CsvImportCheck& check);

struct CsvImportWrite {
  CsvImportEnd end = CsvImportEnd::kDone;
  int32_t status = 0;
  int64_t written = 0;  // songs in the song file after the commit (0 unless kDone)
};

// The writing pass: reads the file again and inserts the song of every line `check` did not
// refuse (the same line rules, and a code only from the line `check` found it on), between
// beginBatch and commitBatch. Abort, a failed write or commit, a read
// failure, or a file whose lines no longer match the check ends in abortBatch: nothing added.
CsvImportWrite WriteCsvImport(const CsvImportIo& io, const CsvImportCheck& check);

}  // namespace app

// The rules of one line of a CSV import: the 20 columns of the export's own header turned back
// into a song record, and the reason a line is refused. Portable; bytes in code page 1252 (a
// file that starts with a UTF-8 byte-order mark is converted field by field first).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/csv_import_values.h"
#include "app/core/song_record.h"

namespace app {

inline constexpr int kCsvImportColumns = 20;

// Column positions, in the export header's order.
namespace column {
inline constexpr int kIsrc = 0;
inline constexpr int kRevision = 13;
inline constexpr int kCreateDate = 15;  // the four date columns follow each other
inline constexpr int kReleaseDate = 17;
inline constexpr int kLastEditDate = 18;
}  // namespace column

// True when `fields` are the export header's 20 names (quoted or not).
bool IsCsvExportHeader(const std::vector<std::string>& fields, size_t fieldsRead);

// True for a well-formed code: 2 letters, 3 letters or digits, 7 digits (upper case, no dashes).
bool IsWellFormedIsrc(std::string_view code);

// A well-formed code as one number (equal codes, equal numbers; distinct codes, distinct
// numbers), for finding a code twice without keeping its text.
uint64_t IsrcNumber(std::string_view code);

// Fills `song` from the 20 fields of a data line; `utf8` converts every field from UTF-8
// first (in place, so `fields` hold the code page 1252 text afterwards). Returns an empty text
// when the line is good, else why it is refused: "has 19 columns, not 20", or every wrong
// column with the form it expects and what it found ("Song Length: expected a length like
// 00:03:45, found soon; ISRC: ..."). Lengths and dates are read by ImportLength and ImportDate
// (slashed and dotted dates in `dateOrder`) and stored as the form stores them; a value outside
// what the program keeps is refused with the range. The ISRC is only checked for its form here: blank is allowed (a song without
// a code yet); whether it is already in the song file or twice in the import is the run's
// business. Label and notes stay empty; the record is all zero bytes besides what the line sets.
std::string CsvLineToSong(std::vector<std::string>& fields, size_t fieldsRead, bool utf8,
                          SongRecord& song, DateOrder dateOrder = DateOrder::kMonthFirst);

}  // namespace app

// The CSV editor's model of an open file: the field names of its first line and one row per
// further record, loaded from the file's text and saved back to it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "csv/charset.h"

namespace safe {

// The open file's data: field names in file order and one row per record. A row holds the
// cells its record had (at most `fieldCount`); the cells it lacks are empty. So a file with a
// wide header and short lines takes memory for what it holds, not lines x fields.
// Cells hold the file's own text: code page 1252 bytes for a Windows-1252 file, UTF-8 for a
// UTF-8 or UTF-16 file, so that a save writes back every character the file had, also those
// the editor's code page 1252 windows cannot show.
struct CsvTable {
  csv::Charset charset = csv::Charset::kWindows1252;  // what the file was read in
  int fieldCount = 0;
  std::vector<std::string> headings;  // fieldCount elements once loaded or created
  std::vector<std::vector<std::string>> rows;
  size_t linesWithExtraFields = 0;  // records of the last load that had more than fieldCount
  size_t cellsCut = 0;      // cells of the last load longer than csv::kCsvFieldLimit characters
  std::string oddLastByte;  // a UTF-16 file's last byte when its length is odd, saved again

  void Clear() { *this = CsvTable(); }
  // The text of cell (row, column): empty for a cell the row lacks.
  const std::string& Cell(size_t row, size_t column) const;

  // A cell's or heading's text as the windows show it (code page 1252; a character it lacks
  // shows as '?').
  std::string Shown(std::string_view stored) const;
  // The text to store for `shown`, typed or left in a window over the stored text `was`: `was`
  // itself when the user left it as shown, so an untouched cell keeps every character; in an
  // edited one only the span between the first and the last change is taken from `shown`, and
  // the characters before and after it (also those the windows show as '?') stay as they were.
  std::string Stored(std::string_view shown, std::string_view was) const;
};

// Loads the whole of a file's `text` into a fresh table: its character set found (see
// csv/charset.h) and the byte-order mark left out, then line 1 names the fields and every
// further record (up to a zero byte) is a row. An empty text gives one field count, no headings
// and no rows.
CsvTable LoadCsvText(std::string_view text);

// The file text of `table` in the character set it came in (with its byte-order mark when it
// had one): the headings line and one line per row, each ending in CR LF, each exactly
// fieldCount fields long (a short row's missing cells written empty).
std::string SaveCsvText(const CsvTable& table);

}  // namespace safe

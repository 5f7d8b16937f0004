// The CSV editor's model of an open file: the field names of its first line and one row per
// further record, loaded from the file's text and saved back to it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace safe {

// The open file's data: field names in file order and one row per record. A row holds the
// cells its record had (at most `fieldCount`); the cells it lacks are empty. So a file with a
// wide header and short lines takes memory for what it holds, not lines x fields.
struct CsvTable {
  int fieldCount = 0;
  std::vector<std::string> headings;  // fieldCount elements once loaded or created
  std::vector<std::vector<std::string>> rows;
  size_t linesWithExtraFields = 0;  // records of the last load that had more than fieldCount

  void Clear() { *this = CsvTable(); }
  // The text of cell (row, column): empty for a cell the row lacks.
  const std::string& Cell(size_t row, size_t column) const;
};

// Loads the whole of `text` (up to a zero byte) into a fresh table: line 1 names the fields,
// every further record is a row. An empty text gives one field count, no headings and no rows.
CsvTable LoadCsvText(std::string_view text);

// The file text of `table`: the headings line and one line per row, each ending in CR LF, each
// exactly fieldCount fields long (a short row's missing cells written empty).
std::string SaveCsvText(const CsvTable& table);

}  // namespace safe

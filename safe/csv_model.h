// The CSV editor's file model: reading comma-separated text into a table of field names and
// records, and writing the table back, quoting only where a value needs it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace safe {

// A field keeps at most this many characters; the rest of a longer field is read and dropped.
inline constexpr size_t kCsvFieldLimit = 1023;

// 1 + the number of commas in line 1 (up to its first CR or LF, or the whole text when it has
// neither), counted plainly: commas inside quotes count too. Text after a zero byte is ignored.
int CountHeaderFields(std::string_view text);

// Reads one record of `text` starting at `pos` into `fields`, whose size is the number of
// fields kept: every element is emptied first, so a short record leaves the rest empty, and
// fields beyond the array's size are read and dropped. Returns the position after the record's
// line end (CR, CR LF or a bare LF outside quotes), or of the end of text or of a zero byte.
// Always moves forward when `pos` is before the end and not at a zero byte. `fieldsRead`, when
// given, receives how many fields the record had.
size_t ParseCsvRecord(std::string_view text, size_t pos, std::vector<std::string>& fields,
                      size_t* fieldsRead = nullptr);

// One line of file text, without its line end: fields separated by single commas; a field
// holding a double quote, a comma, a CR or an LF is enclosed in quotes with every quote doubled
// and every CR LF turned into a single LF.
std::string JoinCsvRecord(const std::vector<std::string>& fields);

// Appends JoinCsvRecord(fields) and CR LF to `out`.
void AppendCsvLine(const std::vector<std::string>& fields, std::string& out);

// The open file's data: field names in file order and one row per record, each row exactly
// `fieldCount` cells long.
struct CsvTable {
  int fieldCount = 0;
  std::vector<std::string> headings;  // fieldCount elements once loaded or created
  std::vector<std::vector<std::string>> rows;
  size_t linesWithExtraFields = 0;  // records of the last load that had more than fieldCount

  void Clear() { *this = CsvTable(); }
};

// Loads the whole of `text` (up to a zero byte) into a fresh table: line 1 names the fields,
// every further record is a row. An empty text gives one field count, no headings and no rows.
CsvTable LoadCsvText(std::string_view text);

// The file text of `table`: the headings line and one line per row, each ending in CR LF, each
// exactly fieldCount fields long.
std::string SaveCsvText(const CsvTable& table);

}  // namespace safe

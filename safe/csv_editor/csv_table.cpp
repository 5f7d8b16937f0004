// Loading a whole CSV text into the editor's table and saving the table back (see csv_table.h).
#include "safe/csv_editor/csv_table.h"

#include <algorithm>

#include "csv/csv_record.h"

namespace safe {

const std::string& CsvTable::Cell(size_t row, size_t column) const {
  static const std::string empty;
  const std::vector<std::string>& cells = rows[row];
  return column < cells.size() ? cells[column] : empty;
}

std::string CsvTable::Shown(std::string_view stored) const {
  return charset == csv::Charset::kWindows1252 ? std::string(stored)
                                               : csv::Utf8ShownAsCp1252(stored);
}

std::string CsvTable::Stored(std::string_view shown, std::string_view was) const {
  if (charset == csv::Charset::kWindows1252) return std::string(shown);
  if (Shown(was) == shown) return std::string(was);
  return csv::Cp1252ToUtf8(shown);
}

CsvTable LoadCsvText(std::string_view file) {
  CsvTable t;
  t.charset = csv::DetectCharset(file);
  const std::string decoded = csv::DecodeText(file, t.charset);
  const std::string_view text = csv::UpToZero(decoded);
  t.fieldCount = csv::CountHeaderFields(text);
  std::vector<std::string> fields(t.fieldCount);
  // Long cells are cut after a whole character of the file's own text.
  const bool utf8 = csv::ReadsAsUtf8(t.charset);
  size_t pos = 0;
  bool header = true;
  while (pos < text.size()) {
    size_t read = 0, cut = 0;
    pos = csv::ParseCsvRecord(text, pos, fields, &read, nullptr, utf8, &cut);
    if (read > fields.size()) ++t.linesWithExtraFields;
    t.cellsCut += cut;
    if (header) {
      t.headings = fields;
      header = false;
    } else {
      t.rows.emplace_back(fields.begin(), fields.begin() + std::min(read, fields.size()));
    }
  }
  return t;
}

std::string SaveCsvText(const CsvTable& table) {
  const size_t width = static_cast<size_t>(table.fieldCount);
  std::string out;
  csv::AppendCsvLine({table.headings.data(), std::min(table.headings.size(), width)}, out, width);
  for (const auto& row : table.rows) {
    csv::AppendCsvLine({row.data(), std::min(row.size(), width)}, out, width);
  }
  return csv::EncodeText(out, table.charset);
}

}  // namespace safe

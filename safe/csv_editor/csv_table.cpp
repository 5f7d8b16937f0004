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
  // Every character of `was` shows as one byte, so the text the user left alone before and
  // after the span they changed maps back to the characters of `was` it stands for.
  const std::string before = Shown(was);
  const size_t shorter = std::min(before.size(), shown.size());
  size_t head = 0, tail = 0;
  while (head < shorter && before[head] == shown[head]) ++head;
  while (tail < shorter - head &&
         before[before.size() - 1 - tail] == shown[shown.size() - 1 - tail])
    ++tail;
  const size_t headEnd = csv::Utf8CharacterOffset(was, head);
  const size_t tailStart = csv::Utf8CharacterOffset(was, before.size() - tail);
  return std::string(was.substr(0, headEnd))
      .append(csv::Cp1252ToUtf8(shown.substr(head, shown.size() - head - tail)))
      .append(was.substr(tailStart));
}

CsvTable LoadCsvText(std::string_view file) {
  CsvTable t;
  t.charset = csv::DetectCharset(file);
  if ((t.charset == csv::Charset::kUtf16Le || t.charset == csv::Charset::kUtf16Be) &&
      file.size() % 2 == 1) {
    // Half a code unit after the text: kept aside and written back, so it cannot become a
    // character (and a row) of its own.
    t.oddLastByte.assign(1, file.back());
    file.remove_suffix(1);
  }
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
  std::string file = csv::EncodeText(out, table.charset);
  file += table.oddLastByte;
  return file;
}

}  // namespace safe

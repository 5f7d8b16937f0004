// Loading a whole CSV text into the editor's table and saving the table back (see csv_table.h).
#include "safe/csv_editor/csv_table.h"

#include "csv/csv_record.h"

namespace safe {

CsvTable LoadCsvText(std::string_view text) {
  text = csv::UpToZero(text);
  CsvTable t;
  t.fieldCount = csv::CountHeaderFields(text);
  std::vector<std::string> fields(t.fieldCount);
  size_t pos = 0;
  bool header = true;
  while (pos < text.size()) {
    size_t read = 0;
    pos = csv::ParseCsvRecord(text, pos, fields, &read);
    if (read > fields.size()) ++t.linesWithExtraFields;
    if (header) {
      t.headings = fields;
      header = false;
    } else {
      t.rows.push_back(fields);
    }
  }
  return t;
}

std::string SaveCsvText(const CsvTable& table) {
  std::string out;
  std::vector<std::string> line(table.headings);
  line.resize(table.fieldCount);
  csv::AppendCsvLine(line, out);
  for (const auto& row : table.rows) {
    if (row.size() == line.size()) {
      csv::AppendCsvLine(row, out);
      continue;
    }
    line.assign(row.begin(), row.end());
    line.resize(table.fieldCount);
    csv::AppendCsvLine(line, out);
  }
  return out;
}

}  // namespace safe

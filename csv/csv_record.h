// The rules of comma-separated text shared by the program's import and export and the CSV
// editor: how many fields a header names, reading one record (quotes, doubled quotes, line
// breaks inside quotes, CR, LF and CR LF line ends), and writing one, quoting where needed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace csv {

// A field keeps at most this many characters; the rest of a longer field is read and dropped.
inline constexpr size_t kCsvFieldLimit = 1023;

// `text` up to its first zero byte (all of it when it has none).
std::string_view UpToZero(std::string_view text);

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

// Appends `value` enclosed in double quotes, every quote in it doubled.
void AppendQuoted(std::string_view value, std::string& out);

}  // namespace csv

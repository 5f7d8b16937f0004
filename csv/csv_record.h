// The rules of comma-separated text shared by the program's import and export and the CSV
// editor: how many fields a header names, reading one record (quotes, doubled quotes, line
// breaks inside quotes, CR, LF and CR LF line ends), and writing one, quoting where needed.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace csv {

// A field keeps at most this many characters; the rest of a longer field is read and dropped.
// In UTF-8 text a character is one code point, whatever its number of bytes.
inline constexpr size_t kCsvFieldLimit = 1023;

// `text` up to its first zero byte (all of it when it has none).
std::string_view UpToZero(std::string_view text);

// The number of fields line 1 names, read with the record reader, so a quoted comma or line
// break is part of its field. Text after a zero byte is ignored.
int CountHeaderFields(std::string_view text);

// Reads one record of `text` starting at `pos` into `fields`, whose size is the number of
// fields kept: every element is emptied first, so a short record leaves the rest empty, and
// fields beyond the array's size are read and dropped. Returns the position after the record's
// line end (CR, CR LF or a bare LF outside quotes), or of the end of text. `fieldsRead`, when
// given, receives how many fields the record had.
// A zero byte ends the text for a caller that passes no `zeroByte` (the return is then its
// position). A caller that passes one reads on through it: the zero bytes are left out of the
// fields, *zeroByte tells whether the record held any, and the record ends where its quotes
// allow, so that one bad record never swallows the next. Always moves forward when `pos` is
// before the end (and, without `zeroByte`, not at a zero byte).
// `utf8` says the text is UTF-8, so that a field is cut after a whole character and the limit
// counts characters, not bytes; `fieldsCut`, when given, receives how many of the fields kept
// lost characters to the limit. Fields are separated by `separator` (a spreadsheet in a
// country whose decimal mark is the comma saves semicolons).
size_t ParseCsvRecord(std::string_view text, size_t pos, std::vector<std::string>& fields,
                      size_t* fieldsRead = nullptr, bool* zeroByte = nullptr, bool utf8 = false,
                      size_t* fieldsCut = nullptr, char separator = ',');

// One line of file text, without its line end: fields separated by single commas; a field
// holding a double quote, a comma, a CR or an LF is enclosed in quotes with every quote doubled
// and every CR LF turned into a single LF.
std::string JoinCsvRecord(const std::vector<std::string>& fields);

// Appends JoinCsvRecord(fields) and CR LF to `out`; a record of fewer than `width` fields is
// written `width` fields wide, the missing ones empty.
void AppendCsvLine(std::span<const std::string> fields, std::string& out, size_t width = 0);

// Appends `value` enclosed in double quotes, every quote in it doubled.
void AppendQuoted(std::string_view value, std::string& out);

}  // namespace csv

// One line of a CSV import turned into a song, or the reason it is refused (see
// csv_import_line.h).
#include "app/core/csv_import_line.h"

#include <algorithm>
#include <cstring>

#include "csv/charset.h"
#include "app/core/csv_export_line.h"
#include "app/core/csv_import_values.h"
#include "app/core/date_texts.h"
#include "app/core/number_format.h"
#include "csv/csv_record.h"

namespace app {

namespace {

// How a column's value is checked and stored: kFixed fills its whole field, kText keeps one byte
// for the terminating zero, and kYesNo sets a flag bit.
enum class Kind { kIsrc, kFixed, kText, kLength, kDate, kReleaseDate, kYesNo };

struct Column {
  const char* name;
  Kind kind;
  Field field;
};

// The export's columns in header order, each with the song field it fills.
constexpr Column kColumns[kCsvImportColumns] = {
    {"ISRC", Kind::kIsrc, field::isrc},
    {"Artist", Kind::kFixed, field::artist},
    {"Album", Kind::kFixed, field::album},
    {"Song Title", Kind::kFixed, field::title},
    {"Prev ISRC", Kind::kFixed, field::prevIsrc},
    {"Producer", Kind::kText, field::producer},
    {"Engineer", Kind::kText, field::engineer},
    {"Music", Kind::kText, field::music},
    {"Lyrics", Kind::kText, field::lyrics},
    {"Publisher", Kind::kText, field::publisher},
    {"Copyright", Kind::kText, field::copyright},
    {"Studio", Kind::kText, field::studio},
    {"Distributor", Kind::kText, field::distributor},
    {"Revision", Kind::kText, field::revision},
    {"Song Length", Kind::kLength, field::songLength},
    {"Create Date", Kind::kDate, field::createDate},
    {"Recording Date", Kind::kDate, field::recordDate},
    {"Release Date", Kind::kReleaseDate, field::releaseDate},
    {"Last Edit Date", Kind::kDate, field::lastEditDate},
    {"ISRC Auto Generated", Kind::kYesNo, field::flags},
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

// Does no checking, so callers check the digits first. For example, "0512345" read from position 5
// gives 512345.
int Digits(std::string_view s, size_t at, size_t n) {
  int v = 0;
  for (size_t i = at; i < at + n; ++i) v = v * 10 + (s[i] - '0');
  return v;
}

bool AllDigits(std::string_view s, size_t at, size_t n) {
  for (size_t i = at; i < at + n; ++i) {
    if (!IsDigit(s[i])) return false;
  }
  return true;
}

// Folds case by setting bit 0x20 on both sides, so "yes", "Yes" and "YES" all match "YES".
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
  }
  return true;
}

// Removes only spaces, not tabs. The result views the same storage as `s`.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}


// The value as a reason shows it: cut so that one odd field cannot flood the summary.
std::string Shown(std::string_view value) {
  // A 30-character value is shown as its first 24 characters followed by "...".
  constexpr size_t kShownChars = 24;
  return value.size() <= kShownChars ? std::string(value)
                                     : std::string(value.substr(0, kShownChars)) + "...";
}

}  // namespace

// `fields` may hold more entries than `fieldsRead`, but exactly 20 must have been read. The names
// match case-sensitively after spaces are trimmed.
bool IsCsvExportHeader(const std::vector<std::string>& fields, size_t fieldsRead) {
  if (fieldsRead != kCsvImportColumns || fields.size() < kCsvImportColumns) return false;
  for (int i = 0; i < kCsvImportColumns; ++i) {
    if (Trimmed(fields[i]) != kColumns[i].name) return false;
  }
  return true;
}

// "USABC0512345" passes: "US" is letters, "ABC" is letters or digits, and "0512345" is seven
// digits.
bool IsWellFormedIsrc(std::string_view code) {
  if (code.size() != kIsrcLength || !IsUpper(code[0]) || !IsUpper(code[1])) return false;
  for (size_t i = 2; i < 5; ++i) {
    if (!IsUpper(code[i]) && !IsDigit(code[i])) return false;
  }
  return AllDigits(code, 5, 7);
}

// Uses a mixed radix: base 26 for the two letters, base 36 for the next three characters, then
// times 10^7 plus the seven digits. For example, "AA00A0000001" gives 0, 0, then 10, so 10 *
// 10,000,000 + 1 = 100,000,001.
uint64_t IsrcNumber(std::string_view code) {
  uint64_t n = 0;
  for (size_t i = 0; i < 2; ++i) n = n * 26 + (code[i] - 'A');
  for (size_t i = 2; i < 5; ++i)
    n = n * 36 + (IsDigit(code[i]) ? code[i] - '0' : code[i] - 'A' + 10);
  return n * 10000000 + static_cast<uint64_t>(Digits(code, 5, 7));
}

std::string CsvLineToSong(std::vector<std::string>& fields, size_t fieldsRead, bool utf8,
                          SongRecord& song, DateOrder dateOrder) {
  // A wrong column count returns before `song` is touched.
  if (fieldsRead != kCsvImportColumns || fields.size() < kCsvImportColumns) {
    return "has " + std::to_string(fieldsRead) + " columns, not " +
           std::to_string(kCsvImportColumns);
  }
  // Zeroed before any column is checked, so a refused line still leaves its good columns stored in
  // `song`.
  std::memset(song.bytes, 0, sizeof song.bytes);
  // Every column that is wrong is named, so one look at the summary shows what to mend.
  std::string reasons;
  // Reasons are joined with "; " in header order.
  auto wrong = [&](const Column& c, const std::string& what) {
    if (!reasons.empty()) reasons += "; ";
    reasons += std::string(c.name) + ": " + what;
  };
  auto expected = [&](const Column& c, const char* form, std::string_view found) {
    wrong(c, std::string("expected ") + form + ", found " + Shown(found));
  };
  std::string converted;
  // Every column is visited even after one is wrong, so the summary names each wrong column.
  for (int i = 0; i < kCsvImportColumns; ++i) {
    const Column& c = kColumns[i];
    // A field that fails conversion is reported and skipped with `continue`, so it stays UTF-8 and
    // is never checked for its form.
    if (utf8) {
      switch (csv::Utf8ToCp1252(fields[i], converted)) {
        case csv::Cp1252Result::kOk: fields[i].swap(converted); break;
        case csv::Cp1252Result::kNoCp1252Byte:
          wrong(c, "has a character code page 1252 lacks");
          continue;
        case csv::Cp1252Result::kBadUtf8: wrong(c, "is not UTF-8 text"); continue;
      }
    }
    // Only spaces are trimmed, and only after conversion, so spaces written as UTF-8 bytes are
    // trimmed as well.
    const std::string_view value = Trimmed(fields[i]);
    switch (c.kind) {
      case Kind::kIsrc:
        // A blank ISRC is stored like a well-formed one. The run later treats a record whose code
        // starts with a space as a song without a code.
        if (!value.empty() && !IsWellFormedIsrc(value)) {
          expected(c, "a code like USABC0512345", value);
        } else {
          StoreFixed(song, c.field, value);
        }
        break;
      case Kind::kFixed:
      case Kind::kText: {
        // Fixed text fills its field; zero-terminated text keeps one byte for its end.
        // Characters are code page 1252 bytes here, one each.
        const size_t room = c.kind == Kind::kFixed ? c.field.size : c.field.size - 1;
        // A value the reader cut at kCsvFieldLimit has an unknown true length, so it is reported
        // as "more than" the limit minus one.
        if (value.size() > room) {
          // The reader keeps the first kCsvFieldLimit characters of a field.
          const std::string found = value.size() >= csv::kCsvFieldLimit
                                        ? "more than " + GroupThousands(csv::kCsvFieldLimit - 1)
                                        : std::to_string(value.size());
          wrong(c, "expected at most " + std::to_string(room) + " characters, found " + found);
        } else if (c.kind == Kind::kFixed) {
          StoreFixed(song, c.field, value);
        } else {
          StoreText(song, c.field, value);
        }
        break;
      }
      case Kind::kLength: {
        int32_t seconds = 0;
        // ImportLength yields seconds. kLocalAmPm means the length was written as a clock time
        // with a marker other than AM or PM.
        switch (ImportLength(value, seconds)) {
          case ValueRead::kOk: SetInt32(song, c.field, seconds); break;
          case ValueRead::kNotTheForm: expected(c, "a length like 00:03:45", value); break;
          case ValueRead::kOutOfRange:
            expected(c, "a length from 00:00:00 to 23:59:59", value);
            break;
          case ValueRead::kLocalAmPm:
            wrong(c, "only AM or PM is understood after a clock time, found " + Shown(value));
            break;
        }
        break;
      }
      case Kind::kReleaseDate:
      case Kind::kDate: {
        const bool release = c.kind == Kind::kReleaseDate;
        // Only the exact text "Unreleased", after trimming, counts. The released flag and the day
        // number stay zero from the memset.
        if (release && value == "Unreleased") break;  // released stays clear, the day number 0
        const std::string orUnreleased = release ? " or Unreleased" : "";
        int32_t day = 0;
        switch (ImportDate(value, dateOrder, day)) {
          case ValueRead::kOk:
            if (release) SetReleased(song, true);
            SetInt32(song, c.field, day);
            break;
          case ValueRead::kOutOfRange:
            expected(c,
                     ("a date from " + std::string(kFirstImportDate) + " to " + kLastImportDate +
                      orUnreleased)
                         .c_str(),
                     value);
            break;
          // Every other result, including a bad form, is reported with the example form.
          default: expected(c, ("a date like 12-31-2003" + orUnreleased).c_str(), value); break;
        }
        break;
      }
      case Kind::kYesNo:
        // "YES" sets the flag and "NO" leaves it clear. Anything else, blank included, is refused.
        if (EqualsNoCase(value, "YES")) {
          SetIsrcAutoGenerated(song, true);
        } else if (!EqualsNoCase(value, "NO")) {
          expected(c, "YES or NO", value);
        }
        break;
    }
  }
  // An empty text means every column was good.
  return reasons;
}

}  // namespace app

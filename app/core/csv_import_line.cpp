// One line of a CSV import turned into a song, or the reason it is refused (see
// csv_import_line.h).
#include "app/core/csv_import_line.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "csv/charset.h"
#include "app/core/csv_export_line.h"
#include "app/core/date_texts.h"
#include "app/core/number_format.h"
#include "csv/csv_record.h"
#include "utils/date_time.h"

namespace app {

namespace {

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

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
  }
  return true;
}

bool IsCalendarDay(int month, int day, int year) {
  if (month < 1 || month > 12 || day < 1) return false;
  static constexpr int kLength[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= (month == 2 && !leap ? 28 : kLength[month - 1]);
}

// Splits `s` at `separator` into numbers of digits only, each part `minDigits`..`maxDigits`
// long; false when `s` is not so made.
bool NumberParts(std::string_view s, char separator, std::initializer_list<size_t> minDigits,
                 std::initializer_list<size_t> maxDigits, int* parts) {
  auto lo = minDigits.begin(), hi = maxDigits.begin();
  for (size_t i = 0; i < minDigits.size(); ++i, ++lo, ++hi) {
    const size_t end = i + 1 < minDigits.size() ? s.find(separator) : s.size();
    if (end == std::string_view::npos || end < *lo || end > *hi || !AllDigits(s, 0, end)) {
      return false;
    }
    parts[i] = Digits(s, 0, end);
    s.remove_prefix(std::min(s.size(), end + 1));
  }
  return true;
}

// The date text (MM-DD-YYYY) of a date as the export writes it (MM-DD-YYYY), as spreadsheets
// write it (M/D/YYYY or M/D/YY, month first, a two-digit year widened as everywhere in the
// program) or in ISO 8601 (YYYY-MM-DD); empty when `s` is none of them or no calendar day.
std::string DateText(std::string_view s) {
  int p[3] = {};
  int month, day, year;
  if (NumberParts(s, '-', {2, 2, 4}, {2, 2, 4}, p)) {
    month = p[0], day = p[1], year = p[2];
  } else if (NumberParts(s, '-', {4, 2, 2}, {4, 2, 2}, p)) {
    year = p[0], month = p[1], day = p[2];
  } else if (NumberParts(s, '/', {1, 1, 2}, {2, 2, 4}, p) && s.size() - s.rfind('/') != 4) {
    month = p[0], day = p[1], year = utils::WidenYear(p[2]);
  } else {
    return std::string();
  }
  if (!IsCalendarDay(month, day, year)) return std::string();
  auto two = [](int n) { return std::string(1, char('0' + n / 10)) + char('0' + n % 10); };
  return two(month) + "-" + two(day) + "-" + std::to_string(year);
}

// The seconds of a length: hh:mm:ss with hours of one to six digits, or a clock time
// h:mm:ss AM/PM as spreadsheets write a length they took for a time of day (12 AM is hour
// 0); -1 when `s` is neither.
int64_t LengthSeconds(std::string_view s) {
  int hourShift = -1;  // -1: no AM/PM
  if (s.size() > 2) {
    const std::string_view tail = s.substr(s.size() - 2);
    if (EqualsNoCase(tail, "AM") || EqualsNoCase(tail, "PM")) {
      hourShift = EqualsNoCase(tail, "PM") ? 12 : 0;
      s.remove_suffix(2);
      if (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    }
  }
  int p[3] = {};
  if (!NumberParts(s, ':', {1, 2, 2}, {6, 2, 2}, p) || p[1] > 59 || p[2] > 59) return -1;
  int64_t hours = p[0];
  if (hourShift >= 0) {
    if (hours < 1 || hours > 12) return -1;
    hours = hours % 12 + hourShift;
  }
  const int64_t total = hours * 3600 + p[1] * 60 + p[2];
  return total > INT32_MAX ? -1 : total;
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}


// The value as a reason shows it: cut so that one odd field cannot flood the summary.
std::string Shown(std::string_view value) {
  constexpr size_t kShownChars = 24;
  return value.size() <= kShownChars ? std::string(value)
                                     : std::string(value.substr(0, kShownChars)) + "...";
}

}  // namespace

bool IsCsvExportHeader(const std::vector<std::string>& fields, size_t fieldsRead) {
  if (fieldsRead != kCsvImportColumns || fields.size() < kCsvImportColumns) return false;
  for (int i = 0; i < kCsvImportColumns; ++i) {
    if (Trimmed(fields[i]) != kColumns[i].name) return false;
  }
  return true;
}

bool IsWellFormedIsrc(std::string_view code) {
  if (code.size() != kIsrcLength || !IsUpper(code[0]) || !IsUpper(code[1])) return false;
  for (size_t i = 2; i < 5; ++i) {
    if (!IsUpper(code[i]) && !IsDigit(code[i])) return false;
  }
  return AllDigits(code, 5, 7);
}

uint64_t IsrcNumber(std::string_view code) {
  uint64_t n = 0;
  for (size_t i = 0; i < 2; ++i) n = n * 26 + (code[i] - 'A');
  for (size_t i = 2; i < 5; ++i)
    n = n * 36 + (IsDigit(code[i]) ? code[i] - '0' : code[i] - 'A' + 10);
  return n * 10000000 + static_cast<uint64_t>(Digits(code, 5, 7));
}

std::string CsvLineToSong(std::vector<std::string>& fields, size_t fieldsRead, bool utf8,
                          SongRecord& song) {
  if (fieldsRead != kCsvImportColumns || fields.size() < kCsvImportColumns) {
    return "has " + std::to_string(fieldsRead) + " columns, not " +
           std::to_string(kCsvImportColumns);
  }
  std::memset(song.bytes, 0, sizeof song.bytes);
  // Every column that is wrong is named, so one look at the summary shows what to mend.
  std::string reasons;
  auto wrong = [&](const Column& c, const std::string& what) {
    if (!reasons.empty()) reasons += "; ";
    reasons += std::string(c.name) + ": " + what;
  };
  auto expected = [&](const Column& c, const char* form, std::string_view found) {
    wrong(c, std::string("expected ") + form + ", found " + Shown(found));
  };
  std::string converted;
  for (int i = 0; i < kCsvImportColumns; ++i) {
    const Column& c = kColumns[i];
    if (utf8) {
      switch (csv::Utf8ToCp1252(fields[i], converted)) {
        case csv::Cp1252Result::kOk: fields[i].swap(converted); break;
        case csv::Cp1252Result::kNoCp1252Byte:
          wrong(c, "has a character code page 1252 lacks");
          continue;
        case csv::Cp1252Result::kBadUtf8: wrong(c, "is not UTF-8 text"); continue;
      }
    }
    const std::string_view value = Trimmed(fields[i]);
    switch (c.kind) {
      case Kind::kIsrc:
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
      case Kind::kLength:
        if (const int64_t seconds = LengthSeconds(value); seconds < 0) {
          expected(c, "a length like 00:03:45", value);
        } else {
          SetInt32(song, c.field, static_cast<int32_t>(seconds));
        }
        break;
      case Kind::kReleaseDate:
      case Kind::kDate: {
        const bool release = c.kind == Kind::kReleaseDate;
        if (release && value == "Unreleased") break;  // released stays clear, the day number 0
        if (const std::string date = DateText(value); date.empty()) {
          expected(c, release ? "a date like 12-31-2003 or Unreleased" : "a date like 12-31-2003",
                   value);
        } else {
          if (release) SetReleased(song, true);
          SetInt32(song, c.field, DateToDays(date));
        }
        break;
      }
      case Kind::kYesNo:
        if (EqualsNoCase(value, "YES")) {
          SetIsrcAutoGenerated(song, true);
        } else if (!EqualsNoCase(value, "NO")) {
          expected(c, "YES or NO", value);
        }
        break;
    }
  }
  return reasons;
}

}  // namespace app

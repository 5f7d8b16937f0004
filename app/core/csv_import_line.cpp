// One line of a CSV import turned into a song, or the reason it is refused (see
// csv_import_line.h).
#include "app/core/csv_import_line.h"

#include <cstring>

#include "app/core/cp1252.h"
#include "app/core/csv_export_line.h"
#include "app/core/date_texts.h"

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

// MM-DD-YYYY naming a day of the calendar.
bool IsDateText(std::string_view s) {
  if (s.size() != 10 || s[2] != '-' || s[5] != '-') return false;
  if (!AllDigits(s, 0, 2) || !AllDigits(s, 3, 2) || !AllDigits(s, 6, 4)) return false;
  const int month = Digits(s, 0, 2), day = Digits(s, 3, 2), year = Digits(s, 6, 4);
  if (month < 1 || month > 12 || day < 1) return false;
  static constexpr int kLength[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= (month == 2 && !leap ? 28 : kLength[month - 1]);
}

// hh:mm:ss (hours of one to six digits, minutes and seconds below 60) as seconds; -1 when not.
int64_t LengthSeconds(std::string_view s) {
  const size_t colon = s.find(':');
  if (colon == std::string_view::npos || colon == 0 || colon > 6) return -1;
  if (s.size() != colon + 6 || s[colon + 3] != ':') return -1;
  if (!AllDigits(s, 0, colon) || !AllDigits(s, colon + 1, 2) || !AllDigits(s, colon + 4, 2))
    return -1;
  const int minutes = Digits(s, colon + 1, 2), seconds = Digits(s, colon + 4, 2);
  if (minutes > 59 || seconds > 59) return -1;
  const int64_t total = int64_t{Digits(s, 0, colon)} * 3600 + minutes * 60 + seconds;
  return total > INT32_MAX ? -1 : total;
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
  }
  return true;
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
  std::string converted;
  for (int i = 0; i < kCsvImportColumns; ++i) {
    const Column& c = kColumns[i];
    if (utf8) {
      switch (Utf8ToCp1252(fields[i], converted)) {
        case Cp1252Result::kOk: fields[i].swap(converted); break;
        case Cp1252Result::kNoCp1252Byte:
          return std::string(c.name) + " has a character code page 1252 lacks";
        case Cp1252Result::kBadUtf8: return std::string(c.name) + " is not UTF-8 text";
      }
    }
    const std::string_view value = Trimmed(fields[i]);
    switch (c.kind) {
      case Kind::kIsrc:
        if (!value.empty() && !IsWellFormedIsrc(value)) {
          return "ISRC is malformed (" + Shown(value) + ")";
        }
        StoreFixed(song, c.field, value);
        break;
      case Kind::kFixed:
      case Kind::kText: {
        // Fixed text fills its field; zero-terminated text keeps one byte for its end.
        const size_t room = c.kind == Kind::kFixed ? c.field.size : c.field.size - 1;
        if (value.size() > room) {
          return std::string(c.name) + " is longer than " + std::to_string(room) + " characters";
        }
        if (c.kind == Kind::kFixed) {
          StoreFixed(song, c.field, value);
        } else {
          StoreText(song, c.field, value);
        }
        break;
      }
      case Kind::kLength: {
        const int64_t seconds = LengthSeconds(value);
        if (seconds < 0) return "Song Length is not hh:mm:ss (" + Shown(value) + ")";
        SetInt32(song, c.field, static_cast<int32_t>(seconds));
        break;
      }
      case Kind::kReleaseDate:
        if (value == "Unreleased") break;  // released stays clear, the day number 0
        SetReleased(song, true);
        [[fallthrough]];
      case Kind::kDate:
        if (!IsDateText(value)) {
          return std::string(c.name) + " is not a date (" + Shown(value) + ")";
        }
        SetInt32(song, c.field, DateToDays(value));
        break;
      case Kind::kYesNo:
        if (EqualsNoCase(value, "YES")) {
          SetIsrcAutoGenerated(song, true);
        } else if (!EqualsNoCase(value, "NO")) {
          return std::string(c.name) + " is neither YES nor NO (" + Shown(value) + ")";
        }
        break;
    }
  }
  return std::string();
}

}  // namespace app

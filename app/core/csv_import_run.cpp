// The CSV import's reader and its two passes (see csv_import_run.h).
#include "app/core/csv_import_run.h"

#include <algorithm>
#include <unordered_map>

#include "app/core/csv_import_line.h"
#include "app/core/number_format.h"

namespace app {

namespace {

std::string_view IsrcOf(const SongRecord& song) {
  return std::string_view(reinterpret_cast<const char*>(song.bytes + field::isrc.offset),
                          field::isrc.size);
}

// How the records of a file are laid out: the separator, and whether a first column without a
// name comes before the export's columns.
struct Layout {
  char separator = ',';
  bool skipFirst = false;
};

// One pass over the file in the character set and layout the checking pass found: the stream,
// the record just read with its row, and how the pass ended.
struct Pass {
  Pass(const CsvImportIo& io, csv::Charset charset, Layout layout)
      : skipFirst(layout.skipFirst),
        stream(Reader(io, charset), csv::kCsvChunk, layout.separator) {
    if (csv::ReadsAsUtf8(charset)) stream.ReadAsUtf8();  // field limits count characters
  }

  // UTF-16 is read as the UTF-8 it holds; every other file as its bytes. Percent follows the
  // bytes taken from the file itself.
  csv::CsvReadFn Reader(const CsvImportIo& io, csv::Charset charset) {
    csv::CsvReadFn counted = [this, read = io.read](bool fromStart, char* buffer, size_t capacity,
                                                    size_t& got) {
      const bool ok = read(fromStart, buffer, capacity, got);
      if (ok) fileBytes += static_cast<int64_t>(got);
      return ok;
    };
    utf16 = charset == csv::Charset::kUtf16Le || charset == csv::Charset::kUtf16Be;
    return utf16 ? csv::Utf16AsUtf8(std::move(counted), charset == csv::Charset::kUtf16Be)
                 : counted;
  }

  // Reads the header line: false when the file does not start with the export's header in
  // this layout, or cannot be read (`end` tells which).
  bool Open() {
    if (Next() && !zero && IsCsvExportHeader(fields, read) &&
        (!skipFirst || IsUnnamed(FirstColumn()))) {
      return true;
    }
    if (end == CsvImportEnd::kDone) end = CsvImportEnd::kNotExportFile;
    return false;
  }

  // The next record: false at the end of the file (`end` stays kDone) or when reading failed.
  // A skipped first column moves to the end of `fields`, past the export's columns.
  bool Next() {
    switch (stream.Read(fields, read, line, zero)) {
      case csv::CsvRecordStream::Next::kRecord:
        ++row;
        blank = !zero && read == 1 && fields[0].empty();
        if (skipFirst) {
          std::rotate(fields.begin(), fields.begin() + 1, fields.end());
          if (read > 0) --read;
        }
        return true;
      case csv::CsvRecordStream::Next::kEnd: return false;
      case csv::CsvRecordStream::Next::kReadFailed: end = CsvImportEnd::kReadFailed; return false;
      case csv::CsvRecordStream::Next::kTooLong: end = CsvImportEnd::kTooLong; return false;
    }
    return false;
  }

  const std::string& FirstColumn() const { return fields.back(); }

  // A column some tools write first without a name: a table's row numbers ("" or, once read
  // back by the same tool, "Unnamed: 0").
  static bool IsUnnamed(std::string_view name) {
    constexpr std::string_view kUnnamed = "Unnamed: ";
    if (name.empty()) return true;
    if (name.substr(0, kUnnamed.size()) != kUnnamed || name.size() == kUnnamed.size()) return false;
    return std::all_of(name.begin() + kUnnamed.size(), name.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
  }

  int Percent(const CsvImportIo& io) const {
    if (io.fileSize <= 0) return 100;
    const int64_t done = utf16 ? fileBytes : stream.Consumed();
    return static_cast<int>(std::min<int64_t>(100, 100 * done / io.fileSize));
  }

  int64_t fileBytes = 0;
  bool utf16 = false;
  bool skipFirst = false;
  csv::CsvRecordStream stream;
  // The export's columns, and one more: a skipped first column, or a 21st that refuses a line.
  std::vector<std::string> fields = std::vector<std::string>(kCsvImportColumns + 1);
  size_t read = 0;
  int64_t line = 0, row = 0;
  bool zero = false, blank = false;
  CsvImportEnd end = CsvImportEnd::kDone;
};

// The layout whose header is the export's: the separator the header line uses (comma,
// semicolon or tab), with or without an unnamed first column. False with `end` set when none
// fits or the file cannot be read.
bool FindLayout(const CsvImportIo& io, csv::Charset charset, Layout& layout, CsvImportEnd& end,
                std::string& firstColumnName) {
  for (const char separator : {',', ';', '\t'}) {
    for (const bool skipFirst : {false, true}) {
      Pass pass(io, charset, {separator, skipFirst});
      if (pass.Open()) {
        layout = {separator, skipFirst};
        if (skipFirst) firstColumnName = pass.FirstColumn();
        return true;
      }
      if (pass.end != CsvImportEnd::kNotExportFile) {
        end = pass.end;
        return false;
      }
    }
  }
  end = CsvImportEnd::kNotExportFile;
  return false;
}

// True when the checking pass took `code` as the code of the good line on `row`.
bool CodeFromRow(const CsvImportCheck& check, std::string_view code, int64_t row) {
  const auto found = check.goodCodes.find(IsrcNumber(code));
  return found != check.goodCodes.end() && found->second == row;
}

std::string Plural(int64_t n, const char* one, const char* many) {
  return GroupThousands(n) + " " + (n == 1 ? one : many);
}

}  // namespace

CsvImportCheck CheckCsvImport(const CsvImportIo& io) {
  CsvImportCheck check;
  if (!csv::DetectCharset(io.read, check.charset)) {
    check.end = CsvImportEnd::kReadFailed;
    return check;
  }
  Layout layout;
  if (!FindLayout(io, check.charset, layout, check.end, check.firstColumnName)) return check;
  check.separator = layout.separator;
  check.skipFirstColumn = layout.skipFirst;
  Pass pass(io, check.charset, layout);
  if (!pass.Open()) {
    check.end = pass.end;
    return check;
  }
  DateOrderFinder dates;

  std::unordered_map<uint64_t, int64_t>& codes = check.goodCodes;
  SongRecord song;
  auto refuse = [&](std::string reason) {
    ++check.refused;
    if (check.shown.size() < kShownRefusals) {
      check.shown.push_back({pass.row, pass.line, std::move(reason)});
    }
  };
  while (pass.Next()) {
    if (!pass.zero && pass.read == kCsvImportColumns) {
      for (int c = column::kCreateDate; c <= column::kLastEditDate; ++c) {
        dates.See(pass.fields[c], pass.row);
      }
      if (dates.Contradicted()) {
        check.end = CsvImportEnd::kDatesDisagree;
        check.dateDisagreement = dates.Contradiction();
        return check;
      }
    }
    if (pass.zero) {
      refuse("holds a zero byte");
    } else if (pass.blank) {
      ++check.blank;  // an empty line carries no song; spreadsheets leave them at the end
    } else if (std::string reason = CsvLineToSong(pass.fields, pass.read,
                                                  csv::ReadsAsUtf8(check.charset), song,
                                                  dates.Shown());
               !reason.empty()) {
      refuse(std::move(reason));
    } else if (const std::string_view code = IsrcOf(song); code[0] == ' ') {
      ++check.songs;  // no code yet
    } else if (auto seen = codes.find(IsrcNumber(code)); seen != codes.end()) {
      refuse("ISRC " + std::string(code) + " is also on row " + GroupThousands(seen->second));
    } else if (const int32_t status = io.findCode(code); status == 0) {
      refuse("ISRC " + std::string(code) + " is already in the song file");
    } else if (status != 4 && status != 9) {
      check.end = CsvImportEnd::kLookupFailed;
      check.status = status;
      return check;
    } else {
      codes.emplace(IsrcNumber(code), pass.row);
      ++check.songs;
    }
    if (io.progress) io.progress(pass.Percent(io));
    if (io.aborted && io.aborted()) {
      check.end = CsvImportEnd::kAborted;
      return check;
    }
  }
  check.end = pass.end;
  check.fileHash = pass.stream.Hash();
  check.datesHaveOrder = dates.Matters();
  check.dateOrder = dates.Final();
  check.dateExamples = dates.Examples();
  return check;
}

std::string CsvImportSummary(const CsvImportCheck& check) {
  std::string text = Plural(check.songs, "song", "songs") + " to add, " +
                     Plural(check.refused, "line", "lines") + " refused";
  const char* separators = check.separator == ';'    ? "semicolons"
                           : check.separator == '\t' ? "tabs"
                                                     : "commas";
  text += "\r\nRead as " + std::string(csv::CharsetName(check.charset)) +
          ", fields separated by " + separators + ".";
  if (check.datesHaveOrder && check.dateOrder != DateOrder::kUndecided) {
    text += "\r\nDates read as " + std::string(DateOrderName(check.dateOrder)) + ".";
  }
  if (check.skipFirstColumn) {
    text += check.firstColumnName.empty()
                ? "\r\nThe first column, which has no name, was skipped."
                : "\r\nThe first column, \"" + check.firstColumnName + "\", was skipped.";
  }
  if (!check.shown.empty()) text += "\r\n";
  for (const RefusedLine& r : check.shown) {
    text += "\r\nRow " + GroupThousands(r.row);
    if (r.line != r.row) text += " (line " + GroupThousands(r.line) + ")";
    text += ": " + r.reason;
  }
  const int64_t more = check.refused - static_cast<int64_t>(check.shown.size());
  if (more > 0) text += "\r\n... and " + GroupThousands(more) + " more";
  return text;
}

std::string DateOrderQuestion(const CsvImportCheck& check) {
  std::string examples;
  for (const std::string& date : check.dateExamples) {
    examples += (examples.empty() ? "" : ", ") + date;
  }
  return "Every date of the file reads with the day or the month first:\r" + examples +
         "\r\rIs the day first?\r\rYes: day/month/year\rNo: month/day/year";
}

CsvImportWrite WriteCsvImport(const CsvImportIo& io, const CsvImportCheck& check) {
  CsvImportWrite result;
  if ((result.status = io.beginBatch()) != 0) {
    result.end = CsvImportEnd::kWriteFailed;
    return result;
  }
  auto fail = [&](CsvImportEnd end, int32_t status = 0) {
    io.abortBatch();
    result.end = end;
    result.status = status;
    result.written = 0;
    return result;
  };

  Pass pass(io, check.charset, {check.separator, check.skipFirstColumn});
  if (!pass.Open()) {
    return fail(pass.end == CsvImportEnd::kNotExportFile ? CsvImportEnd::kFileChanged : pass.end);
  }
  int64_t refused = 0;
  SongRecord song;
  while (pass.Next()) {
    if (pass.blank) {
      // skipped in both passes
    } else if (pass.zero || !CsvLineToSong(pass.fields, pass.read,
                                           csv::ReadsAsUtf8(check.charset), song, check.dateOrder)
                                 .empty()) {
      ++refused;
    } else if (const std::string_view code = IsrcOf(song);
               code[0] != ' ' && !CodeFromRow(check, code, pass.row)) {
      ++refused;  // its code was in the song file or on an earlier line
    } else if (result.written == check.songs) {
      return fail(CsvImportEnd::kFileChanged);
    } else if (const int32_t status = io.insert(song); status != 0) {
      return fail(CsvImportEnd::kWriteFailed, status);
    } else {
      ++result.written;
    }
    if (io.progress) io.progress(pass.Percent(io));
    if (io.aborted && io.aborted()) return fail(CsvImportEnd::kAborted);
  }
  if (pass.end != CsvImportEnd::kDone) return fail(pass.end);
  if (result.written != check.songs || refused != check.refused ||
      pass.stream.Hash() != check.fileHash) {
    return fail(CsvImportEnd::kFileChanged);
  }
  if (const int32_t status = io.commitBatch(); status != 0) {
    return fail(CsvImportEnd::kWriteFailed, status);
  }
  return result;
}

}  // namespace app

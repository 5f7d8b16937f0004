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

// One pass over the file in the character set the checking pass found: the stream, the
// record just read with its row, and how the pass ended.
struct Pass {
  Pass(const CsvImportIo& io, csv::Charset charset) : stream(Reader(io, charset)) {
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

  // Reads the header line: false when the file does not start with the export's header, or
  // cannot be read (`end` tells which).
  bool Open() {
    if (Next() && !zero && IsCsvExportHeader(fields, read)) return true;
    if (end == CsvImportEnd::kDone) end = CsvImportEnd::kNotExportFile;
    return false;
  }

  // The next record: false at the end of the file (`end` stays kDone) or when reading failed.
  bool Next() {
    switch (stream.Read(fields, read, line, zero)) {
      case csv::CsvRecordStream::Next::kRecord: ++row; return true;
      case csv::CsvRecordStream::Next::kEnd: return false;
      case csv::CsvRecordStream::Next::kReadFailed: end = CsvImportEnd::kReadFailed; return false;
      case csv::CsvRecordStream::Next::kTooLong: end = CsvImportEnd::kTooLong; return false;
    }
    return false;
  }

  bool Blank() const { return !zero && read == 1 && fields[0].empty(); }

  int Percent(const CsvImportIo& io) const {
    if (io.fileSize <= 0) return 100;
    const int64_t done = utf16 ? fileBytes : stream.Consumed();
    return static_cast<int>(std::min<int64_t>(100, 100 * done / io.fileSize));
  }

  int64_t fileBytes = 0;
  bool utf16 = false;
  csv::CsvRecordStream stream;
  std::vector<std::string> fields = std::vector<std::string>(kCsvImportColumns);
  size_t read = 0;
  int64_t line = 0, row = 0;
  bool zero = false;
  CsvImportEnd end = CsvImportEnd::kDone;
};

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
  Pass pass(io, check.charset);
  if (!pass.Open()) {
    check.end = pass.end;
    return check;
  }

  std::unordered_map<uint64_t, int64_t>& codes = check.goodCodes;
  SongRecord song;
  auto refuse = [&](std::string reason) {
    ++check.refused;
    if (check.shown.size() < kShownRefusals) {
      check.shown.push_back({pass.row, pass.line, std::move(reason)});
    }
  };
  while (pass.Next()) {
    if (pass.zero) {
      refuse("holds a zero byte");
    } else if (pass.Blank()) {
      ++check.blank;  // an empty line carries no song; spreadsheets leave them at the end
    } else if (std::string reason = CsvLineToSong(pass.fields, pass.read, csv::ReadsAsUtf8(check.charset), song);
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
  return check;
}

std::string CsvImportSummary(const CsvImportCheck& check) {
  std::string text = Plural(check.songs, "song", "songs") + " to add, " +
                     Plural(check.refused, "line", "lines") + " refused";
  text += "\r\nRead as " + std::string(csv::CharsetName(check.charset)) + ".";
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

  Pass pass(io, check.charset);
  if (!pass.Open()) {
    return fail(pass.end == CsvImportEnd::kNotExportFile ? CsvImportEnd::kFileChanged : pass.end);
  }
  int64_t refused = 0;
  SongRecord song;
  while (pass.Next()) {
    if (pass.Blank()) {
      // skipped in both passes
    } else if (pass.zero ||
               !CsvLineToSong(pass.fields, pass.read, csv::ReadsAsUtf8(check.charset), song).empty()) {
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

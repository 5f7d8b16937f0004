// The CSV import's reader and its two passes (see csv_import_run.h).
#include "app/core/csv_import_run.h"

#include <algorithm>
#include <unordered_map>

#include "app/core/csv_import_line.h"
#include "app/core/number_format.h"

namespace app {

namespace {

int Percent(const CsvImportIo& io, int64_t consumed) {
  if (io.fileSize <= 0) return 100;
  return static_cast<int>(std::min<int64_t>(100, 100 * consumed / io.fileSize));
}

std::string_view IsrcOf(const SongRecord& song) {
  return std::string_view(reinterpret_cast<const char*>(song.bytes + field::isrc.offset),
                          field::isrc.size);
}

// One pass over the file: the stream, the record just read and how the pass ended.
struct Pass {
  explicit Pass(const CsvImportIo& io) : stream(io.read) {}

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
      case csv::CsvRecordStream::Next::kRecord: return true;
      case csv::CsvRecordStream::Next::kEnd: return false;
      case csv::CsvRecordStream::Next::kReadFailed: end = CsvImportEnd::kReadFailed; return false;
      case csv::CsvRecordStream::Next::kTooLong: end = CsvImportEnd::kTooLong; return false;
    }
    return false;
  }

  bool Blank() const { return !zero && read == 1 && fields[0].empty(); }

  csv::CsvRecordStream stream;
  std::vector<std::string> fields = std::vector<std::string>(kCsvImportColumns);
  size_t read = 0;
  int64_t line = 0;
  bool zero = false;
  CsvImportEnd end = CsvImportEnd::kDone;
};

// True when the checking pass took `code` as a good line's code on `line`.
bool CodeFromLine(const CsvImportCheck& check, std::string_view code, int64_t line) {
  const auto found = check.goodCodes.find(IsrcNumber(code));
  return found != check.goodCodes.end() && found->second == line;
}

std::string Plural(int64_t n, const char* one, const char* many) {
  return GroupThousands(n) + " " + (n == 1 ? one : many);
}

}  // namespace

CsvImportCheck CheckCsvImport(const CsvImportIo& io) {
  CsvImportCheck check;
  Pass pass(io);
  if (!pass.Open()) {
    check.end = pass.end;
    return check;
  }

  std::unordered_map<uint64_t, int64_t>& codes = check.goodCodes;
  SongRecord song;
  auto refuse = [&](std::string reason) {
    ++check.refused;
    if (check.shown.size() < kShownRefusals) check.shown.push_back({pass.line, std::move(reason)});
  };
  while (pass.Next()) {
    if (pass.zero) {
      refuse("holds a zero byte");
    } else if (pass.Blank()) {
      ++check.blank;  // an empty line carries no song; spreadsheets leave them at the end
    } else if (std::string reason = CsvLineToSong(pass.fields, pass.read, pass.stream.Utf8(), song);
               !reason.empty()) {
      refuse(std::move(reason));
    } else if (const std::string_view code = IsrcOf(song); code[0] == ' ') {
      ++check.songs;  // no code yet
    } else if (auto seen = codes.find(IsrcNumber(code)); seen != codes.end()) {
      refuse("ISRC " + std::string(code) + " is also on line " + std::to_string(seen->second));
    } else if (const int32_t status = io.findCode(code); status == 0) {
      refuse("ISRC " + std::string(code) + " is already in the song file");
    } else if (status != 4 && status != 9) {
      check.end = CsvImportEnd::kLookupFailed;
      check.status = status;
      return check;
    } else {
      codes.emplace(IsrcNumber(code), pass.line);
      ++check.songs;
    }
    if (io.progress) io.progress(Percent(io, pass.stream.Consumed()));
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
  if (!check.shown.empty()) text += "\r\n";
  for (const RefusedLine& r : check.shown) {
    text += "\r\nLine " + GroupThousands(r.line) + ": " + r.reason;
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

  Pass pass(io);
  if (!pass.Open()) {
    return fail(pass.end == CsvImportEnd::kNotExportFile ? CsvImportEnd::kFileChanged : pass.end);
  }
  int64_t refused = 0;
  SongRecord song;
  while (pass.Next()) {
    if (pass.Blank()) {
      // skipped in both passes
    } else if (pass.zero ||
               !CsvLineToSong(pass.fields, pass.read, pass.stream.Utf8(), song).empty()) {
      ++refused;
    } else if (const std::string_view code = IsrcOf(song);
               code[0] != ' ' && !CodeFromLine(check, code, pass.line)) {
      ++refused;  // its code was in the song file or on an earlier line
    } else if (result.written == check.songs) {
      return fail(CsvImportEnd::kFileChanged);
    } else if (const int32_t status = io.insert(song); status != 0) {
      return fail(CsvImportEnd::kWriteFailed, status);
    } else {
      ++result.written;
    }
    if (io.progress) io.progress(Percent(io, pass.stream.Consumed()));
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

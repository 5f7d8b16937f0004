// The lines of the CSV export: the fixed header and one line per song, 20 quoted fields in the
// header's order, each field's text cleaned (spaces and zero bytes trimmed from both ends, then
// every double quote dropped). Pure bytes in code page 1252; dates and times go through the
// same date arithmetic UTILS exports.
#pragma once

#include <string>
#include <string_view>

#include "app/core/song_record.h"

namespace app {

// The header line, without its CR LF.
inline constexpr std::string_view kCsvExportHeader =
    "ISRC,Artist,Album,Song Title,Prev ISRC,Producer,Engineer,Music,Lyrics,Publisher,Copyright,"
    "Studio,Distributor,Revision,Song Length,Create Date,Recording Date,Release Date,Last Edit "
    "Date,ISRC Auto Generated";

// What the Release Date column holds for a song that is not released: bare, comma included.
inline constexpr std::string_view kUnreleasedField = "Unreleased,";

// "   YES   " for a set flag, "   NO    " for a clear one.
std::string_view FlagText(bool flag);

// `text` with every leading and trailing space or zero byte removed, then every double quote.
std::string CleanCsvText(std::string_view text);

// Appends the line of `song`, CR LF included, to `out`.
void AppendCsvExportLine(const SongRecord& song, std::string& out);

}  // namespace app

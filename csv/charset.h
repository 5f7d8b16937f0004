// The character sets a CSV file comes in and the conversions between them and code page 1252,
// the 8-bit code page every text of the song file is kept in. A file with a byte-order mark is
// what its mark says (UTF-8, UTF-16 of either byte order); a file without one is UTF-8 when it
// is valid UTF-8 and holds a byte above 127, else Windows-1252.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "csv/csv_stream.h"

namespace csv {

enum class Charset { kWindows1252, kUtf8, kUtf8Bom, kUtf16Le, kUtf16Be };

// "Windows-1252", "UTF-8", "UTF-8 with byte-order mark", "UTF-16 (little-endian)", ...
const char* CharsetName(Charset charset);

// The byte-order mark a file of `charset` starts with (empty for none).
std::string_view ByteOrderMark(Charset charset);

// True for the charsets whose text is read as UTF-8 (UTF-16 is turned into UTF-8 first).
inline bool ReadsAsUtf8(Charset charset) { return charset != Charset::kWindows1252; }

// The charset of a file read whole through `read` (from its start, chunk by chunk, so a file
// of any size takes two chunks of memory). False when a read failed.
bool DetectCharset(const CsvReadFn& read, Charset& charset, size_t chunk = kCsvChunk);

// The charset of a text held whole.
Charset DetectCharset(std::string_view text);

// A reader that gives the UTF-8 text of the UTF-16 file `read` reads (after its byte-order
// mark, which it drops). A lone surrogate or an odd last byte becomes U+FFFD, which no code
// page 1252 field takes, so such a line is refused rather than changed.
CsvReadFn Utf16AsUtf8(CsvReadFn read, bool bigEndian);

// The whole `text` of a file in `charset` as UTF-8 (its mark dropped) or, for Windows-1252,
// as it stands; and back, the mark written again. A lone surrogate of a UTF-16 text is kept as
// the three bytes UTF-8 would give it (a sequence every UTF-8 reader refuses, shown as one
// '?') and written back as the same code unit, so a file saves as it came; any other refused
// sequence is written to UTF-16 as U+FFFD. An odd last byte is decoded as U+FFFD.
std::string DecodeText(std::string_view text, Charset charset);
std::string EncodeText(std::string_view text, Charset charset);

enum class Cp1252Result {
  kOk,
  kNoCp1252Byte,  // a character the code page has no byte for
  kBadUtf8,       // a byte sequence that is not UTF-8
};

// Replaces `out` with the code page 1252 bytes of the UTF-8 `text`. On failure `out` is
// unspecified.
Cp1252Result Utf8ToCp1252(std::string_view text, std::string& out);

// The code page 1252 text of UTF-8 `text` for showing it: a character the code page lacks, or
// a byte that is not UTF-8, shows as '?'.
std::string Utf8ShownAsCp1252(std::string_view text);

// The byte offset in UTF-8 `text` after its first `characters` characters as
// Utf8ShownAsCp1252 shows them (a refused sequence counting as one); the size of `text` when it
// has fewer.
size_t Utf8CharacterOffset(std::string_view text, size_t characters);

// The UTF-8 text of code page 1252 `text` (an unassigned byte becomes U+FFFD).
std::string Cp1252ToUtf8(std::string_view text);

}  // namespace csv

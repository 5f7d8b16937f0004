// Character sets of CSV files and code page 1252 (see charset.h).
#include "csv/charset.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "common/cp1252_chars.h"

namespace csv {

namespace {

// The byte of code point `cp`, or -1 when the code page has none. A C1 control U+0080..U+009F
// is what a tool leaves of a Windows-1252 byte it read as Latin-1, so it is taken as the
// Windows-1252 character of that byte (U+0080 the euro sign); the five unassigned bytes stay
// without a character.
int ByteOf(uint32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  if (cp < 0xA0 && vorlan::kCp1252HighControls[cp - 0x80] != 0) return static_cast<int>(cp);
  for (int i = 0; i < 32; ++i) {
    if (vorlan::kCp1252HighControls[i] != 0 && vorlan::kCp1252HighControls[i] == cp) {
      return 0x80 + i;
    }
  }
  return -1;
}

// Decodes the sequence at `i` and moves `i` past it. False for a sequence that is refused (a
// malformed, overlong or cut one, a surrogate, a code past U+10FFFF): `i` then moves past the
// whole refused sequence (its lead byte and the continuation bytes that follow it, at most as
// many as the lead announces), so that it stands for one character and what follows is read
// as it stands.
bool Decode(std::string_view s, size_t& i, uint32_t& cp) {
  const auto b0 = static_cast<uint8_t>(s[i++]);
  int extra;
  uint32_t min;
  if (b0 < 0x80) {
    cp = b0;
    return true;
  } else if ((b0 & 0xE0) == 0xC0) {
    extra = 1, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3, cp = b0 & 0x07, min = 0x10000;
  } else {
    return false;
  }
  for (int k = 0; k < extra; ++k, ++i) {
    if (i >= s.size() || (static_cast<uint8_t>(s[i]) & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (static_cast<uint8_t>(s[i]) & 0x3F);
  }
  return cp >= min && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
}

void AppendUtf8(uint32_t cp, std::string& out) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

constexpr uint32_t kReplacement = 0xFFFD;

// The surrogate code unit a refused three-byte sequence stands for (ED A0..BF 80..BF, how a
// lone surrogate of a UTF-16 file is kept in UTF-8 text), or 0 for any other sequence.
uint32_t KeptSurrogate(std::string_view sequence) {
  if (sequence.size() != 3 || static_cast<uint8_t>(sequence[0]) != 0xED) return 0;
  const auto b1 = static_cast<uint8_t>(sequence[1]), b2 = static_cast<uint8_t>(sequence[2]);
  if ((b1 & 0xE0) != 0xA0 || (b2 & 0xC0) != 0x80) return 0;
  return 0xD000 | (b1 & 0x3F) << 6 | (b2 & 0x3F);
}

// Turns UTF-16 code units into UTF-8, carrying a high surrogate and an odd byte from one
// piece of the file to the next. A lone surrogate becomes U+FFFD, or, when `keepLone`, the
// three bytes UTF-8 would give it (which no UTF-8 reader takes, so it shows as one refused
// sequence) so that the file can be written back as it was.
class Utf16Decoder {
 public:
  explicit Utf16Decoder(bool bigEndian, bool keepLone = false)
      : bigEndian_(bigEndian), keepLone_(keepLone) {}

  void Add(std::string_view bytes, std::string& out) {
    for (char c : bytes) {
      if (!haveByte_) {
        byte_ = static_cast<uint8_t>(c);
        haveByte_ = true;
        continue;
      }
      haveByte_ = false;
      const auto b = static_cast<uint8_t>(c);
      Unit(bigEndian_ ? (byte_ << 8 | b) : (b << 8 | byte_), out);
    }
  }

  void Finish(std::string& out) {
    if (high_) Lone(high_, out);
    if (haveByte_) AppendUtf8(kReplacement, out);
    high_ = 0;
    haveByte_ = false;
  }

 private:
  void Unit(uint32_t u, std::string& out) {
    if (high_) {
      if (u >= 0xDC00 && u <= 0xDFFF) {
        AppendUtf8(0x10000 + ((high_ - 0xD800) << 10) + (u - 0xDC00), out);
        high_ = 0;
        return;
      }
      Lone(high_, out);
      high_ = 0;
    }
    if (u >= 0xD800 && u <= 0xDBFF) {
      high_ = u;
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      Lone(u, out);
    } else {
      AppendUtf8(u, out);
    }
  }

  void Lone(uint32_t surrogate, std::string& out) const {
    AppendUtf8(keepLone_ ? surrogate : kReplacement, out);
  }

  bool bigEndian_, keepLone_;
  bool haveByte_ = false;
  uint8_t byte_ = 0;
  uint32_t high_ = 0;
};

// Follows a text piece by piece and tells whether it is valid UTF-8 and holds a byte above
// 127; a sequence cut at a piece's end is finished with the next piece.
class Utf8Scan {
 public:
  void Add(std::string_view bytes) {
    for (char c : bytes) {
      const auto b = static_cast<uint8_t>(c);
      if (b >= 0x80) high_ = true;
      if (!valid_) return;
      pending_.push_back(c);
      if (pending_.size() < Expected()) continue;
      size_t i = 0;
      uint32_t cp = 0;
      if (!Decode(pending_, i, cp)) valid_ = false;
      pending_.clear();
    }
  }
  bool Utf8() const { return valid_ && pending_.empty() && high_; }

 private:
  // The length of the sequence `pending_` starts (1 for a byte that cannot start one, so
  // that Decode refuses it at once).
  size_t Expected() const {
    const auto b0 = static_cast<uint8_t>(pending_[0]);
    if ((b0 & 0xE0) == 0xC0) return 2;
    if ((b0 & 0xF0) == 0xE0) return 3;
    if ((b0 & 0xF8) == 0xF0) return 4;
    return 1;
  }

  std::string pending_;
  bool valid_ = true, high_ = false;
};

Charset MarkedCharset(std::string_view start) {
  if (start.substr(0, 3) == "\xEF\xBB\xBF") return Charset::kUtf8Bom;
  if (start.substr(0, 2) == "\xFF\xFE") return Charset::kUtf16Le;
  if (start.substr(0, 2) == "\xFE\xFF") return Charset::kUtf16Be;
  return Charset::kWindows1252;
}

}  // namespace

const char* CharsetName(Charset charset) {
  switch (charset) {
    case Charset::kWindows1252: return "Windows-1252";
    case Charset::kUtf8: return "UTF-8";
    case Charset::kUtf8Bom: return "UTF-8 with byte-order mark";
    case Charset::kUtf16Le: return "UTF-16 (little-endian)";
    case Charset::kUtf16Be: return "UTF-16 (big-endian)";
  }
  return "";
}

std::string_view ByteOrderMark(Charset charset) {
  switch (charset) {
    case Charset::kUtf8Bom: return "\xEF\xBB\xBF";
    case Charset::kUtf16Le: return "\xFF\xFE";
    case Charset::kUtf16Be: return "\xFE\xFF";
    default: return "";
  }
}

bool DetectCharset(const CsvReadFn& read, Charset& charset, size_t chunk) {
  std::string buffer(chunk, '\0');
  std::string start;
  Utf8Scan scan;
  bool first = true;
  for (;;) {
    size_t got = 0;
    if (!read(first, buffer.data(), buffer.size(), got)) return false;
    first = false;
    if (got == 0) break;
    const std::string_view piece(buffer.data(), std::min(got, buffer.size()));
    if (start.size() < 3) {
      start += piece.substr(0, 3 - start.size());
      if (start.size() >= 3 && MarkedCharset(start) != Charset::kWindows1252) break;
    }
    scan.Add(piece);
  }
  charset = MarkedCharset(start);
  if (charset == Charset::kWindows1252 && scan.Utf8()) charset = Charset::kUtf8;
  return true;
}

Charset DetectCharset(std::string_view text) {
  const Charset marked = MarkedCharset(text.substr(0, 3));
  if (marked != Charset::kWindows1252) return marked;
  Utf8Scan scan;
  scan.Add(text);
  return scan.Utf8() ? Charset::kUtf8 : Charset::kWindows1252;
}

CsvReadFn Utf16AsUtf8(CsvReadFn read, bool bigEndian) {
  struct State {
    CsvReadFn read;
    bool bigEndian;
    Utf16Decoder decoder{false};
    std::string raw, pending;  // bytes read, UTF-8 not yet handed out
    size_t markLeft = 2;       // bytes of the byte-order mark still to drop
    bool started = false, eof = false;
  };
  auto state = std::make_shared<State>();
  state->read = std::move(read);
  state->bigEndian = bigEndian;
  return [state](bool fromStart, char* buffer, size_t capacity, size_t& got) {
    State& s = *state;
    if (fromStart) {
      s.decoder = Utf16Decoder(s.bigEndian);
      s.pending.clear();
      s.markLeft = 2;
      s.started = false;
      s.eof = false;
    }
    while (s.pending.size() < capacity && !s.eof) {
      s.raw.assign(std::max<size_t>(capacity, 4096), '\0');
      size_t n = 0;
      if (!s.read(!s.started, s.raw.data(), s.raw.size(), n)) return false;
      std::string_view bytes(s.raw.data(), std::min(n, s.raw.size()));
      const size_t mark = std::min(s.markLeft, bytes.size());
      bytes.remove_prefix(mark);
      s.markLeft -= mark;
      s.started = true;
      if (n == 0) {
        s.eof = true;
        s.decoder.Finish(s.pending);
      } else {
        s.decoder.Add(bytes, s.pending);
      }
    }
    got = std::min(capacity, s.pending.size());
    s.pending.copy(buffer, got);
    s.pending.erase(0, got);
    return true;
  };
}

std::string DecodeText(std::string_view text, Charset charset) {
  switch (charset) {
    case Charset::kWindows1252:
    case Charset::kUtf8: return std::string(text);
    case Charset::kUtf8Bom: return std::string(text.substr(3));
    case Charset::kUtf16Le:
    case Charset::kUtf16Be: {
      std::string out;
      Utf16Decoder decoder(charset == Charset::kUtf16Be, true);
      decoder.Add(text.substr(2), out);
      decoder.Finish(out);
      return out;
    }
  }
  return std::string(text);
}

std::string EncodeText(std::string_view text, Charset charset) {
  std::string out(ByteOrderMark(charset));
  if (charset != Charset::kUtf16Le && charset != Charset::kUtf16Be) return out.append(text);
  const bool big = charset == Charset::kUtf16Be;
  auto unit = [&](uint32_t u) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out.push_back(big ? hi : lo);
    out.push_back(big ? lo : hi);
  };
  size_t i = 0;
  while (i < text.size()) {
    uint32_t cp = 0;
    const size_t start = i;
    if (!Decode(text, i, cp)) {
      cp = KeptSurrogate(text.substr(start, i - start));
      if (cp == 0) cp = kReplacement;
    }
    if (cp >= 0x10000) {
      unit(0xD800 + ((cp - 0x10000) >> 10));
      unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      unit(cp);
    }
  }
  return out;
}

std::string Utf8ShownAsCp1252(std::string_view text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    uint32_t cp = 0;
    if (!Decode(text, i, cp)) {
      out.push_back('?');
      continue;
    }
    const int byte = ByteOf(cp);
    out.push_back(byte < 0 ? '?' : static_cast<char>(byte));
  }
  return out;
}

size_t Utf8CharacterOffset(std::string_view text, size_t characters) {
  size_t i = 0;
  for (uint32_t cp = 0; characters > 0 && i < text.size(); --characters) Decode(text, i, cp);
  return i;
}

std::string Cp1252ToUtf8(std::string_view text) {
  std::string out;
  for (char c : text) {
    const auto b = static_cast<uint8_t>(c);
    const bool unassigned = b >= 0x80 && b < 0xA0 && vorlan::kCp1252HighControls[b - 0x80] == 0;
    AppendUtf8(unassigned ? kReplacement : vorlan::Cp1252Char(b), out);
  }
  return out;
}

Cp1252Result Utf8ToCp1252(std::string_view text, std::string& out) {
  out.clear();
  size_t i = 0;
  while (i < text.size()) {
    uint32_t cp = 0;
    if (!Decode(text, i, cp)) return Cp1252Result::kBadUtf8;
    const int byte = ByteOf(cp);
    if (byte < 0) return Cp1252Result::kNoCp1252Byte;
    out.push_back(static_cast<char>(byte));
  }
  return Cp1252Result::kOk;
}

}  // namespace csv

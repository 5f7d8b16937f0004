// Reading and writing comma-separated text: the header's field count, the record reader (a
// small state machine over the characters) and the record writer.
#include "csv/csv_record.h"

#include <algorithm>
#include <cstring>

namespace csv {

namespace {

// The field being read: keeps at most kCsvFieldLimit characters. In UTF-8 text a character
// is a lead byte with the continuation bytes it announces, counted once and kept or dropped
// whole; in code page 1252 text every byte is a character.
class FieldBuffer {
 public:
  explicit FieldBuffer(bool utf8) : utf8_(utf8) {}

  // Starts the field that goes into `out`.
  void Start(std::string& out) {
    out_ = &out;
    chars_ = 0;
    trail_ = 0;
    keeping_ = true;
    cut_ = false;
  }
  bool Fits(size_t n) const { return chars_ + n <= kCsvFieldLimit; }
  void Add(char c) {
    const auto b = static_cast<unsigned char>(c);
    if (trail_ > 0 && (b & 0xC0) == 0x80) {
      --trail_;
      if (keeping_) out_->push_back(c);
      return;
    }
    trail_ = !utf8_ || b < 0xC0 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : b < 0xF8 ? 3 : 0;
    keeping_ = Fits(1);
    if (!keeping_) {
      cut_ = true;
      return;
    }
    out_->push_back(c);
    ++chars_;
  }
  // A CR LF pair, kept only when both fit.
  void AddLineBreak() {
    if (!Fits(2)) {
      cut_ = true;
      return;
    }
    Add('\r');
    Add('\n');
  }
  bool Cut() const { return cut_; }

 private:
  bool utf8_;
  std::string* out_ = nullptr;
  size_t chars_ = 0;     // characters kept
  int trail_ = 0;        // continuation bytes the character being read still has
  bool keeping_ = true;  // whether the character being read is kept
  bool cut_ = false;     // whether a character was dropped
};

bool NeedsQuotes(const std::string& value) {
  return value.find_first_of("\",\r\n") != std::string::npos;
}

}  // namespace

std::string_view UpToZero(std::string_view text) {
  const void* zero = std::memchr(text.data(), 0, text.size());
  return zero ? text.substr(0, static_cast<const char*>(zero) - text.data()) : text;
}

int CountHeaderFields(std::string_view text) {
  std::vector<std::string> none;
  size_t read = 0;
  ParseCsvRecord(UpToZero(text), 0, none, &read);
  return static_cast<int>(read);
}

size_t ParseCsvRecord(std::string_view text, size_t pos, std::vector<std::string>& fields,
                      size_t* fieldsRead, bool* zeroByte, bool utf8, size_t* fieldsCut,
                      char separator) {
  if (zeroByte) *zeroByte = false;
  if (fieldsCut) *fieldsCut = 0;
  for (std::string& f : fields) f.clear();
  // Fields beyond the array collect here and are thrown away.
  std::string spill;
  size_t stored = 0;
  FieldBuffer buf(utf8);
  buf.Start(fields.empty() ? spill : fields[0]);
  auto storeField = [&] {
    if (fieldsCut && buf.Cut() && stored < fields.size()) ++*fieldsCut;
    ++stored;
    spill.clear();
    buf.Start(stored < fields.size() ? fields[stored] : spill);
  };
  auto endRecord = [&] {
    storeField();
    if (fieldsRead) *fieldsRead = stored;
    return pos;
  };

  bool inQuotes = false;
  const size_t n = text.size();
  while (pos < n) {
    const char c = text[pos];
    if (c == '\0') {
      if (!zeroByte) break;
      *zeroByte = true;
      ++pos;
      continue;
    }
    if (c == '\r') {
      ++pos;
      if (pos < n && text[pos] == '\n') ++pos;
      if (!inQuotes) return endRecord();
      buf.AddLineBreak();
      continue;
    }
    if (c == '\n') {
      ++pos;
      // A bare LF outside quotes ends the record like CR LF.
      if (!inQuotes) return endRecord();
      buf.AddLineBreak();
      continue;
    }
    if (c == '"') {
      inQuotes = !inQuotes;
      if (!inQuotes && pos + 1 < n && text[pos + 1] == '"') {
        buf.Add('"');
        pos += 2;
        inQuotes = true;
      } else {
        ++pos;
      }
      continue;
    }
    if (c == separator && !inQuotes) {
      storeField();
      ++pos;
      continue;
    }
    buf.Add(c);
    ++pos;
  }
  // The end of the text ends the record's last field.
  return endRecord();
}

void AppendCsvLine(std::span<const std::string> fields, std::string& out, size_t width) {
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) out.push_back(',');
    const std::string& v = fields[i];
    if (!NeedsQuotes(v)) {
      out += v;
      continue;
    }
    out.push_back('"');
    for (size_t k = 0; k < v.size(); ++k) {
      const char c = v[k];
      if (c == '"') {
        out += "\"\"";
      } else if (c == '\r' && k + 1 < v.size() && v[k + 1] == '\n') {
        out.push_back('\n');
        ++k;
      } else {
        out.push_back(c);
      }
    }
    out.push_back('"');
  }
  const size_t written = std::max<size_t>(fields.size(), 1);
  if (width > written) out.append(width - written, ',');
  out += "\r\n";
}

void AppendQuoted(std::string_view value, std::string& out) {
  out.push_back('"');
  for (char c : value) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

std::string JoinCsvRecord(const std::vector<std::string>& fields) {
  std::string out;
  AppendCsvLine(fields, out);
  out.resize(out.size() - 2);
  return out;
}

}  // namespace csv

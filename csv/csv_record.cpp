// Reading and writing comma-separated text: the header's field count, the record reader (a
// small state machine over the characters) and the record writer.
#include "csv/csv_record.h"

#include <algorithm>
#include <cstring>

namespace csv {

namespace {

// The field being read: keeps at most kCsvFieldLimit characters.
struct FieldBuffer {
  std::string& out;
  bool Fits(size_t n) const { return out.size() + n <= kCsvFieldLimit; }
  void Add(char c) {
    if (Fits(1)) out.push_back(c);
  }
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
                      size_t* fieldsRead, bool* zeroByte, char separator) {
  if (zeroByte) *zeroByte = false;
  for (std::string& f : fields) f.clear();
  // Fields beyond the array collect here and are thrown away.
  std::string spill;
  size_t stored = 0;
  auto current = [&]() -> std::string& { return stored < fields.size() ? fields[stored] : spill; };
  auto storeField = [&] {
    ++stored;
    spill.clear();
  };

  bool inQuotes = false;
  const size_t n = text.size();
  while (pos < n) {
    FieldBuffer buf{current()};
    const char c = text[pos];
    if (c == '\0') {
      if (!zeroByte) break;
      *zeroByte = true;
      ++pos;
      continue;
    }
    if (c == '\r') {
      if (inQuotes) {
        buf.Add('\r');
        ++pos;
        buf.Add('\n');
        if (pos < n && text[pos] == '\n') ++pos;
        continue;
      }
      ++pos;
      if (pos < n && text[pos] == '\n') ++pos;
      storeField();
      if (fieldsRead) *fieldsRead = stored;
      return pos;
    }
    if (c == '\n') {
      ++pos;
      if (inQuotes) {
        if (buf.Fits(2)) {
          buf.Add('\r');
          buf.Add('\n');
        }
        continue;
      }
      // A bare LF outside quotes ends the record like CR LF.
      storeField();
      if (fieldsRead) *fieldsRead = stored;
      return pos;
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
  storeField();
  if (fieldsRead) *fieldsRead = stored;
  return pos;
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

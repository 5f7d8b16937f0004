// Fixture helpers for the record-manager tests.
#include "tests/native/recman/test_util.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace rmtest {

// Each block is 30 bytes: a name space-padded to 25, the 1-based key number, the 1-based field
// position as two bytes low byte first, the length, and a zero. Blocks follow `order`, but each
// carries its own key number, so a key keeps its number whatever block order is written.
std::string MakeDefinition(const std::vector<KeyField>& keys, const std::vector<int>& order) {
  std::string def;
  def.push_back(char(keys.size()));
  def.push_back(1);
  def.push_back(4);
  for (int i : order) {
    std::string name = "Key " + std::to_string(i + 1);
    name.resize(25, ' ');
    def += name;
    def.push_back(char(i + 1));
    // 1-based position in the record: OddLayout key 3 at offset 5 is written as 6, 0, and
    // SongLayout key 4 at offset 120 as 121, 0.
    int pos = keys[size_t(i)].offset + 1;
    def.push_back(char(pos & 0xFF));
    def.push_back(char(pos >> 8));
    def.push_back(char(keys[size_t(i)].length));
    def.push_back(0);
  }
  return def;
}

Layout SongLayout() {
  Layout l{3072, {{0, 40}, {40, 40}, {80, 40}, {120, 12}}, {}};
  l.definition = MakeDefinition(l.keys, {0, 1, 2, 3});
  return l;
}

// Key 1 covers bytes 2..6 and key 3 covers 5..13, so both share bytes 5 and 6. Key 4 ends on byte
// 63, the record's last byte.
Layout OddLayout() {
  Layout l{64, {{2, 5}, {0, 1}, {5, 9}, {60, 4}}, {}};
  l.definition = MakeDefinition(l.keys, {2, 0, 3, 1});
  return l;
}

// Text longer than the width is cut. Shorter text, including empty text, is padded with spaces, so
// key bytes never hold zeros.
void PutFixed(std::string* rec, int offset, int width, const std::string& text) {
  for (int i = 0; i < width; ++i)
    (*rec)[size_t(offset + i)] = i < int(text.size()) ? text[size_t(i)] : ' ';
}

std::string RandomRecord(const Layout& layout, const std::vector<std::string>& alphabet,
                         std::mt19937* rng) {
  auto rand = [rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(*rng); };
  std::string rec(size_t(layout.recordLength), '\0');
  for (const KeyField& f : layout.keys)
    PutFixed(&rec, f.offset, f.length, alphabet[size_t(rand(int(alphabet.size())))]);
  // Zero to five random bytes, each dropped when it would land inside any key, so key fields
  // always hold alphabet text.
  for (int i = rand(6); i > 0; --i) {
    size_t at = size_t(rand(layout.recordLength));
    bool inKey = false;
    for (const KeyField& f : layout.keys)
      inKey |= int(at) >= f.offset && int(at) < f.offset + f.length;
    if (!inKey) rec[at] = char(rand(256));
  }
  // Only layouts longer than 2700 bytes qualify, such as SongLayout. Bytes 652..2699 lie past
  // every key field there.
  if (layout.recordLength > 2700 && rand(10) == 0)
    for (size_t i = 652; i < 2700; ++i) rec[i] = char(rand(256));
  return rec;
}

std::string ReferenceFold(const std::string& text) {
  // Pairs of (accented letter, base letter) in code page 1252, both cases.
  static const std::string from =
      "\xC0\xC1\xC2\xC3\xC4\xC5\xC9\xE9\xE8\xEA\xD1\xF1\xDF\xD6\xF6\xFC\xDC\xE7\xC7";
  static const std::string to =
      "AAAAAAEEEEN"
      "NSOOUUCC";
  std::string out = text;
  // ASCII lowercase is raised first. Each byte found in `from` is then replaced by the byte at the
  // same index in `to`, and the two tables have equal lengths.
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    size_t i = from.find(c);
    if (i != std::string::npos) c = to[i];
  }
  return out;
}

std::vector<uint32_t> SpreadOrdinals(size_t n, size_t count) {
  std::vector<uint32_t> out;
  // The step is n / count + 1. For n = 1500 and count = 1000 the step is 2, giving 0, 2, …, 1498,
  // and then 1499 is appended. For n = 10 the step is 1, so every ordinal is taken.
  for (size_t i = 0; i < n; i += n / count + 1) out.push_back(uint32_t(i));
  // An empty order yields nothing, and the n guard keeps back() from being called on an empty
  // vector.
  if (n && out.back() + 1 != n) out.push_back(uint32_t(n - 1));
  return out;
}

bool DumpByKeys(rm::RecordManager* m, const std::string& path, const Layout& layout,
                std::vector<std::vector<std::string>>* result) {
  int32_t h = m->Open(path.c_str(), rm::kModeReadOnly);
  EXPECT_GT(h, 0);
  if (h <= 0) return false;
  result->assign(layout.keys.size(), {});
  std::string buf(size_t(layout.recordLength), '\0');
  bool ok = true;
  for (int k = 1; k <= int(layout.keys.size()) && ok; ++k) {
    // Get First names the key. The following Get Next calls pass 0 and therefore walk the path Get
    // First set.
    rm::Status s = m->Op(rm::kGetFirst, h, buf.data(), layout.recordLength, nullptr, 0, k);
    std::vector<std::string>& order = (*result)[size_t(k - 1)];
    while (s == rm::kOk) {
      order.push_back(buf);
      s = m->Op(rm::kGetNext, h, buf.data(), layout.recordLength, nullptr, 0, 0);
    }
    EXPECT_EQ(s, rm::kEndOfFile) << "key " << k;
    ok = s == rm::kEndOfFile;
    // The entry counts the key's order is reached through by ordinal agree with the walk: at
    // every ordinal of a small file, at a thousand spread over a large one (a wrong count
    // shifts every ordinal after it), and at the last.
    std::string at(size_t(layout.recordLength), '\0');
    for (uint32_t i : SpreadOrdinals(order.size(), 1000)) {
      if (!ok) break;
      uint32_t ordinal = 0;
      EXPECT_EQ(m->Op(rm::kGetByPosition, h, at.data(), layout.recordLength, &i, 4, k), rm::kOk);
      // Key number 0 asks for the ordinal in the path that Get By Position just set, which is key
      // k.
      EXPECT_EQ(m->Op(rm::kGetPosition, h, &ordinal, 4, nullptr, 0, 0), rm::kOk);
      ok = at == order[i] && ordinal == i;
      EXPECT_TRUE(ok) << "key " << k << " ordinal " << i << " of " << order.size();
    }
    uint32_t past = uint32_t(order.size());
    EXPECT_EQ(m->Op(rm::kGetByPosition, h, at.data(), layout.recordLength, &past, 4, k),
              rm::kEndOfFile);
  }
  m->Close(h);
  return ok;
}

}  // namespace rmtest

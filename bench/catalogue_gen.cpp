// The catalogue generator: names built from word lists, the field layout of the song record,
// day numbers counted from 01-01-2000 = 1.
#include "bench/catalogue_gen.h"

#include <algorithm>
#include <cstring>

#include "app/core/song_record.h"

namespace bench {
namespace {

// Some names are split into two literals: a hex escape takes in every following hex digit, so a
// letter such as e or a after one must start a new literal.
const char* const kFirst[] = {"John",
                              "Paul",
                              "Maria",
                              "Ana",
                              "Jos\xE9",
                              "Ren\xE9"
                              "e",
                              "Bj\xF6rk",
                              "Lena",
                              "Omar",
                              "Yuki",
                              "Carlos",
                              "Fran\xE7ois",
                              "Nina",
                              "Sven",
                              "Chlo\xE9",
                              "Marco",
                              "Ines",
                              "Kofi",
                              "Aisha",
                              "Liam",
                              "Zo\xEB",
                              "Hugo",
                              "Emma",
                              "Ravi",
                              "Sofia",
                              "Tom\xE1s",
                              "Eva",
                              "Noah"};
const char* const kLast[] = {"Smith",
                             "Garc\xED"
                             "a",
                             "M\xFCller",
                             "Rossi",
                             "Dubois",
                             "Silva",
                             "Kowalski",
                             "Nakamura",
                             "Olsen",
                             "Novak",
                             "Ba\xF1os",
                             "O'Brien",
                             "Jensen",
                             "Ivanova",
                             "Costa",
                             "Haddad",
                             "Kim",
                             "Okafor",
                             "Lindqvist",
                             "Moreau",
                             "Schmidt",
                             "Fischer",
                             "Weber",
                             "Romero",
                             "Sato"};
const char* const kWords[] = {"Love",     "Night",    "River",  "Fire",    "Dream",    "Blue",
                              "Heart",    "Road",     "Light",  "Rain",    "Summer",   "Shadow",
                              "Golden",   "Wild",     "Echo",   "Silver",  "Moon",     "Dance",
                              "Ghost",    "Paper",    "City",   "Ocean",   "Broken",   "Sweet",
                              "Electric", "Midnight", "Stone",  "Velvet",  "Northern", "Lonely",
                              "Crystal",  "Thunder",  "Garden", "Morning", "Secret",   "Highway"};
const char* const kStudios[] = {"Abbey Lane Studios", "Sunset Sound", "Blue Barn",   "Hansa Haus",
                                "Electric Lady",      "Studio Nord",  "Muscle Ridge"};
// Pool sizes come from the arrays, so adding a word changes the modulus and with it every
// generated record.
constexpr int kNFirst = sizeof kFirst / sizeof *kFirst, kNLast = sizeof kLast / sizeof *kLast,
              kNWords = sizeof kWords / sizeof *kWords,
              kNStudios = sizeof kStudios / sizeof *kStudios;

// Deterministic scramble of add, xor-shift and multiply steps; the same input always gives the
// same output, which makes records reproducible from (seed, index).
uint64_t Mix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// Space-padded, no terminator, longer text cut; Fixed(rec, 120, 12, "Kim") writes Kim and 9
// spaces.
void Fixed(uint8_t* rec, int offset, int width, const std::string& text) {
  for (int i = 0; i < width; ++i)
    rec[offset + i] = i < int(text.size()) ? uint8_t(text[size_t(i)]) : ' ';
}

// size includes the terminator: at most size - 1 characters then a zero byte, so with size 41 a
// 50-character text keeps 40.
void Zero(uint8_t* rec, int offset, int size, const std::string& text) {
  size_t n = std::min(text.size(), size_t(size - 1));
  for (size_t i = 0; i < n; ++i) rec[offset + int(i)] = uint8_t(text[i]);
  rec[offset + int(n)] = 0;
}

// Little-endian: 300 is written as 2C 01 00 00.
void Int(uint8_t* rec, int offset, int32_t v) {
  for (int i = 0; i < 4; ++i) rec[offset + i] = uint8_t(uint32_t(v) >> (8 * i));
}

std::string Person(uint64_t h) {
  // Low bits choose the first name, bits from 8 up the last name.
  return std::string(kFirst[h % kNFirst]) + " " + kLast[(h >> 8) % kNLast];
}

std::string Words(uint64_t h, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    if (i) s += ' ';
    // Each word takes h shifted by 5 more bits, so the words draw on overlapping bits of one
    // value.
    s += kWords[(h >> (5 * i)) % kNWords];
  }
  return s;
}

}  // namespace

CatalogueGen::CatalogueGen(uint64_t seed, uint64_t songs)
    : seed_(seed), artists_(songs / 8 + 20), albums_(songs / 10 + 20) {}

std::string CatalogueGen::ArtistKey(uint64_t a) const {
  uint64_t h = Mix(seed_ * 31 + a);
  // When h % 4 is 0 the artist is The plus two words, otherwise a person.
  std::string name = h % 4 == 0 ? std::string("The ") + Words(h >> 2, 2) : Person(h);
  name += ' ';  // a number keeps the artists of a large catalogue apart
  name += std::to_string(a % 1000);
  // Pads with spaces or cuts to the 40-byte key width.
  name.resize(40, ' ');
  return name;
}

void CatalogueGen::Song(uint64_t index, uint8_t* rec) const {
  // Bytes no field writes stay zero, such as 649 to 651 and everything after the notes end at
  // 2700.
  std::memset(rec, 0, kSongSize);
  uint64_t h = Mix(seed_ ^ (index * 0x100000001B3ull));
  // The artist number is the hash modulo the pool, so many songs share one artist key.
  Fixed(rec, 0, 40, ArtistKey(h % artists_));
  // One to four title words.
  Fixed(rec, 40, 40, Words(h >> 11, 1 + int(h >> 40) % 4));
  uint64_t album = Mix(h) % albums_;
  // The album name depends only on the album number, so the songs of one album agree on it.
  Fixed(rec, 80, 40, Words(Mix(album), 2) + " Vol. " + std::to_string(album % 50));
  // ISRC code: country, registrant, two-digit year, five-digit designation; unique per index.
  std::string isrc = index % 3 ? "US" : "GB";
  // Letter, year digits and designation are the index in mixed radix (26, 26, 100000), so codes
  // are unique for indexes below 67,600,000.
  isrc += char('A' + int(index / 2600000 % 26));
  isrc += "VR";
  std::string serial =
      std::to_string(100 + index / 100000 % 26) + std::to_string(100000 + index % 100000);
  isrc += serial.substr(1, 2) + serial.substr(4, 5);
  Fixed(rec, 120, 12, isrc);
  // g drives the credit fields, each picked from a different shift.
  uint64_t g = Mix(h + 1);
  Zero(rec, 132, 41, std::string(kWords[g % kNWords]) + " Records");
  Zero(rec, 173, 41, Person(g >> 3));
  Zero(rec, 214, 41, Person(g >> 13));
  Zero(rec, 255, 61, Person(g >> 23));
  Zero(rec, 316, 61, Person(g >> 33));
  Zero(rec, 377, 61, std::string(kWords[(g >> 43) % kNWords]) + " Music Publishing");
  Zero(rec, 438, 81,
       std::string("\xA9 ") + std::to_string(2000 + (g >> 50) % 25) + " " + kWords[g % kNWords] +
           " Records");
  Zero(rec, 519, 41, kStudios[(g >> 7) % kNStudios]);
  Zero(rec, 560, 41, (g >> 17) % 2 ? "Global Distribution" : "Indie Direct");
  // Twelve spaces.
  Fixed(rec, 601, 12, "");
  // Version 1.0 to 1.4.
  Zero(rec, 613, 15, std::string("1.") + std::to_string((g >> 27) % 5));
  uint64_t d = Mix(g);
  // 120 to 419.
  Int(rec, 628, int32_t(120 + d % 300));
  // Each of these four is 1 to 9000.
  Int(rec, 632, int32_t(1 + (d >> 10) % 9000));
  Int(rec, 636, int32_t(1 + (d >> 24) % 9000));
  Int(rec, 640, int32_t(1 + (d >> 38) % 9000));
  Int(rec, 644, int32_t(1 + (d >> 50) % 9000));
  // The top bits give 0 to 3.
  rec[648] = uint8_t((d >> 60) & 3);
  int sentences = int((d >> 5) % 4);  // notes: none, or a few short sentences
  std::string notes;
  for (int i = 0; i < sentences; ++i)
    notes += std::string("Recorded live. ") + Words(Mix(d + uint64_t(i)), 5) + ". ";
  // 652 + 2048 = 2700, inside the 3072-byte record.
  Zero(rec, 652, 2048, notes);
}

std::string SongDefinition() { return app::SongFileDefinition(); }

}  // namespace bench

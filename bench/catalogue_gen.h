// Realistic song records for benchmarks and large test catalogues: 3072-byte records in the
// song file layout (artist, title, album, ISRC code, credits, dates, notes), with artists and
// albums shared by many songs and a unique ISRC code per song. Deterministic in (seed, index).
#ifndef BENCH_CATALOGUE_GEN_H
#define BENCH_CATALOGUE_GEN_H

#include <cstdint>
#include <string>

namespace bench {

inline constexpr int kSongSize = 3072;

class CatalogueGen {
 public:
  // songs sizes the artist and album pools (about 8 songs per artist, 10 per album).
  CatalogueGen(uint64_t seed, uint64_t songs);
  // Fills rec (kSongSize bytes) with song number index.
  void Song(uint64_t index, uint8_t* rec) const;
  // The 40-byte artist key of artist number a, space-filled.
  std::string ArtistKey(uint64_t a) const;
  uint64_t Artists() const { return artists_; }

 private:
  uint64_t seed_, artists_, albums_;
};

// The song file's definition: header 4, 1, 4 and the four key blocks (123 bytes).
std::string SongDefinition();

}  // namespace bench

#endif

// Fixture helpers shared by the record-manager tests: file definitions (the song file's and an
// odd one with overlapping keys of unusual positions), record builders, an independent
// reference folding of key text, and a dump of a file's contents in every key order.
#ifndef TESTS_NATIVE_RECMAN_TEST_UTIL_H
#define TESTS_NATIVE_RECMAN_TEST_UTIL_H

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "recman/engine.h"

namespace rmtest {

struct KeyField {
  int offset;  // 0-based
  int length;
};

struct Layout {
  int recordLength;
  std::vector<KeyField> keys;  // key number i + 1
  std::string definition;      // what Create receives
};

// The song file: 3072-byte records, keys artist 1/40, title 41/40, album 81/40, isrc 121/12.
Layout SongLayout();
// 64-byte records with keys in shuffled block order: 3/5, 1/1, 6/9 (overlapping), 61/4.
Layout OddLayout();

// Builds a definition: header n,1,4 then one block per key in the order given by `order`.
std::string MakeDefinition(const std::vector<KeyField>& keys, const std::vector<int>& order);

// Writes text into a fixed field, space-filled (cut at the width).
void PutFixed(std::string* rec, int offset, int width, const std::string& text);

// A random record of the layout: every key filled from `alphabet`, up to five random bytes
// outside the keys, and one time in ten for records longer than 2700 bytes random bytes over
// 652..2699 (a large blob).
std::string RandomRecord(const Layout& layout, const std::vector<std::string>& alphabet,
                         std::mt19937* rng);

// Reference folding of code page 1252 text, written out by hand for the test alphabet.
std::string ReferenceFold(const std::string& text);

// Ordinals to check in an order of n records: every one when n is at most count, else about
// count spread evenly; the last one always.
std::vector<uint32_t> SpreadOrdinals(size_t n, size_t count);

// Every record of the file in the order of each key: result[k] lists the records in key k+1
// order, read through a fresh read-only handle with Get First and Get Next. Each record is then
// read again by its ordinal, and Get Position must give that ordinal back, so every dump also
// checks the trees' entry counts against the walk.
// Returns false (with a gtest failure) when any read fails or disagrees.
bool DumpByKeys(rm::RecordManager* m, const std::string& path, const Layout& layout,
                std::vector<std::vector<std::string>>* result);

}  // namespace rmtest

#endif

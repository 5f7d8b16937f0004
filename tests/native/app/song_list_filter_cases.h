// The Song List filter's cases, shared by the tests of each home: songs and texts with what
// they match, folding, fields on their own, padding, and the ISRC's dashes.
#pragma once

#include <string>
#include <vector>

namespace app {

struct Song {
  std::string artist, title, album, isrc;
};

// Artist order: anna, Bert, Beyonc\xE9, Carla, Dora; "\xE9" is e acute in code page 1252.
inline const std::vector<Song> kFive = {
    {"Carla", "Zebra", "Lemonade", "GBAAA0500003"},
    {"anna", "Yellow", "Blue", "GBAAA0500005"},
    {"Beyonc\xE9", "Halo", "I Am", "USSM10800001"},
    {"Dora", "Alpha", "Beyonce Covers", "GBAAA0500001"},
    {"Bert", "Xylo", "Grey", "GBAAA0500002"},
};

// With kFive, the songs of kFilterCases.
inline const std::vector<Song> kFilterSongs = {
    {"\xC9mile", "Caf\xE9 Noir", "No\xEBl", "FRXYZ0100001"},
    {"emile", "Exactly forty bytes of title text, end!!", "ce", ""},
    {"Zed", std::string(35, 'x') + "Beyon", "ce", ""},
    {"Ann  Lee", "Two  Spaces", "", ""}};

struct FilterCase {
  std::string text;
  int songs;  // matches, -1 when not filtering
};
inline const FilterCase kFilterCases[] = {
    {"", -1},
    {"a", 8},
    {"E", 9},
    {"\xC9", 9},     // E acute folds to e
    {"beyonce", 2},  // Beyonc\xE9 and "Beyonce Covers"; not across two fields
    {"cafe", 1},     // only across the accent
    {"CAF\xC9 n", 1},
    {"noel", 1},
    {"gbaaa0500", 4},           // ISRC
    {std::string(41, 'x'), 0},  // longer than any field
    {"ce ", 4},                 // into the padding: "ce" ends two albums, an artist, and
                                // "beyonce " starts an album
    {"end!! ", 0},              // a title with no padding after it
    {"end!!", 1},
    {"  ", 9},  // padding, or two spaces inside a field
    {"e  ", 7},
};

// The list shows codes with dashes but keeps them without: in the ISRC a filter's dashes match
// the code with or without them, while the other fields match the text as typed, dashes and all.
inline const std::vector<Song> kDashSongs = {
    {"Jay-Z", "Run", "Hard", "GBXYZ2600001"}, {"Ann", "Blue-Green", "Sky", "GBXYZ2600002"},
    {"Bob", "Song", "Album", "USABC2600003"}, {"Cy", "GBXYZ26 Mix", "X", ""},
    {"Dee", "GB-XYZ-26 Live", "X", ""},       {"Eve", "Plain", "X", ""}};
struct DashCase {
  const char* typed;
  std::vector<std::string> artists;  // artist order
};
inline const DashCase kDashCases[] = {
    {"GB-XYZ-26", {"Ann", "Dee", "Jay-Z"}},  // Cy's title has no dashes: texts match as typed
    {"gb-xyz-26-00001", {"Jay-Z"}},
    {"GBXYZ26", {"Ann", "Cy", "Jay-Z"}},  // Dee's title has dashes where this has none
    {"26-00003", {"Bob"}},
    {"-26-000", {"Ann", "Bob", "Jay-Z"}},
    {"gb-xyz26", {"Ann", "Jay-Z"}},         // dashes anywhere in a code
    {"y-Z", {"Ann", "Jay-Z"}},              // Jay-Z's name as typed, Ann's code ignoring the dash
    {"e-g", {"Ann"}},                       // in a title only as typed
    {"-", {"Ann", "Bob", "Dee", "Jay-Z"}},  // every code shown has them; Eve's blank one not
    {"GB XYZ", {}},
};

}  // namespace app

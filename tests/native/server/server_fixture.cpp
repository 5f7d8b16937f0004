// Fixture of the server catalogue's tests.
#include "tests/native/server/server_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace srvtest {
namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

}  // namespace

srv::ConnectionSettings TestSettings(const std::string& database) {
  srv::ConnectionSettings s;
  s.server = Env("VORLAN_PG_HOST");
  s.port = std::atoi(Env("VORLAN_PG_PORT").c_str());
  s.user = Env("VORLAN_PG_USER");
  s.password = Env("VORLAN_PG_PASSWORD");
  s.database = database;
  return s;
}

int32_t RunAsOwner(const std::string& database, const std::string& sql) {
  srv::OdbcConnection db;
  int32_t s = db.Connect(TestSettings(database));
  if (s == 0) s = db.RunText(sql);
  EXPECT_EQ(s, 0) << sql << ": " << db.reason();
  return s;
}

bool FreshDatabase(const std::string& name) {
  EXPECT_FALSE(Env("VORLAN_PG_PORT").empty())
      << "no test server: run through scripts/with_pg.sh or ./test";
  if (Env("VORLAN_PG_PORT").empty()) return false;
  return RunAsOwner("postgres", "DROP DATABASE IF EXISTS " + name + " WITH (FORCE)") == 0 &&
         RunAsOwner("postgres", "CREATE DATABASE " + name) == 0;
}

srv::SongLayout SongColumns() {
  using K = srv::FieldKind;
  srv::SongLayout l;
  l.recordLength = 3072;
  l.columns = {{"artist", 0, 40, K::kFixedText},         {"title", 40, 40, K::kFixedText},
               {"album", 80, 40, K::kFixedText},         {"isrc", 120, 12, K::kFixedText},
               {"label", 132, 41, K::kZeroText},         {"producer", 173, 41, K::kZeroText},
               {"engineer", 214, 41, K::kZeroText},      {"music", 255, 61, K::kZeroText},
               {"lyrics", 316, 61, K::kZeroText},        {"publisher", 377, 61, K::kZeroText},
               {"copyright", 438, 81, K::kZeroText},     {"studio", 519, 41, K::kZeroText},
               {"distributor", 560, 41, K::kZeroText},   {"prev_isrc", 601, 12, K::kFixedText},
               {"revision", 613, 15, K::kZeroText},      {"song_length", 628, 4, K::kInt32},
               {"record_date", 632, 4, K::kInt32},       {"release_date", 636, 4, K::kInt32},
               {"create_date", 640, 4, K::kInt32},       {"last_edit_date", 644, 4, K::kInt32},
               {"flags", 648, 4, K::kInt32},             {"notes", 652, 2048, K::kZeroText}};
  l.keys = {{0, 40}, {40, 40}, {80, 40}, {120, 12}};
  return l;
}

srv::SongLayout OddColumns() {
  using K = srv::FieldKind;
  srv::SongLayout l;
  l.recordLength = 64;
  l.columns = {{"head", 0, 15, K::kFixedText}, {"middle", 20, 20, K::kZeroText},
               {"amount", 44, 4, K::kInt32},  {"tail", 60, 4, K::kFixedText}};
  for (const rmtest::KeyField& k : rmtest::OddLayout().keys)
    l.keys.push_back({uint32_t(k.offset), uint32_t(k.length)});
  return l;
}

FileStore::FileStore(const std::string& path, const rmtest::Layout& layout) : path_(path) {
  std::remove(path.c_str());
  EXPECT_EQ(m_.Create(path.c_str(), layout.definition.data(), int32_t(layout.definition.size())),
            rm::kOk);
}

}  // namespace srvtest

// The label's settings on a server catalogue, as two users (two stores, two connections) see
// them: the first program brings its INI's values once, later ones read them and never
// overwrite them with their own; a save by one is what the other reads next. A catalogue of
// schema version 1 (with or without the unused settings table) is brought up to version 2 on
// connection and keeps its songs.
#include <gtest/gtest.h>

#include <cstring>

#include "app/core/label_settings.h"
#include "server/odbc_connection.h"
#include "server/schema.h"
#include "server/server_store.h"
#include "tests/native/server/server_fixture.h"

namespace srvtest {
namespace {

constexpr char kDb[] = "label_settings_test";
constexpr char kDefault[] = "us  United States";

std::unique_ptr<srv::ServerStore> User() {
  auto s = std::make_unique<srv::ServerStore>(TestSettings(kDb), SongColumns());
  EXPECT_EQ(s->Connect(), 0) << s->LastReason();
  return s;
}

void ExpectSettings(const LabelSettings& got, const LabelSettings& want, const char* when) {
  EXPECT_EQ(got.country, want.country) << when;
  EXPECT_EQ(got.isrcCode, want.isrcCode) << when;
  EXPECT_EQ(got.recordLabel, want.recordLabel) << when;
}

std::string SchemaVersion() {
  srv::OdbcConnection db;
  if (db.Connect(TestSettings(kDb)) != 0) return "no connection: " + db.reason();
  srv::Params p;
  int32_t s = db.Run("SELECT value FROM schema_info WHERE name = 'version'", p);
  std::string v = s == 0 && db.Fetch(&s) ? db.TextAt(1) : "none";
  while (db.Fetch(&s)) {
  }
  return v;
}

TEST(ServerLabelSettingsTest, FirstProgramSeedsOnceAndSavesReachEveryUser) {
  ASSERT_TRUE(FreshDatabase(kDb));
  auto anna = User(), ben = User();
  LabelSettings got;
  // Anna's INI has no Country: the catalogue takes what it has, Country reads as the default.
  // Quotes and semicolons are values like any other.
  const store::SongStore::SettingList annasIni = {{"ISRC_Code", "QQ1"},
                                                  {"RecordLabel", "O'Hara; Records \\ %_"}};
  ASSERT_EQ(app::ReadSharedLabelSettings(*anna, annasIni, kDefault, &got), 0)
      << anna->LastReason();
  ExpectSettings(got, {kDefault, "QQ1", "O'Hara; Records \\ %_"}, "Anna, seeded");

  // Ben's own INI is not brought to a catalogue that has settings.
  const store::SongStore::SettingList bensIni = {
      {"Country", "gb  United Kingdom"}, {"ISRC_Code", "ZZ9"}, {"RecordLabel", "Ben's"}};
  ASSERT_EQ(app::ReadSharedLabelSettings(*ben, bensIni, kDefault, &got), 0) << ben->LastReason();
  ExpectSettings(got, {kDefault, "QQ1", "O'Hara; Records \\ %_"}, "Ben, after Anna seeded");

  // Ben saves in Setup; Anna's next read (her INI still offered) has his values, cut as the INI
  // would cut them.
  ASSERT_EQ(app::WriteSharedLabelSettings(*ben, {"de  Germany", "AB2X", "Shared"}), 0)
      << ben->LastReason();
  ASSERT_EQ(app::ReadSharedLabelSettings(*anna, annasIni, kDefault, &got), 0);
  ExpectSettings(got, {"de  Germany", "AB2", "Shared"}, "Anna, after Ben saved");

  // A new catalogue and a computer whose INI holds nothing: nothing stored, defaults read, and
  // the next program with settings still seeds it.
  ASSERT_TRUE(FreshDatabase(kDb));
  auto carl = User();
  ASSERT_EQ(app::ReadSharedLabelSettings(*carl, {}, kDefault, &got), 0) << carl->LastReason();
  ExpectSettings(got, {kDefault, "", ""}, "Carl, nothing anywhere");
  auto dora = User();
  ASSERT_EQ(app::ReadSharedLabelSettings(*dora, bensIni, kDefault, &got), 0);
  ExpectSettings(got, {"gb  United Kingdom", "ZZ9", "Ben's"}, "Dora seeds after Carl");
}

TEST(ServerLabelSettingsTest, VersionOneCatalogueIsUpgradedOnConnection) {
  struct Case {
    const char* name;
    const char* makeVersionOne;  // turns a new catalogue into what a version-1 program left
  };
  const Case cases[] = {
      {"without the settings table",
       "DROP TABLE catalogue_settings; UPDATE schema_info SET value = '1' WHERE name = 'version'"},
      {"with the unused settings table",
       "UPDATE schema_info SET value = '1' WHERE name = 'version'"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(FreshDatabase(kDb));
    {
      auto maker = User();
      int h = maker->Open(rm::kModeReadWrite);
      std::string song(3072, '\0');
      std::memcpy(song.data(), "Kept Song", 9);
      ASSERT_EQ(maker->Op(rm::kInsert, h, song.data(), 3072, nullptr, 0, 0), rm::kOk);
    }
    ASSERT_EQ(RunAsOwner(kDb, c.makeVersionOne), 0) << c.name;
    ASSERT_EQ(SchemaVersion(), "1") << c.name;

    auto user = User();
    EXPECT_EQ(SchemaVersion(), std::to_string(srv::kSchemaVersion)) << c.name;
    EXPECT_EQ(user->Count(user->Open(rm::kModeReadOnly)), 1) << c.name;
    LabelSettings got;
    ASSERT_EQ(app::ReadSharedLabelSettings(*user, {{"ISRC_Code", "UP1"}}, kDefault, &got), 0)
        << c.name << ": " << user->LastReason();
    EXPECT_EQ(got.isrcCode, "UP1") << c.name;
    // Connecting again finds the current version and changes nothing.
    auto again = User();
    ASSERT_EQ(app::ReadSharedLabelSettings(*again, {}, kDefault, &got), 0) << c.name;
    EXPECT_EQ(got.isrcCode, "UP1") << c.name;
  }
}

}  // namespace
}  // namespace srvtest

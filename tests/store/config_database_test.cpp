// Opening, creating and mending the per-model database file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/config_layout_database.h"
#include "store/config_database.h"
#include "store/profile_store.h"
#include "store/store_records.h"
#include "store_fixture.h"
#include "ui/manager.h"

namespace Orvane::Test {
namespace {

namespace fs = std::filesystem;

// Runs the query under the database lock and collects column 0 of each row. A NULL becomes an
// empty string.
std::vector<std::string> QueryTexts(const std::string& sql) {
  ConfigDatabase& db = ConfigDatabase::Instance();
  auto lock = db.Lock();
  SQLiteStatement statement;
  db.Connection().Prepare(statement, sql.c_str(), -1);
  std::vector<std::string> texts;
  while (statement.Step() == kSqliteRow) texts.push_back(statement.ColumnText(0) ? statement.ColumnText(0) : "");
  return texts;
}

// Names of the tables or indexes in creation order, leaving out SQLite's own sqlite_ objects.
std::vector<std::string> SchemaNames(const char* type) {
  return QueryTexts(std::string("SELECT name FROM sqlite_master WHERE type = '") + type +
                    "' AND name NOT LIKE 'sqlite%' ORDER BY rowid");
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The nine tables and eight indexes the schema must hold, in creation order.
const std::vector<std::string> kTables = {"t_configdata",   "t_profile_data", "t_key_macro_data",
                                          "t_key_otherdata", "t_macro_data",   "t_macrorecord",
                                          "t_light_data",    "t_key_light_data", "t_musiclayer_data"};
const std::vector<std::string> kIndexes = {"profileindex", "keyindex",      "otheridindex",  "macroidindex",
                                           "macrorecordindex", "lightindex", "keylightindex", "musiclayerindex"};

void ExpectCompleteEmptySchema() {
  EXPECT_EQ(SchemaNames("table"), kTables);
  EXPECT_EQ(SchemaNames("index"), kIndexes);
  // Every table must also be empty, not just present.
  for (const std::string& table : kTables) EXPECT_EQ(CountRows(table), 0) << table;
}

using ConfigDatabaseTest = StoreTest;

TEST_F(ConfigDatabaseTest, FreshDatabaseHasEveryTableAndIndexAndNoRows) {
  EXPECT_TRUE(fs::is_regular_file(DbPath()));
  EXPECT_EQ(ConfigDatabase::Instance().Path(), DbPath());
  EXPECT_TRUE(ConfigDatabase::Instance().IsOpened());
  ExpectCompleteEmptySchema();
  // The table order is the creation order, each index right after its table.
  EXPECT_EQ(QueryTexts("SELECT name FROM sqlite_master WHERE name NOT LIKE 'sqlite%' ORDER BY rowid"),
            (std::vector<std::string>{"t_configdata", "t_profile_data", "profileindex", "t_key_macro_data",
                                      "keyindex", "t_key_otherdata", "otheridindex", "t_macro_data",
                                      "macroidindex", "t_macrorecord", "macrorecordindex", "t_light_data",
                                      "lightindex", "t_key_light_data", "keylightindex", "t_musiclayer_data",
                                      "musiclayerindex"}));
}

TEST_F(ConfigDatabaseTest, FirstListingCreatesThreeProfilesAndDefaultsOnce) {
  std::vector<ProfileRecord> profiles;
  // On an empty database the first listing creates three profiles named from the prefix plus 1, 2
  // and 3. Only the first gets status 1, and it becomes the selected profile.
  ASSERT_EQ(ListOrCreateProfiles(u"Profile", profiles), 3);
  ASSERT_EQ(profiles.size(), 3u);
  EXPECT_EQ(profiles[0].name, u"Profile 1");
  EXPECT_EQ(profiles[1].name, u"Profile 2");
  EXPECT_EQ(profiles[2].name, u"Profile 3");
  EXPECT_EQ(profiles[0].status, 1);
  EXPECT_EQ(profiles[1].status, 0);
  EXPECT_EQ(profiles[2].status, 0);
  for (const ProfileRecord& p : profiles) {
    EXPECT_EQ(p.app, u"");
    EXPECT_EQ(p.type, 0);
  }
  EXPECT_EQ(GetSelectedProfile(), profiles[0].profile);

  // Each row is formatted as key=value@profile. There are eleven settings, all tied to profile 1.
  const std::vector<std::string> defaults = QueryTexts(
      "SELECT key || '=' || value || '@' || profile FROM t_configdata ORDER BY config_id");
  EXPECT_EQ(defaults, (std::vector<std::string>{"version=1.0.1@1", "keyboard_layout=1@1", "fn_layer=0@1",
                                                "lightmode=1@1", "sleep_light=1@1", "userlight=0@1",
                                                "customlight_run=0@1", "gamemode=0@1", "disable_alttab=0@1",
                                                "disable_altf4=0@1", "disable_win=0@1"}));
  // The defaults are written right after the first profile, before the others.
  EXPECT_EQ(QueryInt("SELECT count(*) FROM t_profile_data"), 3);

  // A later listing finds the profiles and creates nothing.
  EXPECT_EQ(ListOrCreateProfiles(u"Perfil", profiles), 3);
  EXPECT_EQ(profiles[0].name, u"Profile 1");
  EXPECT_EQ(CountRows("t_profile_data"), 3);
  // No second set of defaults is written: still eleven rows.
  EXPECT_EQ(CountRows("t_configdata"), 11);
}

TEST_F(ConfigDatabaseTest, OpeningTheSameModelTwiceKeepsTheFirstConnection) {
  // A temporary table lives only as long as its connection.
  {
    auto lock = ConfigDatabase::Instance().Lock();
    ASSERT_EQ(ConfigDatabase::Instance().Connection().Execute("CREATE TEMP TABLE marker(x INTEGER);"), kSqliteOk);
  }
  EXPECT_TRUE(ConfigDatabase::Instance().OpenForModel(m_folder.DataFolder(), kModel));
  // 0 rows rather than -1: the table is still there, so the second OpenForModel kept the
  // connection.
  EXPECT_EQ(CountRows("temp.marker"), 0);

  ASSERT_TRUE(ConfigDatabase::Instance().Close());
  EXPECT_FALSE(ConfigDatabase::Instance().IsOpened());
  EXPECT_TRUE(ConfigDatabase::Instance().OpenForModel(m_folder.DataFolder(), kModel));
  // CountRows gives -1 when the table does not exist, so Close followed by an open made a new
  // connection.
  EXPECT_EQ(CountRows("temp.marker"), -1);  // a new connection
}

TEST_F(ConfigDatabaseTest, DataSurvivesReopeningAndAnotherModelHasItsOwnFile) {
  ASSERT_GT(AddProfile(u"kept"), 0);
  // Opening another model while this one is open moves to the other file.
  ASSERT_TRUE(ConfigDatabase::Instance().OpenForModel(m_folder.DataFolder(), u"Other"));
  // The file is named <model>_data_v1.db, inside the db folder under the data folder.
  EXPECT_EQ(ConfigDatabase::Instance().Path(), m_folder.Path() + "/db/Other_data_v1.db");
  EXPECT_EQ(CountRows("t_profile_data"), 0);

  ASSERT_TRUE(ConfigDatabase::Instance().Close());
  ASSERT_TRUE(ConfigDatabase::Instance().OpenForModel(m_folder.DataFolder(), kModel));
  std::u16string name;
  // Profile 1 is the one added before switching models.
  EXPECT_TRUE(GetProfileName(1, name));
  EXPECT_EQ(name, u"kept");
}

TEST_F(ConfigDatabaseTest, DeletedFileIsRecreatedEmpty) {
  ASSERT_GT(AddProfile(u"gone"), 0);
  // Still open: deleting closes the connection first.
  EXPECT_TRUE(ConfigDatabase::Instance().DeleteDatabaseFile(m_folder.DataFolder(), kModel));
  EXPECT_FALSE(fs::exists(DbPath()));
  // The -journal file beside the database is removed too.
  EXPECT_FALSE(fs::exists(DbPath() + "-journal"));
  EXPECT_FALSE(ConfigDatabase::Instance().IsOpened());
  // With the connection closed, saves return 0.
  EXPECT_EQ(AddProfile(u"nowhere"), 0);
  ASSERT_TRUE(ConfigDatabase::Instance().OpenForModel(m_folder.DataFolder(), kModel));
  ExpectCompleteEmptySchema();
}

TEST_F(ConfigDatabaseTest, AFolderRemovedWhileOpenIsWrittenAgainWithEverythingStoredSoFar) {
  ASSERT_GT(AddProfile(u"before"), 0);
  std::vector<std::string> lines;
  ConfigDatabase::Instance().SetDiagnosticSink([&](std::string_view line) { lines.emplace_back(line); });

  // The whole db folder is deleted while the connection stays open.
  fs::remove_all(m_folder.Path() + "/db");
  ASSERT_GT(AddProfile(u"after"), 0) << "a save after the removal is not refused";
  EXPECT_TRUE(fs::exists(DbPath()));
  // The save writes the file again and leaves no .partial file behind.
  EXPECT_FALSE(fs::exists(DbPath() + ".partial"));
  ASSERT_EQ(lines.size(), 1u);
  // Exactly one diagnostic line, and it mentions the removal.
  EXPECT_NE(lines[0].find("removed"), std::string::npos) << lines[0];

  // Where it cannot be written (a file where its folder was), saves fail, it
  // is said once, and it is written as soon as the way is clear.
  lines.clear();
  fs::remove_all(m_folder.Path() + "/db");
  WriteFile(m_folder.Path() + "/db", "not a folder");
  EXPECT_EQ(AddProfile(u"blocked"), 0);
  EXPECT_EQ(AddProfile(u"blocked again"), 0);
  // Two refused saves produce only one line.
  EXPECT_EQ(lines.size(), 1u);
  fs::remove(m_folder.Path() + "/db");
  ASSERT_GT(AddProfile(u"cleared"), 0);
  // The sink is cleared before the captured lines vector goes out of scope.
  ConfigDatabase::Instance().SetDiagnosticSink(nullptr);

  ASSERT_TRUE(ConfigDatabase::Instance().Close());
  ASSERT_TRUE(ConfigDatabase::Instance().OpenForModel(m_folder.DataFolder(), kModel));
  std::vector<std::string> names = QueryTexts("SELECT name FROM t_profile_data ORDER BY profile");
  // The blocked saves left nothing. The rows before, after and cleared survive close and reopen,
  // in profile order.
  EXPECT_EQ(names, (std::vector<std::string>{"before", "after", "cleared"}));
}

TEST_F(ConfigDatabaseTest, TheLayoutsDatabaseIsInTheUsersDataHome) {
  ConfigDatabase::Instance().Close();
  const char* previous = getenv("XDG_DATA_HOME");
  const std::string saved = previous ? previous : "";
  // XDG_DATA_HOME is pointed at the scratch folder only for the layouts call. Right after, it is
  // restored, or unset if it had no value before.
  setenv("XDG_DATA_HOME", m_folder.Path().c_str(), 1);
  EXPECT_TRUE(ConfigLayoutDatabase().OpenForModel(u"Home"));
  previous ? setenv("XDG_DATA_HOME", saved.c_str(), 1) : unsetenv("XDG_DATA_HOME");
  // Expected path: <XDG_DATA_HOME>/<device name> Files/db/<model>_data_v1.db.
  const std::string expected =
      m_folder.Path() + "/" + Velum::Utf16ToUtf8(Velum::Manager::GetDeviceName()) + " Files/db/Home_data_v1.db";
  EXPECT_EQ(ConfigDatabase::Instance().Path(), expected);
  EXPECT_TRUE(fs::is_regular_file(expected));
  ExpectCompleteEmptySchema();
}

TEST_F(ConfigDatabaseTest, AModelNameThatLeadsOutOfTheDatabaseFolderOpensNothing) {
  // A parent-folder climb, either path separator, a bare '..' and a newline are each refused, and
  // each leaves the store closed.
  const std::u16string names[] = {u"../Escape", u"a/b", u"a\\b", u"..", u"Bad\nName"};
  for (const std::u16string& name : names) {
    EXPECT_FALSE(ConfigDatabase::Instance().OpenForModel(m_folder.DataFolder(), name)) << Velum::Utf16ToUtf8(name);
    EXPECT_FALSE(ConfigDatabase::Instance().IsOpened());
  }
  // No file was created outside the db folder under the escaped name.
  EXPECT_FALSE(fs::exists(fs::path(Velum::Utf16ToUtf8(m_folder.DataFolder())) / "Escape_data_v1.db"));
  EXPECT_TRUE(ConfigDatabase::Instance().OpenForModel(m_folder.DataFolder(), kModel)) << "a plain name still opens";
}

TEST_F(ConfigDatabaseTest, FileThatCannotBeOpenedLeavesTheStoreClosed) {
  ConfigDatabase::Instance().Close();
  fs::remove(DbPath());
  fs::create_directory(DbPath());  // exists, but is no file
  EXPECT_FALSE(ConfigDatabase::Instance().OpenForModel(m_folder.DataFolder(), kModel));
  EXPECT_FALSE(ConfigDatabase::Instance().IsOpened());
  EXPECT_EQ(AddProfile(u"nowhere"), 0);
  std::vector<ProfileRecord> profiles;
  // Listing on a closed store gives 0 profiles.
  EXPECT_EQ(ListProfiles(profiles), 0);
  // The directory is left in place, not moved aside as damaged.
  EXPECT_TRUE(fs::is_directory(DbPath()));
}

TEST_F(ConfigDatabaseTest, EmptyFileGetsTheSchema) {
  // What a creation cut short leaves behind.
  ConfigDatabase::Instance().Close();
  // A zero-byte file opens and gets the full schema.
  WriteFile(DbPath(), "");
  ASSERT_TRUE(ConfigDatabase::Instance().OpenForModel(m_folder.DataFolder(), kModel));
  ExpectCompleteEmptySchema();
}

// ---- damaged files -----------------------------------------------------------

// A database file with one profile, as bytes.
std::string ValidDatabaseBytes(const std::string& folder) {
  // Builds a small real database through the SQLite wrapper. The inner scope ends the connection
  // before the file's bytes are read.
  const std::string path = folder + "/valid.db";
  {
    SQLiteDB db;
    db.Open(path.c_str(), kSqliteOpenReadWrite | kSqliteOpenCreate | kSqliteOpenFullMutex);
    db.Execute("CREATE TABLE t_profile_data(profile INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, "
               "status INTEGER, app TEXT, type INTEGER); INSERT INTO t_profile_data(name) VALUES ('old');");
  }
  return ReadFile(path);
}

struct DamageCase {
  const char* name;
  std::string (*make)(const std::string& valid);
};

const DamageCase kDamageCases[] = {
    {"not a database", [](const std::string&) {
       std::string text;
       for (int i = 0; i < 200; ++i) text += "These are not the settings you are looking for.\n";
       return text;
     }},
    {"header overwritten", [](const std::string& valid) {
       std::string bytes = valid;
       // Overwrites the 16-byte SQLite header string at the start of the file.
       bytes.replace(0, 16, "garbage-garbage!");
       return bytes;
     }},
    {"schema page scrambled", [](const std::string& valid) {
       std::string bytes = valid;
       // Overwrites from byte 100, past the file header, up to 4096 with bytes derived from each
       // index, so the first page's content no longer parses.
       for (size_t i = 100; i < 4096 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5 ^ i);
       return bytes;
     }},
};

TEST_F(ConfigDatabaseTest, DamagedFileIsMovedAsideAndReplaced) {
  for (const DamageCase& c : kDamageCases) {
    SCOPED_TRACE(c.name);
    ConfigDatabase::Instance().Close();
    // The db folder is emptied each round, so files moved aside in an earlier case are not
    // counted.
    for (const auto& entry : fs::directory_iterator(m_folder.Path() + "/db")) fs::remove_all(entry.path());
    const std::string damaged = c.make(ValidDatabaseBytes(m_folder.Path()));
    WriteFile(DbPath(), damaged);
    // A journal that is not hot (zero header, as SQLite leaves after a commit in
    // persistent mode) belongs with the file it lies beside.
    const std::string journal("\0\0\0\0leftover", 12);
    WriteFile(DbPath() + "-journal", journal);

    std::vector<std::string> lines;
    ConfigDatabase::Instance().SetDiagnosticSink([&](std::string_view line) { lines.emplace_back(line); });
    // Opening succeeds: the damaged file is moved aside and a fresh one is created.
    EXPECT_TRUE(ConfigDatabase::Instance().OpenForModel(m_folder.DataFolder(), kModel));
    ConfigDatabase::Instance().SetDiagnosticSink(nullptr);

    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("damaged"), std::string::npos) << lines[0];
    // The line names the original path, and below it is also checked for the name the file was
    // moved to.
    EXPECT_NE(lines[0].find(DbPath()), std::string::npos) << lines[0];

    // The damaged bytes are kept, under the new name, with the journal beside them.
    std::vector<std::string> aside;
    for (const auto& entry : fs::directory_iterator(m_folder.Path() + "/db")) {
      const std::string name = entry.path().filename().string();
      // Moved-aside files keep the original name, followed by a .damaged- suffix.
      if (name.rfind("TestModel_data_v1.db.damaged-", 0) == 0) aside.push_back(entry.path().string());
    }
    // Sorting puts the moved file before its journal, whose name is the same with -journal
    // appended.
    std::sort(aside.begin(), aside.end());
    ASSERT_EQ(aside.size(), 2u);
    EXPECT_EQ(ReadFile(aside[0]), damaged);
    EXPECT_EQ(aside[1], aside[0] + "-journal");
    EXPECT_EQ(ReadFile(aside[1]), journal);
    EXPECT_NE(lines[0].find(aside[0]), std::string::npos) << lines[0];

    // The fresh database works.
    ExpectCompleteEmptySchema();
    // The fresh database numbers profiles from 1 again.
    EXPECT_EQ(AddProfile(u"new"), 1);
  }
}

}  // namespace
}  // namespace Orvane::Test

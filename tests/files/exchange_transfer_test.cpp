// Profiles and macros through exchange files and back into a database: the
// round trip into a fresh database with the macro ids remapped, the reuse of
// macros the database already holds, the names files give, and that a file or
// a database that fails half-way leaves nothing behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "app/exchange_transfer.h"
#include "store/key_assignment_store.h"
#include "store/macro_store.h"
#include "store/profile_store.h"
#include "store/store_fixture.h"
#include "support/database_dump.h"
#include "ui/text.h"

namespace Orvane::Test {
namespace {

namespace fs = std::filesystem;

// The layout value equals the key code and the layout text is "L" plus the code, so the
// description of each key names it; key 58 gets layout text "L58".
KeyAssignmentRecord Row(int32_t profile, int32_t key_code, int32_t type, int32_t value, std::u16string desc) {
  KeyAssignmentRecord row;
  row.profile = profile;
  row.key_code = key_code;
  row.layout_value = key_code;
  row.layout_desc = u"L" + Velum::ToU16(key_code);
  row.macro_type = type;
  row.macro_value = value;
  row.macro_desc = std::move(desc);
  return row;
}

// Event i has type 2 when i is even and 3 when odd, record index i, value 0x41 + i, delay 5 * i
// and text name + " " + i; returns the new macro's id.
int32_t AddMacroWithEvents(const std::u16string& name, int events, int32_t play_times = 2) {
  MacroRecord macro;
  macro.name = name;
  macro.play_times = play_times;
  macro.delay_type = 1;
  int32_t id = static_cast<int32_t>(AddMacroFull(macro));
  for (int i = 0; i < events; ++i) {
    MacroEventRecord event;
    event.macro_id = id;
    event.type = i % 2 == 0 ? 2 : 3;
    event.record_index = i;
    event.desc = name + u" " + Velum::ToU16(i);
    event.value = 0x41 + i;
    event.delay_time = 5 * i;
    AddMacroEvent(event);
  }
  return id;
}

// What a key does, with a macro named instead of numbered, so that two
// databases can be compared.
std::vector<std::u16string> Describe(int32_t profile) {
  // Rows are listed with a 0 as their second argument, the same call the thread test uses to count
  // keys.
  std::vector<KeyAssignmentRecord> rows;
  ListKeyAssignments(profile, 0, rows);
  std::vector<std::u16string> out;
  for (const KeyAssignmentRecord& r : rows) {
    std::u16string line = Velum::ToU16(r.key_code) + u" " + r.layout_desc + u" t" + Velum::ToU16(r.macro_type) +
                          u" " + r.macro_desc + u" -> ";
    // A macro key is written out with the macro's name, play count and events instead of its id,
    // so two databases that number their macros differently still compare equal; a dangling id
    // turns the whole description into one error line.
    if (r.macro_type == kMacroAssignmentType) {
      MacroRecord macro;
      if (!GetMacro(r.macro_value, macro)) return {u"a key points at a missing macro"};
      std::vector<MacroEventRecord> events;
      ListMacroEvents(r.macro_value, events);
      line += macro.name + u" x" + Velum::ToU16(macro.play_times);
      for (const MacroEventRecord& e : events) {
        line += u" [" + Velum::ToU16(e.record_index) + u" " + e.desc + u" " + Velum::ToU16(e.value) + u" " +
                Velum::ToU16(e.delay_time) + u"]";
      }
    } else {
      line += Velum::ToU16(r.macro_value);
    }
    out.push_back(line);
  }
  // Sorting makes the comparison ignore the order the rows are listed in.
  std::sort(out.begin(), out.end());
  return out;
}

class ExchangeTransferTest : public StoreTest {
 protected:
  // Paths lie in the fixture's folder and are converted to UTF-16 for the transfer calls.
  std::u16string PathOf(const std::string& name) { return Velum::Utf8ToUtf16(m_folder.Path() + "/" + name); }
  // Closes the current database and opens another model's in the same data folder, so a test can
  // export from one database and import into a fresh one.
  void OpenOther(const char16_t* model) {
    ConfigDatabase::Instance().Close();
    ASSERT_TRUE(ConfigDatabase::Instance().OpenForModel(m_folder.DataFolder(), model));
  }
  void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(m_folder.Path() + "/" + name, std::ios::binary) << bytes;
  }

  // Profile 1 plays macro "Combo" from two keys and "Burst" from a third,
  // has a plain key and a shortcut; profile 2 has a key of its own.
  int32_t MakeSource() {
    int32_t profile = static_cast<int32_t>(AddProfile(u"Profile 1"));
    AddProfile(u"Profile 2");
    AddMacroWithEvents(u"Unused", 1);
    combo_ = AddMacroWithEvents(u"Combo", 4, 3);
    burst_ = AddMacroWithEvents(u"Burst & <co>", 2);
    // A plain key, three macro keys (two sharing Combo), a shortcut, and a key of profile 2 that
    // must not be exported with profile 1.
    SaveKeyAssignment(Row(profile, 4, 2, 5, u"B"));
    SaveKeyAssignment(Row(profile, 58, 3, combo_, u"Combo"));
    SaveKeyAssignment(Row(profile, 59, 3, combo_, u"Combo"));
    SaveKeyAssignment(Row(profile, 60, 3, burst_, u"Burst"));
    SaveKeyAssignment(Row(profile, 61, 7, 2, u"Ctrl+C"));
    SaveKeyAssignment(Row(profile + 1, 5, 2, 6, u"C"));
    return profile;
  }

  // Ids given out by MakeSource, kept for tests that change those macros afterwards.
  int32_t combo_ = 0;
  int32_t burst_ = 0;
};

TEST_F(ExchangeTransferTest, AProfileMovesToAFreshDatabaseWithItsMacrosRemapped) {
  const int32_t source = MakeSource();
  const std::vector<std::u16string> before = Describe(source);
  ASSERT_TRUE(ExportProfile(source, u"Profile 1", PathOf("Gaming.old.xml")).ok());

  OpenOther(u"OtherModel");
  AddMacroWithEvents(u"Already here", 1);  // takes the ids the exporting database used
  AddMacroWithEvents(u"And here", 1);
  // The name comes from the file name up to its first dot, so "Gaming.old.xml" gives "Gaming".
  ProfileImport result = ImportProfile(PathOf("Gaming.old.xml"), u"Profile");
  ASSERT_EQ(result.status, TransferStatus::kOk);
  EXPECT_EQ(result.name, u"Gaming");
  EXPECT_EQ(result.left_out, 0);
  EXPECT_EQ(Describe(result.profile), before);
  EXPECT_EQ(result.macros.size(), 2u) << "the macro two keys play is created once";
  // Four rows: the two macros added here plus Combo and Burst; "Unused" does not come across,
  // since no key of the profile plays it.
  EXPECT_EQ(CountRows("t_macro_data"), 4);
  EXPECT_EQ(GetSelectedProfile(), result.profile);
  std::u16string name;
  ASSERT_TRUE(GetProfileName(result.profile, name));
  EXPECT_EQ(name, u"Gaming");
}

// Importing a profile into the database it came from adds no macro rows and no event rows when the
// database still holds the same macros.
TEST_F(ExchangeTransferTest, ImportingIntoTheSameDatabaseReusesTheMacrosItHolds) {
  const int32_t source = MakeSource();
  ASSERT_TRUE(ExportProfile(source, u"Profile 1", PathOf("again.xml")).ok());
  const int64_t macros = CountRows("t_macro_data");
  const int64_t events = CountRows("t_macrorecord");
  ProfileImport result = ImportProfile(PathOf("again.xml"), u"Profile");
  ASSERT_EQ(result.status, TransferStatus::kOk);
  EXPECT_TRUE(result.macros.empty());
  EXPECT_EQ(CountRows("t_macro_data"), macros);
  EXPECT_EQ(CountRows("t_macrorecord"), events);
  EXPECT_EQ(Describe(result.profile), Describe(source));

  // A macro renamed since is not the same macro: it comes again.
  ASSERT_TRUE(RenameMacro(burst_, u"Renamed"));
  // After the rename only Burst is made again, so finding an existing macro depends at least on
  // its name.
  result = ImportProfile(PathOf("again.xml"), u"Profile");
  ASSERT_EQ(result.status, TransferStatus::kOk);
  EXPECT_EQ(result.macros.size(), 1u);
  EXPECT_EQ(CountRows("t_macro_data"), macros + 1);
}

TEST_F(ExchangeTransferTest, AMacroMovesWithItsEventsInOrder) {
  const int32_t id = AddMacroWithEvents(u"Fire", 3, 5);
  // The dots in "Rapid fire.v2.xml" check that only what comes before the first dot names the
  // macro.
  ASSERT_TRUE(ExportMacro(id, PathOf("Rapid fire.v2.xml")).ok());
  OpenOther(u"OtherModel");
  MacroImport result = ImportMacro(PathOf("Rapid fire.v2.xml"), u"Macro");
  ASSERT_EQ(result.status, TransferStatus::kOk);
  EXPECT_EQ(result.name, u"Rapid fire");
  MacroRecord macro;
  ASSERT_TRUE(GetMacro(result.macro, macro));
  EXPECT_EQ(macro.name, u"Rapid fire");
  EXPECT_EQ(macro.play_times, 5);
  std::vector<MacroEventRecord> events;
  ASSERT_EQ(ListMacroEvents(result.macro, events), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(events[i].record_index, i);
    EXPECT_EQ(events[i].desc, u"Fire " + Velum::ToU16(i));
    EXPECT_EQ(events[i].delay_time, 5 * i);
  }
}

// Each file is exported and imported again, and each resulting name is checked; a name the file
// gives that holds a control character refuses the import without adding a profile.
TEST_F(ExchangeTransferTest, NamesComeFromTheFileName) {
  const int32_t id = AddMacroWithEvents(u"Src", 1);
  AddProfile(u"Profile 1");
  const struct {
    const char* file;
    const char16_t* name;  // null: refused
  } cases[] = {
      {"Gaming.old.xml", u"Gaming"},
      {"NoDot", u"NoDot"},        // the whole name when there is no dot
      {".xml", u"Profile 2"},     // nothing before the dot: a generated name
      {"配置.xml", u"配置"},
      {"a\x01" "b.xml", nullptr},  // control characters cannot name anything
      {"tab\there.xml", nullptr},
  };
  for (const auto& c : cases) {
    const int64_t profiles = CountRows("t_profile_data");
    // The export always names the profile "x"; the import ignores that and takes the name from the
    // file name.
    ASSERT_TRUE(ExportProfile(1, u"x", PathOf(c.file)).ok()) << c.file;
    ProfileImport result = ImportProfile(PathOf(c.file), u"Profile");
    if (c.name == nullptr) {
      EXPECT_EQ(result.status, TransferStatus::kBadFileName) << c.file;
      EXPECT_EQ(CountRows("t_profile_data"), profiles) << c.file;
    } else {
      EXPECT_EQ(result.status, TransferStatus::kOk) << c.file;
      EXPECT_EQ(result.name, c.name) << c.file;
    }
  }
  ASSERT_TRUE(ExportMacro(id, PathOf(".hidden.xml")).ok());
  AddMacro(u"Macro 1");
  // Nothing comes before the dot and "Macro 1" is already taken, so the generated name is "Macro
  // 2".
  EXPECT_EQ(ImportMacro(PathOf(".hidden.xml"), u"Macro").name, u"Macro 2");
}

// A key is left out when the database cannot show that its macro or payload is the one the file
// meant, and left_out counts such keys.
TEST_F(ExchangeTransferTest, KeysWhoseMacroOrPayloadIsNotCarriedAreLeftOut) {
  const int32_t profile = static_cast<int32_t>(AddProfile(u"P"));
  const int32_t launch = static_cast<int32_t>(AddExtraPayload(u"Editor", u"/usr/bin/editor", 8));
  SaveKeyAssignment(Row(profile, 10, 8, launch, u"Editor"));
  SaveKeyAssignment(Row(profile, 11, 2, 12, u"I"));
  ASSERT_TRUE(ExportProfile(profile, u"P", PathOf("payload.xml")).ok());

  // The same database holds that very program under its id: the key comes along.
  ProfileImport same = ImportProfile(PathOf("payload.xml"), u"Profile");
  ASSERT_EQ(same.status, TransferStatus::kOk);
  EXPECT_EQ(same.left_out, 0);
  EXPECT_EQ(Describe(same.profile), Describe(profile));

  // Another database's row with that id starts something else: not taken.
  OpenOther(u"OtherModel");
  // The other database's payload gets the same id as the exported one, so the import cannot rely
  // on the id alone; the key is still left out.
  ASSERT_EQ(AddExtraPayload(u"Shell", u"/bin/sh", 8), launch);
  ProfileImport other = ImportProfile(PathOf("payload.xml"), u"Profile");
  ASSERT_EQ(other.status, TransferStatus::kOk);
  EXPECT_EQ(other.left_out, 1);
  EXPECT_EQ(Describe(other.profile), (std::vector<std::u16string>{u"11 L11 t2 I -> 12"}));

  // A macro key whose macro the file does not hold points at nothing here.
  WriteFile("stray.xml",
            "<profile><keyitems><item key_code=\"20\" macro_type=\"3\" macro_value=\"1\"/>"
            "<item key_code=\"21\" macro_type=\"2\" macro_value=\"22\"/></keyitems></profile>");
  // A macro now exists in this database, and the stray key must still not be matched to it.
  AddMacroWithEvents(u"Unrelated", 1);
  ProfileImport stray = ImportProfile(PathOf("stray.xml"), u"Profile");
  ASSERT_EQ(stray.status, TransferStatus::kOk);
  EXPECT_EQ(stray.left_out, 1);
  std::vector<KeyAssignmentRecord> rows;
  ASSERT_EQ(ListKeyAssignments(stray.profile, 0, rows), 1);
  EXPECT_EQ(rows[0].key_code, 21);
}

TEST_F(ExchangeTransferTest, AFileOrADatabaseThatFailsHalfWayLeavesNothingBehind) {
  const int32_t source = MakeSource();
  ASSERT_TRUE(ExportProfile(source, u"Profile 1", PathOf("good.xml")).ok());
  OpenOther(u"OtherModel");
  AddProfile(u"Kept");
  // A full dump of the database, the baseline each failed import must leave unchanged.
  const std::string before = OrvaneTest::DumpDatabase();

  // A hostile value at the very end of a file whose macros come first.
  WriteFile("late.xml",
            "<profile><macroinfo name=\"m\" macro_id=\"1\"><macroitems><item type=\"2\" value=\"65\"/></macroitems>"
            "</macroinfo><keyitems><item key_code=\"4\" macro_type=\"3\" macro_value=\"1\"/>"
            "<item key_code=\"999\"/></keyitems></profile>");
  // The bad key code comes after the macros in the file, yet the refusal leaves no trace, so the
  // whole file is checked before anything is stored.
  EXPECT_EQ(ImportProfile(PathOf("late.xml"), u"Profile").status, TransferStatus::kFileFault);
  EXPECT_EQ(OrvaneTest::DumpDatabase(), before);

  // The database refuses the assignments after the macros went in.
  {
    // The database lock is held while the trigger is created through the raw connection.
    auto lock = ConfigDatabase::Instance().Lock();
    // The trigger aborts every insert into the key assignment table, so the import fails after its
    // macros went in; the unchanged dump then shows those macros were rolled back.
    ASSERT_EQ(ConfigDatabase::Instance().Connection().Execute(
                  "CREATE TRIGGER refuse BEFORE INSERT ON t_key_macro_data BEGIN SELECT RAISE(ABORT, 'no'); END"),
              kSqliteOk);
  }
  const std::string with_trigger = OrvaneTest::DumpDatabase();
  EXPECT_EQ(ImportProfile(PathOf("good.xml"), u"Profile").status, TransferStatus::kStoreFault);
  EXPECT_EQ(OrvaneTest::DumpDatabase(), with_trigger);
  // The same profile file given to the macro import must fail as a file fault whose inner status
  // says it is not an exchange file.
  MacroImport macro = ImportMacro(PathOf("good.xml"), u"Macro");
  EXPECT_EQ(macro.status, TransferStatus::kFileFault) << "a profile file is no macro file";
  EXPECT_EQ(macro.file.status, ExchangeStatus::kNotExchangeFile);
}

TEST_F(ExchangeTransferTest, AFullProfileListTakesNoMore) {
  const int32_t source = MakeSource();
  ASSERT_TRUE(ExportProfile(source, u"Profile 1", PathOf("one.xml")).ok());
  // Adds profiles until the count reaches kMaxProfiles, so the import has no room left.
  for (int64_t n = CountRows("t_profile_data"); n < kMaxProfiles; ++n) AddProfile(u"Filler");
  const std::string before = OrvaneTest::DumpDatabase();
  EXPECT_EQ(ImportProfile(PathOf("one.xml"), u"Profile").status, TransferStatus::kListFull);
  EXPECT_EQ(OrvaneTest::DumpDatabase(), before);
}

// A reader on another thread sees the imported profile with all of its keys
// or not at all.
TEST_F(ExchangeTransferTest, OtherThreadsNeverSeeHalfAnImport) {
  // The source has 60 keys, codes 4 to 63, so an import seen half-way has fewer than 60.
  const int32_t source = static_cast<int32_t>(AddProfile(u"Source"));
  for (int code = 4; code < 4 + 60; ++code) SaveKeyAssignment(Row(source, code, 2, 5, u"B"));
  ASSERT_TRUE(ExportProfile(source, u"Source", PathOf("Whole.xml")).ok());

  std::atomic<bool> stop{false};
  std::atomic<int> partial{0};
  // The reader counts each time it finds a "Whole" profile without all 60 keys; it stays 0 only if
  // each import becomes visible with all of its keys at once.
  std::thread reader([&] {
    while (!stop) {
      std::vector<ProfileRecord> profiles;
      ListProfiles(profiles);
      for (const ProfileRecord& p : profiles) {
        std::vector<KeyAssignmentRecord> rows;
        if (p.name == u"Whole" && ListKeyAssignments(p.profile, 0, rows) != 60) ++partial;
      }
    }
  });
  // Five imports from the same file all take the name "Whole", giving the reader several chances
  // to catch one half-way.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ImportProfile(PathOf("Whole.xml"), u"Profile").status, TransferStatus::kOk);
  stop = true;
  reader.join();
  EXPECT_EQ(partial, 0);
}

}  // namespace
}  // namespace Orvane::Test

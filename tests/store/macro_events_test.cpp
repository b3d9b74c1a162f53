// Replacing a macro's events: one transaction, so a failure half way keeps
// the events stored before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/macro_store.h"
#include "store/store_fixture.h"

namespace Orvane {
namespace {

// Each test gets a fresh configuration database from StoreTest; the two helpers build event rows
// and read back only their descriptions.
class MacroEventsTest : public Test::StoreTest {
 protected:
  // Each name becomes one event whose fields come from its position i: even positions get type 2
  // and odd ones type 3, value is 0x41 + i and delay is 10 * i. For example, the third name (i =
  // 2) gets type 2, value 0x43 and delay 20, which is what the first test checks.
  static std::vector<MacroEventRecord> Events(int32_t macro_id, const std::vector<std::u16string>& names) {
    std::vector<MacroEventRecord> events;
    for (size_t i = 0; i < names.size(); ++i) {
      MacroEventRecord e;
      e.macro_id = macro_id;
      e.type = i % 2 == 0 ? 2 : 3;
      e.record_index = static_cast<int32_t>(i);
      e.desc = names[i];
      e.value = 0x41 + static_cast<int32_t>(i);
      e.delay_time = 10 * static_cast<int32_t>(i);
      events.push_back(e);
    }
    return events;
  }
  // Keeps only desc, in the order ListMacroEvents returns, so comparing against a list checks both
  // content and order.
  static std::vector<std::u16string> Stored(int32_t macro_id) {
    std::vector<MacroEventRecord> events;
    ListMacroEvents(macro_id, events);
    std::vector<std::u16string> names;
    for (const MacroEventRecord& e : events) names.push_back(e.desc);
    return names;
  }
};

TEST_F(MacroEventsTest, ReplacingKeepsOtherMacrosAndStoresTheNewEventsInOrder) {
  // A second macro with its own event shows that replacing a's events leaves b's rows alone.
  int32_t a = static_cast<int32_t>(AddMacro(u"a"));
  int32_t b = static_cast<int32_t>(AddMacro(u"b"));
  AddMacroEvents(Events(a, {u"old1", u"old2"}));
  AddMacroEvents(Events(b, {u"other"}));

  // The return value is the number of events stored, here 3.
  EXPECT_EQ(ReplaceMacroEvents(a, Events(a, {u"n1", u"n2", u"n3"})), 3);
  EXPECT_EQ(Stored(a), (std::vector<std::u16string>{u"n1", u"n2", u"n3"}));
  EXPECT_EQ(Stored(b), std::vector<std::u16string>{u"other"});
  std::vector<MacroEventRecord> events;
  ListMacroEvents(a, events);
  EXPECT_EQ(events[2].value, 0x43);
  EXPECT_EQ(events[2].delay_time, 20);
  EXPECT_EQ(events[2].type, 2);

  // An empty replacement is allowed: it returns 0 and leaves the macro with no events.
  EXPECT_EQ(ReplaceMacroEvents(a, {}), 0);
  EXPECT_TRUE(Stored(a).empty());
}

TEST_F(MacroEventsTest, AnInsertThatFailsHalfWayKeepsTheEventsStoredBefore) {
  // A failing statement alone (ABORT), and one that ends the transaction itself (ROLLBACK).
  for (const char* raise : {"ABORT", "ROLLBACK"}) {
    // Labels any failure with the RAISE kind that was being tried.
    SCOPED_TRACE(raise);
    int32_t a = static_cast<int32_t>(AddMacro(u"a"));
    AddMacroEvents(Events(a, {u"old1", u"old2"}));
    {
      // Raw SQL on the shared connection runs under the database lock, as the store's own
      // operations do.
      auto lock = ConfigDatabase::Instance().Lock();
      // The trigger fires only on the row whose desc is 'boom'. In the replacement that is the
      // second of three inserts, so n1 is already written inside the transaction when it fails.
      std::string trigger = std::string("CREATE TRIGGER fail_insert BEFORE INSERT ON t_macrorecord ") +
                            "WHEN NEW.desc = 'boom' BEGIN SELECT RAISE(" + raise + ", 'disk trouble'); END;";
      ASSERT_EQ(ConfigDatabase::Instance().Connection().Execute(trigger.c_str()), kSqliteOk);
    }
    // A failure is reported as -1 rather than as a partial count.
    EXPECT_EQ(ReplaceMacroEvents(a, Events(a, {u"n1", u"boom", u"n3"})), -1);
    // The old events are back, so both the deletion and the n1 insert were undone.
    EXPECT_EQ(Stored(a), (std::vector<std::u16string>{u"old1", u"old2"}));
    // The connection is usable afterwards: no transaction was left open.
    EXPECT_EQ(ReplaceMacroEvents(a, Events(a, {u"n1"})), 1);
    EXPECT_EQ(Stored(a), std::vector<std::u16string>{u"n1"});
    auto lock = ConfigDatabase::Instance().Lock();
    // The trigger is dropped so the next loop pass can create one with the same name; SQLite
    // rejects a trigger whose name already exists.
    ASSERT_EQ(ConfigDatabase::Instance().Connection().Execute("DROP TRIGGER fail_insert;"), kSqliteOk);
  }
}

}  // namespace
}  // namespace Orvane

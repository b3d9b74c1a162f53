// The connection rules after a rescan, and the blocked-word check.
#include <gtest/gtest.h>

#include "app/blocked_words.h"
#include "app/connection_plan.h"

namespace {

using namespace Orvane;

// all_tabs_visible always follows `present`, and show_device_area always equals wide_change_mask,
// so each pair shares one column. For example, model 150 on cable keeps a narrow mask, and model
// 300 leaves visibility_tab and select_tab at -1.
TEST(ConnectionPlanTest, FollowsPresenceModeAndModel) {
  struct Case {
    const char* name;
    bool present;
    bool matched;
    int mode;
    int model;
    int status;
    int visibility_tab;
    bool wide_mask;
    bool pages;
    int select;
    bool followups;
  };
  const Case cases[] = {
      {"no keyboard", false, false, -1, 201, 61, -1, false, false, 0, false},
      {"cable", true, true, 0, 201, 60, 1, true, true, 1, true},
      {"receiver with its keyboard", true, true, 1, 201, 60, 0, true, true, 1, true},
      {"receiver without its keyboard", true, false, 2, 201, 61, 0, true, false, 0, false},
      {"cable, unmatched", true, false, 0, 201, 60, 1, true, true, 1, true},
      {"family A cable", true, true, 0, 150, 60, 1, false, true, 1, true},
      {"model from 300 on keeps its tab", true, true, 0, 300, 60, -1, false, true, -1, true},
  };
  for (const Case& c : cases) {
    // Names the case in any failure inside this iteration.
    SCOPED_TRACE(c.name);
    ConnectionPlan plan = PlanConnectionUpdate(c.present, c.matched, c.mode, c.model);
    EXPECT_EQ(plan.status_text, c.status);
    EXPECT_EQ(plan.all_tabs_visible, c.present);
    EXPECT_EQ(plan.visibility_tab, c.visibility_tab);
    EXPECT_EQ(plan.wide_change_mask, c.wide_mask);
    EXPECT_EQ(plan.show_device_area, c.wide_mask);
    EXPECT_EQ(plan.show_pages, c.pages);
    EXPECT_EQ(plan.select_tab, c.select);
    EXPECT_EQ(plan.queue_followups, c.followups);
  }
}

// The list holds 15 words, each already lower-case. Each must be found inside a longer name in any
// letter case. Ordinary names, the empty string included, must find nothing.
TEST(BlockedWordsTest, FindsAnyWordInAnyCaseAndNothingInOrdinaryNames) {
  const auto& words = DefaultBlockedWords();
  EXPECT_EQ(words.size(), 15u);
  for (const std::u16string& word : words) {
    EXPECT_EQ(LowerCaseCopy(word), word);
    EXPECT_TRUE(ContainsAnyWord(u"my " + word + u" macro", words));
  }
  EXPECT_TRUE(ContainsAnyWord(u"SHITAKE profile", words));
  EXPECT_TRUE(ContainsAnyWord(u"CaRaLhO", words));
  EXPECT_TRUE(ContainsAnyWord(u"宏 傻逼 1", words));
  for (const char16_t* name : {u"Profile 1", u"Scunthorpe", u"Computation", u"Macro 2", u"配置方案 3", u"", u"FODA"}) {
    EXPECT_FALSE(ContainsAnyWord(name, words)) << "blocked";
  }
  // Lower-casing covers Latin-1 capitals but leaves the multiplication sign unchanged.
  EXPECT_EQ(LowerCaseCopy(u"ÀÉÎÕÇ×Þ"), u"àéîõç×þ");
}

}  // namespace

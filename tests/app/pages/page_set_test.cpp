// The main window's pages on the headless window system, without the window:
// the page set's building, placing, showing, refreshing and message routing
// with recording pages, and each real page built on a fake host.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/main_window_messages.h"
#include "app/pages/config_page.h"
#include "app/pages/custom_key_page.h"
#include "app/pages/fake_page_host.h"
#include "app/pages/home_page.h"
#include "app/pages/light_page.h"
#include "app/pages/macro_page.h"
#include "app/pages/page_set.h"
#include "files/layout_model.h"
#include "ui/support/headless_dialog.h"
#include "ui/controls/c_text_button.h"
#include "ui/controls/m_tab_layout.h"
#include "ui/host/keyboard_input.h"

namespace OrvaneTest {
namespace {

using Orvane::MainPage;
using Orvane::PageDescription;
using Orvane::PageSet;
using Velum::CRect;
namespace Page = Orvane::Page;
namespace Msg = Orvane::MainWindowMessage;

// The client rectangle of a 1280 by 720 window and the area right of x 80 and below y 50 that the
// pages fill.
constexpr CRect kClient(0, 0, 1280, 720);
constexpr CRect kArea(80, 50, 1279, 719);
// Container ids start here: the page at position p gets id 50 + p - 1, and home gets none.
constexpr unsigned kFirstContainer = 50;

// A page that records what the set asks of it; each has one button (id 900 +
// position) in its container and takes that button's notifications.
class RecordingPage final : public MainPage {
 public:
  // The tab id is the position, and the change bit and owned messages come from the fixture's
  // tables.
  RecordingPage(int position, uint32_t bit, std::vector<Velum::UINT> messages, std::vector<std::string>& log)
      : messages_(std::move(messages)), log_(log) {
    description_.position = position;
    description_.tab_id = static_cast<unsigned>(position);
    description_.change_bit = bit;
    description_.messages = messages_;
  }

  const PageDescription& Description() const override { return description_; }
  // A null container means the page is built on the window, as the set does for home; any other
  // page gets a button with id 900 plus its position.
  void Build(Velum::MDialog& window, Velum::MTabLayout* container) override {
    built_on_window = container == nullptr;
    if (container != nullptr) {
      button = dynamic_cast<Velum::CTextButton*>(
          container->CreateControl(u"CTextButton", 900 + description_.position, CRect(100, 100, 200, 130), u"b"));
    }
    (void)window;
  }
  void Layout(const CRect& client, const CRect& area) override {
    laid_client = client;
    laid_area = area;
  }
  void OnShown() override { Log("shown"); }
  void OnHidden() override { Log("hidden"); }
  void Refresh() override { Log("refresh"); }
  void ApplyTexts() override { Log("texts"); }
  // Takes its button's clicks (code 2) and leaves the rest.
  int OnMessage(unsigned id, unsigned code, unsigned, intptr_t) override {
    // Only a click (code 2) from its own button is taken, and 1 is returned for it; a 0 leaves the
    // notification to the window.
    if (id != 900u + description_.position || code != 2) return 0;
    Log("note " + std::to_string(code));
    return 1;
  }
  // The fixed answer 7 lets the routing test see that the page's result reaches the caller.
  Velum::LRESULT OnWindowMessage(Velum::UINT msg, Velum::WPARAM, Velum::LPARAM lParam) override {
    Log("message " + std::to_string(msg) + " " + std::to_string(lParam));
    return 7;
  }

  bool built_on_window = false;
  CRect laid_client;
  CRect laid_area;
  Velum::CTextButton* button = nullptr;

 private:
  // Each entry starts with the page's position, so the tests can see which page was called and in
  // what order.
  void Log(const std::string& what) { log_.push_back(std::to_string(description_.position) + " " + what); }

  PageDescription description_;
  std::vector<Velum::UINT> messages_;
  // A reference to the fixture's log, which every recording page writes to.
  std::vector<std::string>& log_;
};

class PageSetTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog.Make(1280, 720));
    // Home and config have bit 0, so no refresh mask reaches them; custom key owns one message and
    // macro owns three.
    const uint32_t bits[] = {0, Orvane::kChangeCustomKey, Orvane::kChangeMacro, Orvane::kChangeLight, 0};
    const std::vector<Velum::UINT> messages[] = {
        {}, {Msg::kKeyMenu}, {Msg::kMacroMenu, Msg::kRecorderKey, Velum::WM_INPUT}, {}, {}};
    for (int position = 0; position < Page::kCount; ++position) {
      auto page = std::make_unique<RecordingPage>(position, bits[position], messages[position], log);
      recording[position] = page.get();
      pages.Add(std::move(page));
    }
    pages.Build(dialog, kFirstContainer);
    pages.Layout(kClient, kArea);
  }
  void TearDown() override { dialog.DestroyWindow(); }

  VelumTest::HeadlessDialog dialog{u"Pages"};
  PageSet pages;
  // Non-owning pointers to the pages that the set owns after Add.
  RecordingPage* recording[Page::kCount] = {};
  std::vector<std::string> log;
};

TEST_F(PageSetTest, BuildsHomeOnTheWindowAndEveryOtherPageInAHiddenContainer) {
  EXPECT_TRUE(recording[Page::kHome]->built_on_window);
  EXPECT_EQ(pages.Container(Page::kHome), nullptr);
  for (int position = Page::kCustomKey; position < Page::kCount; ++position) {
    SCOPED_TRACE(position);
    EXPECT_FALSE(recording[position]->built_on_window);
    Velum::MTabLayout* container = pages.Container(position);
    ASSERT_NE(container, nullptr);
    // The container is a control on the dialog with the id kFirstContainer + position - 1, which
    // is 50 for custom key.
    EXPECT_EQ(dialog.GetControl(kFirstContainer + position - 1), container);
    EXPECT_FALSE(container->IsVisible());
    EXPECT_EQ(container->GetRect(), kArea);
    EXPECT_EQ(recording[position]->laid_area, kArea);
    EXPECT_EQ(recording[position]->laid_client, kClient);
  }
}

// The first argument is whether the window is shown and the second whether the pages are, rather
// than home; Seen is -1 while the window is hidden.
TEST_F(PageSetTest, ShowsTheSelectedPageAndTellsPagesWhenTheUserSeesThem) {
  pages.Show(true, false, Page::kHome);
  EXPECT_EQ(pages.Seen(), Page::kHome);
  pages.Show(true, true, Page::kLight);
  EXPECT_EQ(pages.Seen(), Page::kLight);
  for (int position = Page::kCustomKey; position < Page::kCount; ++position) {
    EXPECT_EQ(pages.Container(position)->IsVisible() != 0, position == Page::kLight) << position;
  }
  pages.Show(true, true, Page::kLight);  // nothing changed: no calls
  pages.Show(false, true, Page::kLight);  // to the tray
  EXPECT_EQ(pages.Seen(), -1);
  pages.Show(true, true, Page::kMacro);
  pages.Show(true, false, Page::kMacro);  // the pages hidden: home shows
  // Trace: home shows (0 shown), light replaces it (0 hidden, 3 shown), the repeat adds nothing,
  // the tray hides light (3 hidden), macro shows (2 shown), and hiding the pages brings home back
  // (2 hidden, 0 shown).
  EXPECT_EQ(log, (std::vector<std::string>{"0 shown", "0 hidden", "3 shown", "3 hidden", "2 shown", "2 hidden",
                                           "0 shown"}));
  for (int position = Page::kCustomKey; position < Page::kCount; ++position) {
    EXPECT_FALSE(pages.Container(position)->IsVisible()) << position;
  }
}

TEST_F(PageSetTest, RefreshesOnlyThePagesWhoseBitTheMaskHolds) {
  // A page refreshes when its change bit is in the mask; kChangeConfig refreshes nothing because
  // the config page here has bit 0, and mask 0 refreshes nothing either.
  const struct {
    uint32_t mask;
    std::vector<std::string> refreshed;
  } cases[] = {
      {Orvane::kChangeCustomKey, {"1 refresh"}},
      {Orvane::kChangeMacro, {"2 refresh"}},
      {Orvane::kChangeLight, {"3 refresh"}},
      {0x47, {"1 refresh", "2 refresh", "3 refresh"}},
      {Orvane::kChangeConfig, {}},
      {0, {}},
  };
  for (const auto& c : cases) {
    log.clear();
    pages.Refresh(c.mask);
    EXPECT_EQ(log, c.refreshed) << "mask " << c.mask;
  }
}

TEST_F(PageSetTest, HandsAWindowMessageToThePageThatOwnsItOnly) {
  // The wParam 0 and lParam 606 reach the owning page; only an owned message returns true and
  // writes the page's 7 into answer.
  const struct {
    Velum::UINT msg;
    bool owned;
    std::string logged;
  } cases[] = {
      {Msg::kKeyMenu, true, "1 message 1825 606"},
      {Msg::kMacroMenu, true, "2 message 1827 606"},
      {Msg::kRecorderKey, true, "2 message 1654 606"},
      {Velum::WM_INPUT, true, "2 message 255 606"},
      {Msg::kApplyLanguage, false, ""},
  };
  for (const auto& c : cases) {
    log.clear();
    Velum::LRESULT answer = 0;
    EXPECT_EQ(pages.RouteWindowMessage(c.msg, 0, 606, &answer), c.owned) << c.msg;
    EXPECT_EQ(log, c.owned ? std::vector<std::string>{c.logged} : std::vector<std::string>{}) << c.msg;
    EXPECT_EQ(answer, c.owned ? 7 : 0) << c.msg;
  }
}

TEST_F(PageSetTest, AControlsNotificationReachesItsPageFirstAndTheRestGoesOnToTheWindow) {
  pages.Show(true, true, Page::kMacro);
  ASSERT_TRUE(dialog.ShowAndPaint());
  log.clear();
  // The point 150,115 lies inside the macro page's button (100,100 to 200,130), whose page is the
  // one shown.
  dialog.ClickAt(150, 115);
  EXPECT_EQ(log, std::vector<std::string>{"2 note 2"});
  std::vector<unsigned> at_window;
  for (const VelumTest::Note& note : dialog.Of(902)) at_window.push_back(note.code);
  // The page returns 0 for the press (code 1), so it goes on to the window; the click (code 2) is
  // taken and is not passed on.
  EXPECT_EQ(at_window, std::vector<unsigned>{1}) << "the press the page left reaches the window, its click does not";
  log.clear();
  // Texts go to every page in position order, shown or hidden.
  pages.ApplyTexts();
  EXPECT_EQ(log, (std::vector<std::string>{"0 texts", "1 texts", "2 texts", "3 texts", "4 texts"}));
}

// ---------------------------------------------------------------------------
// The real pages
// ---------------------------------------------------------------------------

class RealPagesTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog.Make(1280, 720));
    host.owner = dialog.GetSafeHwnd();
    // Home is added first and needs no host; the other pages share the fake host, and the set
    // places each page by its description.
    auto home = std::make_unique<Orvane::HomePage>();
    this->home = home.get();
    pages.Add(std::move(home));
    pages.Add(std::make_unique<Orvane::CustomKeyPage>(host));
    pages.Add(std::make_unique<Orvane::MacroPage>(host));
    pages.Add(std::make_unique<Orvane::LightPage>(host));
    pages.Add(std::make_unique<Orvane::ConfigPage>(host));
  }
  void TearDown() override { dialog.DestroyWindow(); }

  VelumTest::HeadlessDialog dialog{u"Pages"};
  PageSet pages;
  FakePageHost host{pages};
  Orvane::HomePage* home = nullptr;
};

TEST_F(RealPagesTest, EachPageDescribesItsTabTitleIconAndBit) {
  const struct {
    int position;
    unsigned tab_id;
    std::u16string picture;
    int tab_text;
    int title_text;
    std::u16string icon;
    uint32_t bit;
    std::vector<Velum::UINT> messages;
  } expected[] = {
      {Page::kHome, 0, u"icon\\tab_home.png", 50, 0, u"", 0, {}},
      {Page::kCustomKey, 1, u"icon\\tab_customkey.png", 51, 51, u"icon\\icon_keyboard.png", Orvane::kChangeCustomKey,
       {Msg::kKeyMenu, Msg::kSwitchProfile}},
      {Page::kMacro, 2, u"icon\\tab_macro.png", 52, 52, u"icon\\icon_macro.png", Orvane::kChangeMacro,
       {Msg::kMacroMenu, Msg::kRecorderKey, Velum::WM_INPUT, Velum::kKeyboardHookEnded}},
      {Page::kLight, 3, u"icon\\tab_light.png", 53, 53, u"icon\\icon_lightmode.png", Orvane::kChangeLight, {}},
      {Page::kConfig, 5, u"icon\\tab_config.png", 56, 56, u"icon\\icon_config.png", 0, {}},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(e.position);
    MainPage* page = pages.At(e.position);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(pages.ByTabId(e.tab_id), page);
    const PageDescription& d = page->Description();
    EXPECT_EQ(d.position, e.position);
    EXPECT_EQ(d.tab_id, e.tab_id);
    EXPECT_EQ(std::u16string(d.tab_picture), e.picture);
    EXPECT_EQ(d.tab_text, e.tab_text);
    EXPECT_EQ(d.title_text, e.title_text);
    // Home has no icon, so a null icon is compared as an empty string.
    EXPECT_EQ(d.icon != nullptr ? std::u16string(d.icon) : u"", e.icon);
    EXPECT_EQ(d.change_bit, e.bit);
    EXPECT_EQ(std::vector<Velum::UINT>(d.messages.begin(), d.messages.end()), e.messages);
  }
  // No page has tab id 4, so the lookup returns null.
  EXPECT_EQ(pages.ByTabId(4), nullptr);
}

TEST_F(RealPagesTest, EveryPageIsBuiltLaidOutShownHiddenAndRefreshedOnAFakeHost) {
  // The catalogue is read before Build, as in the music panel test's SetUp.
  host.ReadCatalogue();
  pages.Build(dialog, kFirstContainer);
  pages.Layout(kClient, kArea);
  for (unsigned id : {Orvane::HomePage::kStatusTextId, Orvane::HomePage::kDeviceListId,
                      Orvane::HomePage::kDeviceAreaId, Orvane::HomePage::kStoreLinkId,
                      Orvane::HomePage::kVersionTextId, Orvane::HomePage::kInformationTextId}) {
    EXPECT_NE(dialog.GetControl(id), nullptr) << id;
  }
  // The device list sits at a fixed rectangle inside the 1280 by 720 client area.
  EXPECT_EQ(dialog.GetControl(Orvane::HomePage::kDeviceListId)->GetRect(), CRect(340, 196, 940, 424));
  for (int selected = 0; selected < Page::kCount; ++selected) {
    // Home is shown with the pages hidden, and every other position with the pages shown, so Seen
    // follows each selection.
    pages.Show(true, selected != Page::kHome, selected);
    EXPECT_EQ(pages.Seen(), selected);
  }
  pages.Show(false, true, Page::kConfig);
  EXPECT_EQ(pages.Seen(), -1);
  // A mask of 0x7F takes every refresh path of the real pages on the fake host.
  pages.Refresh(0x7F);
  pages.ApplyTexts();
  EXPECT_TRUE(host.commands.empty()) << "nothing here talks to the keyboard";
  ASSERT_TRUE(dialog.ShowAndPaint());
}

TEST_F(RealPagesTest, TheHomePageShowsTheStatusAndItsDeviceAreaOnlyWhileThePagesAreHidden) {
  pages.Build(dialog, kFirstContainer);
  pages.Layout(kClient, kArea);
  home->SetStatusText(60);
  EXPECT_EQ(home->StatusText(), 60);
  Velum::MControl* area = dialog.GetControl(Orvane::HomePage::kDeviceAreaId);
  // The device area stays hidden until EnableDeviceArea is called.
  EXPECT_FALSE(area->IsVisible()) << "no keyboard was found yet";
  home->EnableDeviceArea();
  EXPECT_TRUE(area->IsVisible());
  // ShowControls(false) hides both the status text and the device area; true shows both again, and
  // the area comes back because it is still enabled.
  home->ShowControls(false);
  EXPECT_FALSE(area->IsVisible());
  EXPECT_FALSE(dialog.GetControl(Orvane::HomePage::kStatusTextId)->IsVisible());
  home->ShowControls(true);
  EXPECT_TRUE(area->IsVisible());
  EXPECT_TRUE(dialog.GetControl(Orvane::HomePage::kStatusTextId)->IsVisible());
}

}  // namespace
}  // namespace OrvaneTest

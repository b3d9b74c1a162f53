// The light page's music controls on a page that hosts them as the light
// page does, on a fake host with the shipped T880 layout: what they show for
// which effect and model, the music layer they load and store, the settings
// they hand to the lighting, and their texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window_state.h"
#include "app/pages/fake_page_host.h"
#include "app/pages/music_panel.h"
#include "app/pages/page_set.h"
#include "files/language_texts.h"
#include "store/music_layer_store.h"
#include "ui/controls/c_color_button.h"
#include "ui/controls/keyboard_ctrl.h"
#include "ui/controls/m_combo_box.h"
#include "ui/controls/m_slider.h"
#include "ui/controls/m_tab_layout.h"
#include "ui/controls/m_text.h"
#include "ui/host/headless/headless_input.h"
#include "ui/support/fixture_program.h"
#include "ui/support/headless_dialog.h"

namespace OrvaneTest {
namespace {

using Orvane::MusicPanel;
using Orvane::PageSet;
using Velum::CRect;
namespace Page = Orvane::Page;

// The window's client rectangle and the page area right of x 80 and below y 50; SetUp lays the
// pages out with these, and HostingPage::Layout places the view and panel inside the area.
constexpr CRect kClient(0, 0, 1280, 720);
constexpr CRect kArea(80, 50, 1279, 719);
// Two model numbers: the cases below show the family A controls (135 to 142) for 101 and the
// family B controls (143 to 156) for 201, while model 301 shows neither.
constexpr int32_t kFamilyA = 101;
constexpr int32_t kFamilyB = 201;

// Hosts the panel under a keyboard view, as the light page does.
class HostingPage final : public Orvane::MainPage {
 public:
  explicit HostingPage(Orvane::PageHost& host) : panel(host) {}

  const Orvane::PageDescription& Description() const override { return description_; }
  // The keyboard view (id 72) is made before the panel, because the panel's Build takes that view.
  void Build(Velum::MDialog&, Velum::MTabLayout* container) override {
    view = dynamic_cast<Velum::KeyboardCtrl*>(container->CreateControl(u"KeyboardCtrl", 72, CRect(), u""));
    panel.Build(*container, *view);
  }
  void Layout(const CRect&, const CRect& area) override {
    // The view takes the top 400 pixels of the area, 20 in from each side, and the panel sits 20
    // pixels below it, MusicPanel::kHeight tall.
    view->SetRect(CRect(area.left + 20, area.top + 20, area.right - 20, area.top + 420));
    panel.Layout(CRect(area.left + 40, area.top + 440, area.right - 20, area.top + 440 + MusicPanel::kHeight), CRect());
  }
  void Refresh() override { panel.Refresh(); }
  void ApplyTexts() override { panel.ApplyTexts(); }
  // Every notification of the container goes to the panel, and the panel's answer is returned
  // unchanged to the page set.
  int OnMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) override {
    return panel.OnMessage(id, code, wParam, lParam);
  }
  Velum::KeyboardCtrl* KeyboardView() override { return view; }

  MusicPanel panel;
  Velum::KeyboardCtrl* view = nullptr;

 private:
  // With kChangeLight as its bit, pages.Refresh(Orvane::kChangeLight) reaches Refresh and so the
  // panel's layer load; the page owns no window messages.
  Orvane::PageDescription description_{.position = Page::kLight, .tab_id = 3, .change_bit = Orvane::kChangeLight,
                                       .messages = {}};
};

// The shipped program folder, so that the skin's pictures are the real ones.
class MusicPanelTest : public VelumTest::ProgramFolderTest {
 protected:
  MusicPanelTest() : ProgramFolderTest(ORVANE_PROGRAM_DIR "/") {}
  // The dialog must exist before host.owner can take its window, and the page is added before
  // pages.Build, which makes its container from id 50 onwards; the catalogue is read before
  // Layout, and the light page is shown last so that Shown reflects the panel's own visibility.
  void SetUp() override {
    ProgramFolderTest::SetUp();
    ASSERT_TRUE(dialog.Make(1280, 720));
    ASSERT_TRUE(dialog.LoadBKImage(u"main_bkg.png"));
    host.owner = dialog.GetSafeHwnd();
    auto page = std::make_unique<HostingPage>(host);
    light = page.get();
    pages.Add(std::move(page));
    pages.Build(dialog, 50);
    host.ReadCatalogue();
    pages.Layout(kClient, kArea);
    pages.Show(true, true, Page::kLight);
  }
  void TearDown() override {
    // One test switches to language 2052, so English (1033) is restored here; otherwise the next
    // test would compare texts in the other language.
    Orvane::SetCurrentLanguage(1033);
    dialog.DestroyWindow();
    ProgramFolderTest::TearDown();
  }

  template <class T>
  T* Get(unsigned id) {
    return dynamic_cast<T*>(pages.Container(Page::kLight)->GetControl(id));
  }
  bool Shown(unsigned id) { return pages.Container(Page::kLight)->GetControl(id)->IsVisible() != 0; }
  // Sets the current model first, because the panel chooses which controls to show from both the
  // model and the effect's config_func.
  void Show(int32_t model, int32_t attribute) {
    host.State().current_model = model;
    Orvane::LightRecord effect;
    effect.config_func = attribute;
    light->panel.ShowEffect(effect);
  }
  // Collects the item data of every entry in list order, so a test can compare a list's full order
  // at once.
  std::vector<long> DataOf(unsigned id) {
    std::vector<long> data;
    auto* list = Get<Velum::MComboBox>(id);
    for (int i = 0; i < list->GetItemCount(); ++i) data.push_back(list->GetItemData(i));
    return data;
  }
  std::u16string Text(int id) { return Orvane::GetText(Orvane::kDialogSection, id); }
  // The settings that the panel writes and the lighting reads; the tests check them after each
  // change.
  Orvane::MusicSettings& Music() { return host.State().music; }

  VelumTest::HeadlessDialog dialog{u"Light"};
  PageSet pages;
  // The host is made from the page set, so it must be declared after pages.
  FakePageHost host{pages};
  HostingPage* light = nullptr;
};

// After SetUp the light page is shown but no effect has been given to the panel, so every control
// from the pattern caption to the last colour exists and is still hidden.
TEST_F(MusicPanelTest, BuildsItsControlsHiddenWithTheirTextsAndTheListsInTheirOrder) {
  for (unsigned id = MusicPanel::kPatternCaption; id <= MusicPanel::kLastColour; ++id) {
    ASSERT_NE(pages.Container(Page::kLight)->GetControl(id), nullptr) << id;
    EXPECT_FALSE(Shown(id)) << id;
  }
  EXPECT_FALSE(Shown(MusicPanel::kScreenNote));
  // Each caption id is paired with its text id; the empty check below keeps the equality from
  // passing on two missing texts.
  const struct {
    unsigned id;
    int text;
  } captions[] = {{135, 100}, {137, 102}, {139, 103}, {141, 104}, {143, 105}, {145, 102}, {147, 119}, {149, 89}};
  for (const auto& c : captions) {
    EXPECT_EQ(Get<Velum::MText>(c.id)->GetTitle(), Text(c.text)) << c.id;
    EXPECT_FALSE(Text(c.text).empty());
  }
  // The first list starts with data 9 and the second with 0; the second list's item 5 holds data
  // 7, which carries text 118.
  EXPECT_EQ(DataOf(136), (std::vector<long>{9, 13, 14, 17, 19, 1, 2, 3, 4, 5, 7}));
  EXPECT_EQ(DataOf(140), (std::vector<long>{0, 1, 2, 3, 4, 7, 5, 9, 13, 14, 17, 19}));
  EXPECT_EQ(Get<Velum::MComboBox>(136)->GetItemText(0), Text(106));
  EXPECT_EQ(Get<Velum::MComboBox>(140)->GetItemText(0), Text(117));
  EXPECT_EQ(Get<Velum::MComboBox>(140)->GetItemText(5), Text(118));
  EXPECT_EQ(DataOf(144), (std::vector<long>{1, 2}));
  EXPECT_EQ(Get<Velum::MComboBox>(144)->GetItemText(1), Text(121));
  // The interval list's item texts are the numbers with "ms" appended, for example data 99 gives
  // "99ms".
  EXPECT_EQ(DataOf(148), (std::vector<long>{33, 66, 99}));
  EXPECT_EQ(Get<Velum::MComboBox>(148)->GetItemText(2), u"99ms");
  // The swatches 150 to 156 get these colours in id order; they share one group name, so checking
  // one unchecks the others.
  const uint32_t colours[] = {255, 65280, 16711680, 65535, 16711935, 16776960, 16777215};
  for (unsigned id = 150; id <= 156; ++id) {
    EXPECT_EQ(Get<Velum::CColorButton>(id)->GetColor(), colours[id - 150]) << id;
    EXPECT_EQ(Get<Velum::CColorButton>(id)->GetGroupName(), u"IDC_LIGHT_STC_MUSICCOLORS");
  }
  EXPECT_EQ(Get<Velum::MSlider>(138)->GetMaxProgress(), 200);
  EXPECT_EQ(Get<Velum::MSlider>(142)->GetMaxProgress(), 100);
  EXPECT_EQ(Get<Velum::MSlider>(146)->GetMaxProgress(), 200);
  EXPECT_EQ(Get<Velum::MSlider>(146)->GetProgress(), 100);
}

TEST_F(MusicPanelTest, ShowsTheControlsOfTheModelsFamilyForAMusicEffect) {
  // kNone means no music control is shown, kA only 135 to 142, kB only 143 to 156, and kNote only
  // the screen note.
  enum Group { kNone, kA, kB, kNote };
  const struct {
    int32_t model, attribute;
    int screen_access;
    Group shown;
    int view_mode;
  } cases[] = {
      {kFamilyA, 0x200, 1, kA, 104},  {kFamilyB, 0x200, 1, kB, 104},   {301, 0x200, 1, kNone, 104},
      {kFamilyA, 0x400, 1, kNone, 104}, {kFamilyB, 0x400, -1, kNote, 104}, {kFamilyA, 0x400, 0, kNone, 104},
      {kFamilyA, 0x007, 1, kNone, 102}, {kFamilyB, 0x100, -1, kNone, 102},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.model << " " << c.attribute);
    // The mode is reset before each case, so each case's expected mode (104 for a music attribute,
    // 102 otherwise) comes from that case alone.
    light->view->SetKeyboardCtrlMode(102);  // as the light page shows every effect
    Music().screen_access = c.screen_access;
    Show(c.model, c.attribute);
    // Attribute 0x200 shows the model's family; 0x400 shows the note only for family B with
    // screen_access -1, and nothing for family A or for screen_access 0.
    for (unsigned id = 135; id <= 142; ++id) EXPECT_EQ(Shown(id), c.shown == kA) << id;
    for (unsigned id = 143; id <= 156; ++id) EXPECT_EQ(Shown(id), c.shown == kB) << id;
    EXPECT_EQ(Shown(MusicPanel::kScreenNote), c.shown == kNote);
    EXPECT_EQ(light->view->GetKeyboardCtrlMode(), c.view_mode);
  }
  // The note's title is text 1400; the empty check keeps the equality from passing on two missing
  // texts.
  EXPECT_EQ(Get<Velum::MText>(MusicPanel::kScreenNote)->GetTitle(), Text(1400));
  EXPECT_FALSE(Text(1400).empty());
}

TEST_F(MusicPanelTest, TheLayerLoadMakesTheOneLayerAndHandsItToTheAnalyser) {
  ASSERT_EQ(Orvane::CountMusicLayers(), 0);
  const uint32_t version = Music().layer_version;
  // The first refresh with the light bit finds no layer and makes layer 1, named text 101 plus "
  // 1", with the values checked below.
  pages.Refresh(Orvane::kChangeLight);
  ASSERT_EQ(Orvane::CountMusicLayers(), 1);
  Orvane::MusicLayerRecord layer;
  ASSERT_TRUE(Orvane::GetMusicLayer(1, layer));
  EXPECT_EQ(layer.name, Text(101) + u" 1");
  EXPECT_EQ(layer.profile, 1);
  EXPECT_EQ(layer.foremode, 17) << "the T880 is an RGB keyboard";
  EXPECT_EQ(layer.fore_amplitude, 300);
  EXPECT_EQ(layer.backmode, 0);
  EXPECT_EQ(layer.backb_right, 100);
  EXPECT_EQ(Orvane::GetSelectedMusicLayer(), 1);

  EXPECT_EQ(Get<Velum::MComboBox>(136)->GetCurData(), 17);
  // The amplitude slider shows the amplitude divided by 5: 300 gives 60.
  EXPECT_EQ(Get<Velum::MSlider>(138)->GetProgress(), 60);
  EXPECT_EQ(Get<Velum::MComboBox>(140)->GetCurData(), 0);
  EXPECT_EQ(Get<Velum::MSlider>(142)->GetProgress(), 100);
  EXPECT_EQ(Music().fore_mode, 17);
  EXPECT_EQ(Music().amplitude, 300);
  EXPECT_EQ(Music().back_mode, 0);
  EXPECT_EQ(Music().back_brightness, 100);
  // The version rises on every load or change, so the analyser picks up the new values.
  EXPECT_GT(Music().layer_version, version);

  // The row is changed directly in the store, so the refresh after the profile switch must read
  // these values rather than make a second layer.
  layer.backmode = 13;
  layer.backb_right = 40;
  ASSERT_TRUE(Orvane::UpdateMusicLayer(layer));
  host.SwitchProfile(2);  // every profile shares the layer
  pages.Refresh(Orvane::kChangeLight);
  EXPECT_EQ(Orvane::CountMusicLayers(), 1) << "made once";
  EXPECT_EQ(Get<Velum::MComboBox>(140)->GetCurData(), 13);
  EXPECT_EQ(Get<Velum::MSlider>(142)->GetProgress(), 40);
  EXPECT_EQ(Music().back_mode, 13);
}

TEST_F(MusicPanelTest, ChangedLayerValuesAreStoredAndDrawnWhileASliderOnlyDrawsUntilReleased) {
  pages.Refresh(Orvane::kChangeLight);
  Show(kFamilyA, 0x200);
  auto* page_container = pages.Container(Page::kLight);
  // Code 2 writes the layer row as well as the settings; code 8 on a slider changes only the
  // settings, and the row keeps its old value until a code 2 follows.
  const struct {
    unsigned id;
    int value;  // list data or slider position
    unsigned code;
    bool stored;
  } cases[] = {
      {136, 13, 2, true}, {140, 9, 2, true}, {138, 20, 8, false}, {138, 40, 2, true},
      {142, 30, 8, false}, {142, 70, 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " " << c.value << " code " << c.code);
    // A slider is not an MComboBox, so Get returns null for 138 and 142 and the position is set on
    // the slider instead.
    if (auto* list = Get<Velum::MComboBox>(c.id)) {
      ASSERT_TRUE(list->SelectData(c.value));
    } else {
      Get<Velum::MSlider>(c.id)->SetProgress(c.value);
    }
    Orvane::MusicLayerRecord before;
    ASSERT_TRUE(Orvane::GetMusicLayer(1, before));
    const uint32_t version = Music().layer_version;
    page_container->OnMessage(c.id, c.code, static_cast<unsigned>(c.value), 0);
    Orvane::MusicLayerRecord after;
    ASSERT_TRUE(Orvane::GetMusicLayer(1, after));
    EXPECT_GT(Music().layer_version, version) << "the analyser draws with it from its next frame";
    const int32_t shown[] = {Music().fore_mode, Music().amplitude, Music().back_mode, Music().back_brightness};
    const int32_t row[] = {after.foremode, after.fore_amplitude, after.backmode, after.backb_right};
    const int32_t old_row[] = {before.foremode, before.fore_amplitude, before.backmode, before.backb_right};
    // Maps the control to its column: 136 to the fore mode, 138 to the amplitude, 140 to the back
    // mode, and 142 to the back brightness.
    const int field = c.id == 136 ? 0 : c.id == 138 ? 1 : c.id == 140 ? 2 : 3;
    // The amplitude is five times the slider position, for example 40 gives 200; list data and
    // brightness go across unchanged.
    EXPECT_EQ(shown[field], c.id == 138 ? c.value * 5 : c.value);
    EXPECT_EQ(row[field], c.stored ? shown[field] : old_row[field]);
  }
  EXPECT_TRUE(host.commands.empty()) << "the music layer needs no keyboard command";
}

TEST_F(MusicPanelTest, FamilyBSettingsGoToTheLightingAsTheyChange) {
  // Before family B is first shown, the gain keeps its initial 1.0.
  EXPECT_FLOAT_EQ(Music().gain, 1.0f) << "until the controls are first read";
  Show(kFamilyB, 0x200);
  EXPECT_EQ(Music().effect, 1);
  // The gain is the slider position divided by 50: 100 gives 2.0 and 200 gives 4.0.
  EXPECT_FLOAT_EQ(Music().gain, 2.0f) << "the slider starts at 100, a gain of 100 / 50";
  EXPECT_EQ(Music().interval_ms, 33);
  EXPECT_EQ(Music().colour_index, 0);

  Get<Velum::MComboBox>(144)->SelectData(2);
  // The third argument here is the selected item's index: data 2 is item 1 of this list, and data
  // 99 is item 2 of the interval list.
  pages.Container(Page::kLight)->OnMessage(144, 2, 1, 0);
  EXPECT_EQ(Music().effect, 2);
  Get<Velum::MSlider>(146)->SetProgress(200);
  // Unlike family A, a code 8 from the gain slider already updates the setting.
  pages.Container(Page::kLight)->OnMessage(146, 8, 200, 0);
  EXPECT_FLOAT_EQ(Music().gain, 4.0f);
  Get<Velum::MComboBox>(148)->SelectData(99);
  pages.Container(Page::kLight)->OnMessage(148, 2, 2, 0);
  EXPECT_EQ(Music().interval_ms, 99);

  // A click on the cyan swatch reaches the panel through the page.
  ASSERT_TRUE(dialog.ShowAndPaint());
  const CRect cyan = Get<Velum::CColorButton>(155)->GetRect();
  dialog.ClickAt(cyan.left + 5, cyan.top + 5);
  // The colour index is the swatch's place in the group: 155 minus 150 gives 5.
  EXPECT_EQ(Music().colour_index, 5);
  EXPECT_TRUE(Get<Velum::CColorButton>(155)->GetCheck());
  EXPECT_FALSE(Get<Velum::CColorButton>(150)->GetCheck());

  // Shown again (after another effect), the settings are read from the controls.
  Music().effect = 1;
  Music().gain = 1.0f;
  Show(kFamilyB, 0x007);
  Show(kFamilyB, 0x200);
  EXPECT_EQ(Music().effect, 2);
  EXPECT_FLOAT_EQ(Music().gain, 4.0f);
  EXPECT_EQ(Music().interval_ms, 99);
  EXPECT_EQ(Music().colour_index, 5);
}

TEST_F(MusicPanelTest, ALanguageChangeRetitlesEverythingAndKeepsTheChoices) {
  Show(kFamilyA, 0x200);
  Get<Velum::MComboBox>(136)->SelectData(14);
  // TearDown sets English back after this test.
  Orvane::SetCurrentLanguage(2052);
  pages.ApplyTexts();
  // The caption's title is checked against a literal string in the new language, and the list
  // items against the texts of that language.
  EXPECT_EQ(Get<Velum::MText>(135)->GetTitle(), u"律动图案");
  EXPECT_EQ(Get<Velum::MComboBox>(136)->GetCurData(), 14);
  EXPECT_EQ(Get<Velum::MComboBox>(136)->GetItemText(2), Orvane::GetText(Orvane::kDialogSection, 108));
  EXPECT_EQ(Get<Velum::MComboBox>(144)->GetItemText(0), Orvane::GetText(Orvane::kDialogSection, 120));
  EXPECT_EQ(Get<Velum::MText>(MusicPanel::kScreenNote)->GetTitle(), Orvane::GetText(Orvane::kDialogSection, 1400));
}

TEST_F(MusicPanelTest, PicturesOfBothFamiliesAndTheNote) {
  // The layer is loaded first, so the family A lists and sliders hold its values when they are
  // painted.
  pages.Refresh(Orvane::kChangeLight);
  const struct {
    int32_t model, attribute;
    int screen_access;
    const char* file;
  } shots[] = {
      {kFamilyA, 0x200, 1, "music_panel_family_a.png"},
      {kFamilyB, 0x200, 1, "music_panel_family_b.png"},
      {kFamilyB, 0x400, -1, "music_panel_no_screen.png"},
  };
  ASSERT_TRUE(dialog.ShowAndPaint());
  // SaveFramePng writes into this folder, so it is made first.
  std::filesystem::create_directories(ORVANE_BINARY_DIR "/artefacts");
  for (const auto& s : shots) {
    Music().screen_access = s.screen_access;
    Show(s.model, s.attribute);
    // Waits for a repaint after each Show, so each saved frame shows that case's controls.
    ASSERT_TRUE(dialog.WaitForPaint());
    EXPECT_TRUE(Velum::Headless::SaveFramePng(dialog.GetSafeHwnd(),
                                              std::string(ORVANE_BINARY_DIR "/artefacts/") + s.file));
  }
}

}  // namespace
}  // namespace OrvaneTest

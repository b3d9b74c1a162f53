// The light page on the headless window system with a fake host and the
// shipped T880 layout: effect rows, the controls each effect shows, how
// changes are stored and when they are sent, per-key painting, slots and
// areas. The fake host records the worker commands; a test plays the worker
// by marking them taken.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/main_window_state.h"
#include "app/pages/fake_page_host.h"
#include "app/pages/light_controls.h"
#include "app/pages/light_effect.h"
#include "app/pages/light_page.h"
#include "app/pages/page_set.h"
#include "files/language_texts.h"
#include "store/light_store.h"
#include "ui/controls/c_check_button.h"
#include "ui/controls/c_color_button.h"
#include "ui/controls/c_radio_button.h"
#include "ui/controls/d_list_box.h"
#include "ui/controls/keyboard_ctrl.h"
#include "ui/controls/m_edit.h"
#include "ui/controls/m_slider.h"
#include "ui/controls/m_text.h"
#include "ui/host/headless/headless_input.h"
#include "ui/host/window_system.h"
#include "ui/support/headless_dialog.h"

namespace OrvaneTest {
namespace {

using Orvane::LightRecord;
using Orvane::WorkerCommand;
using Velum::CRect;
namespace Id = Orvane::LightControl;
namespace Page = Orvane::Page;

// The window's client rectangle and the page area handed to pages.Layout; the page's controls are
// laid out inside kArea, which starts 80 to the right and 50 down.
constexpr CRect kClient(0, 0, 1280, 720);
constexpr CRect kArea(80, 50, 1279, 719);
constexpr unsigned kFirstContainer = 50;
// The page keeps its lighting rows under this profile; a later test checks that a profile switch
// adds none under profile 2.
constexpr int32_t kProfile = 1;

class LightPageTest : public testing::Test {
 protected:
  // The language is set before Build so that the list and captions come out in English; the tests
  // compare against texts such as "Wave".
  void SetUp() override {
    Orvane::SetCurrentLanguage(1033);
    ASSERT_TRUE(dialog.Make(1280, 720, 0, 0));
    host.owner = dialog.GetSafeHwnd();
    // The raw pointer is taken before the move, because the unique_ptr is empty afterwards; pages
    // owns the page from here on and light only borrows it.
    auto page = std::make_unique<Orvane::LightPage>(host);
    light = page.get();
    pages.Add(std::move(page));
    pages.Build(dialog, kFirstContainer);
    pages.Layout(kClient, kArea);
    host.ReadCatalogue();  // after Build, so that the layout fills the page's keyboard view
  }
  void TearDown() override { dialog.DestroyWindow(); }

  // Shows the light page through the page set and waits for a paint, so the controls have their
  // laid-out rectangles before a test clicks them.
  void ShowPage() {
    pages.Show(true, true, Page::kLight);
    ASSERT_TRUE(dialog.ShowAndPaint());
  }
  // dynamic_cast gives nullptr when the control with that id is of another type, so a wrong id
  // shows up as a null dereference in the test.
  template <class T>
  T* Get(unsigned id) {
    return dynamic_cast<T*>(dialog.GetControl(id));
  }
  // Clicks at the centre of the control's rectangle, so the click goes through the dialog's
  // hit-testing as a user's would.
  void Click(unsigned id) {
    CRect r = dialog.GetControl(id)->GetRect();
    dialog.ClickAt(r.CenterPoint().x, r.CenterPoint().y);
  }
  // Clicks the effect's row of the list, as the user chooses it.
  void Choose(int32_t mode) {
    auto* list = Get<Velum::DListBox>(Id::kEffectList);
    int row = list->FindItemData(mode);
    ASSERT_GE(row, 0) << "effect " << mode << " is not listed";
    CRect r = list->GetRect();
    // The click lands 80 pixels into the list, on the middle of the row: with rows 30 high, row 2
    // is hit at top + 2 * 30 + 15 = top + 75.
    dialog.ClickAt(r.left + 80, r.top + row * list->GetItemHeight() + list->GetItemHeight() / 2);
    // The list's item data is the effect mode, and the click must make the page show that mode.
    ASSERT_EQ(light->ShownMode(), mode);
  }
  // EXPECT rather than ASSERT, so a missing row marks the test failed and the caller still gets a
  // default record back.
  LightRecord Row(int32_t mode) {
    LightRecord row;
    EXPECT_TRUE(Orvane::GetLight(kProfile, mode, row)) << mode;
    return row;
  }
  void Store(const LightRecord& row) { ASSERT_TRUE(Orvane::UpdateLight(row)); }
  // The worker took every command queued so far.
  void WorkerTakesAll() { host.taken = host.commands.size(); }
  // Counts the command across the whole log, taken or not.
  int Queued(WorkerCommand command) const {
    return static_cast<int>(std::count(host.commands.begin(), host.commands.end(), command));
  }
  // A control that does not exist counts as hidden.
  bool Visible(unsigned id) {
    Velum::MControl* control = dialog.GetControl(id);
    return control != nullptr && control->IsVisible();
  }
  // A drag of a slider's thumb through the x positions, then the release.
  void Drag(Velum::MSlider* slider, const std::vector<int>& xs) {
    CRect thumb = slider->GetThumbRect();
    dialog.PressAt(thumb.CenterPoint().x, thumb.CenterPoint().y);
    for (int x : xs) dialog.MoveTo(x, thumb.CenterPoint().y);
    dialog.Release();
  }

  // Members are built in declaration order: pages exists before host, which holds it by reference,
  // and the dialog outlives both in SetUp's calls.
  VelumTest::HeadlessDialog dialog{u"Light"};
  Orvane::PageSet pages;
  FakePageHost host{pages};
  Orvane::LightPage* light = nullptr;
};

// ---------------------------------------------------------------------------
// Effect rows
// ---------------------------------------------------------------------------

TEST_F(LightPageTest, TheFirstShowMakesOneRowPerLayoutEffectUnderProfileOneOnce) {
  // The store starts empty for profile 1; the first show has to create the rows.
  ASSERT_EQ(Orvane::CountLights(kProfile), 0);
  ShowPage();
  const auto& layout = host.Catalogue().Layout();
  std::vector<LightRecord> rows;
  // One row per effect of the layout, in the layout's order; this layout has 14.
  ASSERT_EQ(Orvane::ListLights(kProfile, rows), static_cast<int>(layout.effects.size()));
  ASSERT_EQ(rows.size(), 14u);
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].name, layout.effects[i].name);
    EXPECT_EQ(rows[i].mode, layout.effects[i].mode);
    EXPECT_EQ(rows[i].config_func, layout.effects[i].attribute);
    // Every row gets the same starting values whatever its effect: brightness 5, speed 3,
    // direction 0, colourful on, colour index 0.
    EXPECT_EQ(rows[i].brightness, 5);
    EXPECT_EQ(rows[i].speed, 3);
    EXPECT_EQ(rows[i].direction, 0);
    EXPECT_EQ(rows[i].colorful, 1);
    EXPECT_EQ(rows[i].colorindex, 0);
    EXPECT_EQ(rows[i].color_value, 255);
  }
  // Mode 1, the first row ("Wave"), is both the active mode and the shown one after the first
  // show.
  EXPECT_EQ(Orvane::GetActiveLightMode(kProfile), 1);
  EXPECT_EQ(light->ShownMode(), 1);
  auto* list = Get<Velum::DListBox>(Id::kEffectList);
  ASSERT_EQ(list->GetItemCount(), 14);
  EXPECT_EQ(list->GetItemText(0), u"Wave");
  EXPECT_EQ(list->GetItemText(13), u"Screen sync");
  EXPECT_EQ(list->GetCurData(), 1);

  // Hiding and showing again must not add a second set of rows; the count stays at 14.
  pages.Show(true, false, Page::kLight);
  pages.Show(true, true, Page::kLight);  // shown again: the same rows
  EXPECT_EQ(Orvane::CountLights(kProfile), 14);
  EXPECT_TRUE(host.commands.empty()) << "showing sends nothing";
}

// Without a layout there is no effect: none of an effect's controls shows,
// and nothing is sent.
TEST(LightPageWithoutLayout, ShowsAnEmptyListAndNoEffectControls) {
  // No ReadCatalogue here, so the page is built without a layout.
  VelumTest::HeadlessDialog dialog{u"Light"};
  ASSERT_TRUE(dialog.Make(1280, 720, 0, 0));
  Orvane::PageSet pages;
  FakePageHost host{pages};
  host.owner = dialog.GetSafeHwnd();
  auto page = std::make_unique<Orvane::LightPage>(host);
  Orvane::LightPage* light = page.get();
  pages.Add(std::move(page));
  pages.Build(dialog, kFirstContainer);
  pages.Layout(kClient, kArea);
  pages.Show(true, true, Page::kLight);
  EXPECT_EQ(dynamic_cast<Velum::DListBox*>(dialog.GetControl(Id::kEffectList))->GetItemCount(), 0);
  // With no effect listed, the shown mode is 0.
  EXPECT_EQ(light->ShownMode(), 0);
  for (unsigned id : {Id::kBrightness, Id::kSpeed, Id::kLeft, Id::kUp, Id::kPalette1, Id::kWheel, Id::kRedSlider,
                      Id::kColourButton, Id::kSlotList, Id::kAreaFirst + 1, Id::kParameterFrame, Id::kColourFrame}) {
    EXPECT_FALSE(dialog.GetControl(id)->IsVisible()) << id;
  }
  // Messages to a palette button and the brightness slider must still queue nothing when there is
  // no effect.
  light->OnMessage(Id::kPalette1 + 2, 2, 0, 0);
  light->OnMessage(Id::kBrightness, 2, 0, 0);
  EXPECT_TRUE(host.commands.empty());
  dialog.DestroyWindow();
}

TEST_F(LightPageTest, OverAWirelessConnectionTheMusicOnlyEffectIsNotListed) {
  // Connection modes 1 and 2 drop mode 13 from the list, while modes 0 and -1 keep it; mode 14 is
  // listed in every case.
  const struct {
    int connection;
    bool music_listed;
  } cases[] = {{0, true}, {1, false}, {2, false}, {-1, true}};
  for (const auto& c : cases) {
    host.connection_mode = c.connection;
    // Refresh rebuilds the list from the current connection mode without showing the page again.
    light->Refresh();
    auto* list = Get<Velum::DListBox>(Id::kEffectList);
    EXPECT_EQ(list->FindItemData(13) >= 0, c.music_listed) << c.connection;
    EXPECT_EQ(list->GetItemCount(), c.music_listed ? 14 : 13) << c.connection;
    EXPECT_GE(list->FindItemData(14), 0) << "screen lighting stays";
  }
}

TEST_F(LightPageTest, AProfileSwitchShowsTheSameEffectAndSendsNothing) {
  ShowPage();
  Choose(5);
  WorkerTakesAll();
  const size_t sent = host.commands.size();
  // After the switch the page still shows mode 5 and queues no command.
  host.SwitchProfile(2);
  light->Refresh();
  EXPECT_EQ(light->ShownMode(), 5);
  EXPECT_EQ(host.commands.size(), sent);
  EXPECT_EQ(Orvane::CountLights(2), 0) << "lighting stays under profile 1";
}

// ---------------------------------------------------------------------------
// Choosing an effect
// ---------------------------------------------------------------------------

// The controls of each kind of effect of the T880 layout (its attribute in brackets).
TEST_F(LightPageTest, EachEffectShowsTheControlsItsAttributeAsksFor) {
  ShowPage();
  // Any watched control not in a case's set must be hidden; for mode 13 every watched control is
  // hidden.
  const std::set<unsigned> watched = {Id::kBrightness, Id::kSpeed, Id::kLeft,    Id::kUp,       Id::kWheel,
                                      Id::kRedSlider,  Id::kColourButton,        Id::kPalette1, Id::kPalette2,
                                      Id::kPalette3,   Id::kSlotList,            Id::kAreaFirst + 1};
  const struct {
    int32_t mode;
    std::set<unsigned> shown;
  } cases[] = {
      {1, {Id::kBrightness, Id::kSpeed, Id::kLeft}},                                        // 0x0007
      {2, {Id::kBrightness, Id::kSpeed, Id::kWheel, Id::kColourButton, Id::kPalette1}},     // 0x0063
      {4, {Id::kBrightness, Id::kWheel, Id::kRedSlider, Id::kColourButton}},               // 0x0031
      {5, {Id::kBrightness, Id::kSpeed, Id::kPalette2}},                                    // 0x0083
      {6, {Id::kBrightness, Id::kSpeed, Id::kPalette3}},                                    // 0x1003
      {7, {Id::kBrightness, Id::kSpeed, Id::kUp, Id::kPalette1}},                           // 0x004B
      {11, {Id::kBrightness, Id::kWheel, Id::kRedSlider, Id::kColourButton, Id::kSlotList}},  // 0x0131
      {12, {Id::kBrightness, Id::kAreaFirst + 1}},                                          // 0x0801
      {13, {}},                                                                             // 0x0200
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    Choose(c.mode);
    for (unsigned id : watched) EXPECT_EQ(Visible(id), c.shown.count(id) != 0) << "control " << id;
    // Choosing an effect stores it as the profile's active mode and also puts it into the shared
    // state.
    EXPECT_EQ(Orvane::GetActiveLightMode(kProfile), c.mode);
    EXPECT_EQ(host.State().lighting_mode, c.mode);
  }
}

TEST_F(LightPageTest, ChoosingAnEffectSendsItWithTheWaitDialogUnlessMusicOrScreenDriveTheKeyboard) {
  ShowPage();
  const struct {
    int32_t mode;
    bool sent;
  } cases[] = {{2, true}, {11, true}, {12, true}, {13, false}, {14, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    // Each case starts from an empty log, no wait dialog and no chosen flag, so every count
    // belongs to that one choice.
    host.commands.clear();
    host.taken = 0;
    host.wait_dialogs = 0;
    host.State().effect_chosen = false;
    Choose(c.mode);
    // Modes 13 and 14 queue no kApplyLighting, open no wait dialog and leave effect_chosen false;
    // every other mode does all three.
    EXPECT_EQ(Queued(WorkerCommand::kApplyLighting), c.sent ? 1 : 0);
    EXPECT_EQ(host.wait_dialogs, c.sent ? 1 : 0);
    EXPECT_EQ(host.State().effect_chosen.load(), c.sent) << "the worker is to select the new effect first";
  }
}

// ---------------------------------------------------------------------------
// Coalescing
// ---------------------------------------------------------------------------

TEST_F(LightPageTest, ADraggedSliderStoresEveryStepAndSendsOnceWhenReleased) {
  ShowPage();
  Choose(1);
  WorkerTakesAll();
  host.wait_dialogs = 0;
  auto* slider = Get<Velum::MSlider>(Id::kBrightness);
  CRect track = slider->GetRect();
  std::vector<int> xs;
  // 50 evenly spaced positions from 10 px inside the right end to 10 px inside the left: i = 0
  // gives right - 10 and i = 49 gives right - 10 - (width - 20) = left + 10.
  for (int i = 0; i < 50; ++i) xs.push_back(track.right - 10 - (i * (track.Width() - 20)) / 49);  // right to left
  xs.push_back(track.left + track.Width() / 2);  // and back to the middle
  CRect thumb = slider->GetThumbRect();
  dialog.PressAt(thumb.CenterPoint().x, thumb.CenterPoint().y);
  for (int x : xs) {
    dialog.MoveTo(x, thumb.CenterPoint().y);
    // Every step is written to the row as it happens, so the stored brightness follows the thumb.
    EXPECT_EQ(Row(1).brightness, slider->GetProgress()) << "stored at once";
  }
  // No command is queued while the thumb is held.
  EXPECT_EQ(host.commands.size(), host.taken) << "nothing goes out during the drag";
  dialog.Release();
  // Only the release queues, and it queues exactly one kApplyLighting with one wait dialog.
  EXPECT_EQ(host.commands.size() - host.taken, 1u);
  EXPECT_EQ(host.commands.back(), WorkerCommand::kApplyLighting);
  EXPECT_EQ(host.wait_dialogs, 1);
  EXPECT_EQ(Row(1).brightness, slider->GetProgress());
  EXPECT_EQ(slider->GetProgress(), 3) << "the middle of 1..5";
}

TEST_F(LightPageTest, AChangeWhileALightingCommandWaitsIsStoredAndQueuesNothingMore) {
  ShowPage();
  Choose(5);  // palette 2
  WorkerTakesAll();
  host.wait_dialogs = 0;
  // Palette button offset n stores colour index n: +3, then +6, then +1 leaves index 1 stored.
  Click(Id::kPalette2 + 3);
  Click(Id::kPalette2 + 6);  // while the first one waits
  Click(Id::kPalette2 + 1);
  // Only the first click queues a command; the next two change only the row, which the waiting
  // command reads when the worker takes it.
  EXPECT_EQ(host.commands.size() - host.taken, 1u);
  EXPECT_EQ(host.wait_dialogs, 1);
  EXPECT_EQ(Row(5).colorindex, 1) << "the waiting command will read the newest";
  WorkerTakesAll();
  Click(Id::kPalette2 + 7);
  // Once the worker has taken the command, +7 queues a new one and stores index 7.
  EXPECT_EQ(host.commands.size() - host.taken, 1u) << "once taken, the next change queues again";
  EXPECT_EQ(Row(5).colorindex, 7);
}

TEST_F(LightPageTest, TheDirectionButtonsStoreTheFamilysValuesAndShowWhatIsStored) {
  ShowPage();
  // The stored direction depends on the model: left/right give 1/2 on model 201 and 0/1 on model
  // 150, while up/down give 2/1 on both.
  const struct {
    int32_t model;
    int32_t mode;
    unsigned button;
    int32_t stored;
  } cases[] = {
      {201, 1, Id::kLeft, 1}, {201, 1, Id::kRight, 2}, {150, 1, Id::kLeft, 0}, {150, 1, Id::kRight, 1},
      {201, 7, Id::kUp, 2},   {201, 7, Id::kDown, 1},  {150, 7, Id::kUp, 2},   {150, 7, Id::kDown, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.model << " " << c.button);
    host.State().current_model = c.model;
    Choose(c.mode);
    Click(c.button);
    EXPECT_EQ(Row(c.mode).direction, c.stored);
    // Refresh rebuilds the buttons from the stored row, so the checked button shows what was
    // stored and not what was clicked.
    light->Refresh();  // shown again from the row
    EXPECT_TRUE(Get<Velum::CRadioButton>(c.button)->GetCheck());
  }
}

// ---------------------------------------------------------------------------
// The free colour
// ---------------------------------------------------------------------------

TEST_F(LightPageTest, AnEditHolding300Shows255MovesItsSliderAndSendsWhenClosed) {
  ShowPage();
  Choose(4);
  WorkerTakesAll();
  // The green edit and slider sit one id after the red ones.
  auto* edit = Get<Velum::MEdit>(Id::kRedEdit + 1);  // green
  Click(Id::kRedEdit + 1);
  ASSERT_TRUE(edit->IsEditFocused());
  Velum::Headless::KeyPress(Velum::VK_END);
  // END and three backspaces clear up to three digits before typing.
  for (int i = 0; i < 3; ++i) Velum::Headless::KeyPress(Velum::VK_BACK);
  Velum::Headless::TypeText(u"300");
  Velum::Headless::PumpMessages();
  // 300 is clamped to 255; the edit, the slider and the green channel of the stored colour all
  // hold 255 while the edit is still open.
  EXPECT_EQ(edit->GetEditText(), u"255");
  EXPECT_EQ(Get<Velum::MSlider>(Id::kRedSlider + 1)->GetProgress(), 255);
  EXPECT_EQ(Orvane::GreenOf(static_cast<uint32_t>(Row(4).color_value)), 255);
  EXPECT_EQ(host.commands.size(), host.taken) << "typing is not sent";
  // Only Return, which closes the edit, queues the command.
  Velum::Headless::KeyPress(Velum::VK_RETURN);
  Velum::Headless::PumpMessages();
  EXPECT_EQ(host.commands.size() - host.taken, 1u);
  EXPECT_EQ(host.commands.back(), WorkerCommand::kApplyLighting);
}

TEST_F(LightPageTest, ClearingTheColourfulBoxMakesTheColourRedNotThePreviousOne) {
  ShowPage();
  // The row is stored with colourful on and a blue colour, so the test can check that clearing the
  // box does not bring the blue back.
  LightRecord row = Row(4);
  row.colorful = 1;
  row.color_value = static_cast<int32_t>(Orvane::NamedColour::kBlue);
  Store(row);
  Choose(4);
  WorkerTakesAll();
  host.wait_dialogs = 0;
  ASSERT_TRUE(Get<Velum::CCheckButton>(Id::kColourful)->GetCheck());
  Click(Id::kColourful);
  row = Row(4);
  // Clearing the box stores colourful 0 and colour 255 and shows 255 on the colour button and in
  // the colour set.
  EXPECT_EQ(row.colorful, 0);
  EXPECT_EQ(row.color_value, 255);
  EXPECT_EQ(Get<Velum::CColorButton>(Id::kColourButton)->GetColor(), 255u);
  EXPECT_EQ(light->Colours().Components(), 255u);
  // One command is queued, and it opens no wait dialog.
  EXPECT_EQ(host.commands.size() - host.taken, 1u);
  EXPECT_EQ(host.wait_dialogs, 0) << "a quiet send";
}

TEST_F(LightPageTest, AReadyColourClearsTheColourfulBoxAndKeepsTheColour) {
  ShowPage();
  Choose(4);  // colourful at first
  WorkerTakesAll();
  // A ready colour both sets the colour and clears the colourful box, and the change is stored and
  // queued once.
  Click(Id::kReadyColours + 5);  // magenta
  LightRecord row = Row(4);
  EXPECT_EQ(row.colorful, 0);
  EXPECT_EQ(row.color_value, static_cast<int32_t>(Orvane::NamedColour::kMagenta));
  EXPECT_FALSE(Get<Velum::CCheckButton>(Id::kColourful)->GetCheck());
  EXPECT_EQ(light->Colours().Components(), Orvane::NamedColour::kMagenta);
  EXPECT_EQ(host.commands.size() - host.taken, 1u);
}

// ---------------------------------------------------------------------------
// Per-key colours
// ---------------------------------------------------------------------------

TEST_F(LightPageTest, PaintingKeysStoresTheWholeTableOfTheSlotAndWritesIt) {
  ShowPage();
  Choose(11);
  // Mode 11 puts the page into painting and switches the keyboard view to paint mode.
  ASSERT_TRUE(light->Painting());
  auto* view = Get<Velum::KeyboardCtrl>(Id::kKeyboardView);
  EXPECT_EQ(view->GetKeyboardCtrlMode(), Velum::KeyboardCtrl::kModePaint);
  WorkerTakesAll();
  host.wait_dialogs = 0;
  // While painting, a ready colour becomes the paint colour: it is stored in row 11's colour but
  // queues nothing.
  Click(Id::kReadyColours + 3);  // blue paints; nothing is sent
  EXPECT_EQ(host.commands.size(), host.taken);
  EXPECT_EQ(Row(11).color_value, static_cast<int32_t>(Orvane::NamedColour::kBlue));

  std::vector<Velum::KEY_INFO*> keys = view->GetKeyItems();
  ASSERT_GE(keys.size(), 10u);
  std::vector<uint32_t> painted;
  for (size_t i = 0; i < 10; ++i) {
    // Key rectangles are in the view's own coordinates; the offset by the view's corner turns them
    // into dialog coordinates for the click.
    CRect r = view->GetRealRect(keys[i * 3]->rect);
    r.OffsetRect(view->GetRect().left, view->GetRect().top);
    dialog.ClickAt(r.CenterPoint().x, r.CenterPoint().y);
    // Every third key is painted, keys 0, 3, ..., 27.
    painted.push_back(keys[i * 3]->key_value);
  }
  std::vector<Orvane::KeyLightRecord> stored;
  // Each click stores one record per key of the layout, not only the painted ones.
  ASSERT_EQ(Orvane::ListKeyLights(128, stored), static_cast<int>(keys.size())) << "every key, each click";
  for (const auto& key : stored) {
    bool is_painted = std::find(painted.begin(), painted.end(), static_cast<uint32_t>(key.key_code)) != painted.end();
    // Painted keys hold blue and every other key holds 0.
    EXPECT_EQ(key.key_rgb, is_painted ? static_cast<int32_t>(Orvane::NamedColour::kBlue) : 0) << key.key_code;
  }
  // One kCustomColours command and one wait dialog for all ten clicks, because every later click
  // came while the first write was still waiting.
  EXPECT_EQ(Queued(WorkerCommand::kCustomColours), 1) << "the clicks came while the first write waited";
  EXPECT_EQ(host.wait_dialogs, 1);
}

TEST_F(LightPageTest, EachSlotKeepsItsOwnColoursAndIsSentToTheKeyboard) {
  ShowPage();
  Choose(11);
  auto* view = Get<Velum::KeyboardCtrl>(Id::kKeyboardView);
  const uint32_t first_key = view->GetKeyItems()[0]->key_value;
  CRect r = view->GetRealRect(view->GetKeyItems()[0]->rect);
  r.OffsetRect(view->GetRect().left, view->GetRect().top);
  dialog.ClickAt(r.CenterPoint().x, r.CenterPoint().y);  // slot 1: the first key red
  // No ready colour has been chosen, so the first key is painted with the row's starting colour,
  // 255.
  ASSERT_EQ(view->GetKeyColor(first_key), 255u);

  const struct {
    int32_t model;
    bool custom_lighting;
  } cases[] = {{201, false}, {150, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    host.State().current_model = c.model;
    host.State().custom_lighting_chosen = false;
    WorkerTakesAll();
    // The third argument is the slot index; Slot() and light_sub_option are 0-based, so index 1 is
    // slot 2.
    light->OnMessage(Id::kSlotList, 2, 1, 0);  // slot 2
    EXPECT_EQ(light->Slot(), 1);
    EXPECT_EQ(host.State().light_sub_option, 1);
    EXPECT_EQ(view->GetKeyColor(first_key), 0u) << "slot 2 has no colours yet";
    // Model 150 sets custom_lighting_chosen on a slot change and model 201 does not; both queue
    // one kApplyLighting.
    EXPECT_EQ(host.State().custom_lighting_chosen.load(), c.custom_lighting);
    EXPECT_EQ(host.commands.size() - host.taken, 1u);
    EXPECT_EQ(host.commands.back(), WorkerCommand::kApplyLighting);
    // Back on slot 1, the first key shows its red again, so each slot keeps its own table.
    light->OnMessage(Id::kSlotList, 2, 0, 0);  // back to slot 1
    EXPECT_EQ(view->GetKeyColor(first_key), 255u);
  }
}

// ---------------------------------------------------------------------------
// Areas
// ---------------------------------------------------------------------------

TEST_F(LightPageTest, AnAreaColourGoesIntoItsNibbleAndKeepsTheOthers) {
  ShowPage();
  LightRecord row = Row(12);
  // Six areas share three fields, one per nibble: speed holds area 1 (and 6) high and the speed
  // low, direction holds area 3 high and area 2 low, colorindex holds area 5 high and area 4 low.
  row.speed = 0x23;      // area 1 (and 6): 2, speed 3
  row.direction = 0x45;  // area 3: 4, area 2: 5
  row.colorindex = 0x16;  // area 5: 1, area 4: 6
  Store(row);
  Choose(12);
  const struct {
    int area;
    int index;
    int32_t speed, direction, colorindex;
  } cases[] = {
      {2, 6, 0x23, 0x46, 0x16}, {3, 0, 0x23, 0x06, 0x16}, {4, 2, 0x23, 0x06, 0x12},
      {5, 5, 0x23, 0x06, 0x52}, {1, 4, 0x43, 0x06, 0x52}, {6, 1, 0x13, 0x06, 0x52},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.area);
    WorkerTakesAll();
    // An area's buttons start one id after its caption, so area 2 with index 6 is kAreaFirst +
    // kAreaStride + 7.
    Click(Id::kAreaFirst + Id::kAreaStride * (c.area - 1) + 1 + c.index);
    row = Row(12);
    EXPECT_EQ(row.speed, c.speed);
    EXPECT_EQ(row.direction, c.direction);
    EXPECT_EQ(row.colorindex, c.colorindex);
    EXPECT_EQ(light->Areas().SelectedIndex(c.area), c.index);
    EXPECT_EQ(host.commands.size() - host.taken, 1u);
  }
  // Area 6 wrote 1 into the nibble last, so area 1 shows index 1 too.
  EXPECT_EQ(light->Areas().SelectedIndex(1), 1) << "areas 1 and 6 share their nibble, and show it";
}

// ---------------------------------------------------------------------------
// Texts
// ---------------------------------------------------------------------------

TEST_F(LightPageTest, ALanguageChangeRetitlesTheControlsAndTheEffects) {
  ShowPage();
  Choose(3);
  // After the language change ApplyTexts retitles the list, captions and labels; the list keeps
  // mode 3 selected.
  Orvane::SetCurrentLanguage(2052);
  light->ApplyTexts();
  EXPECT_EQ(Get<Velum::DListBox>(Id::kEffectList)->GetItemText(0), u"波浪");
  EXPECT_EQ(Get<Velum::DListBox>(Id::kEffectList)->GetCurData(), 3);
  EXPECT_EQ(Get<Velum::MText>(Id::kBrightnessCaption)->GetTitle(), u"亮度");
  EXPECT_EQ(Get<Velum::MText>(Id::kRedLabel)->GetTitle(), u"红");
  Orvane::SetCurrentLanguage(1033);
  light->ApplyTexts();
  // An area's caption is the first id of its block: kAreaFirst + kAreaStride is area 2's.
  EXPECT_EQ(Get<Velum::MText>(Id::kAreaFirst + Id::kAreaStride)->GetTitle(), u"Area 2");
}

}  // namespace
}  // namespace OrvaneTest

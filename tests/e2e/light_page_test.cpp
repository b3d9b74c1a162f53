// The light page in the whole main window on the headless window system,
// against the simulated keyboard: what the user chooses and changes there is
// what the keyboard decodes from the wire, for family B over cable and over
// the wireless receiver, and for a family A model of a test catalogue.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/pages/light_controls.h"
#include "app/pages/light_effect.h"
#include "app/pages/light_page.h"
#include "device/keyboard_reports.h"
#include "files/layout_model.h"
#include "main_window_fixture.h"
#include "sim/sim_hid_bus.h"
#include "sim/sim_keyboard.h"
#include "sim/sim_presets.h"
#include "store/light_store.h"
#include "ui/controls/d_list_box.h"
#include "ui/controls/keyboard_ctrl.h"
#include "ui/controls/m_combo_box.h"
#include "ui/controls/m_edit.h"
#include "ui/controls/m_slider.h"
#include "ui/host/headless/headless_input.h"
#include "ui/host/window_system.h"

namespace OrvaneTest {
namespace {

using namespace Orvane;
namespace Id = LightControl;
namespace fs = std::filesystem;

// The test catalogue's family A keyboard (tests/e2e/data/K150.xml). The link
// talks to the interfaces of the supported model (201) whatever layout is
// loaded, so the simulated T880 takes its reports; the loaded model chooses
// the protocol family.
constexpr int32_t kFamilyAModel = 150;

class LightPageE2E : public MainWindowTest {
 protected:
  // The window with the light page shown.
  void OpenLightPage() {
    if (!window) Build();
    if (!keyboard) keyboard = parts->SimulatedKeyboard();
    Open();
    window->SelectPage(Page::kLight);
    ASSERT_TRUE(Settle());
    keyboard->ClearReports();
  }
  // The T880 leaves its cable for its receiver.
  void UseReceiver() {
    parts->SimBus()->Unplug(parts->SimulatedKeyboard());
    keyboard = parts->SimBus()->Plug(T880ReceiverConfig());
  }
  // A copy of the program folder whose catalogue has the family A keyboard as
  // well; the window opened with its layout and the light page shown.
  void OpenFamilyAModel() {
    fs::path folder = CopyProgramFolder();
    fs::copy_file(fs::path(ORVANE_SOURCE_DIR) / "tests/e2e/data/K150.xml", folder / "layouts/K150.xml");
    ASSERT_TRUE(AddFamilyAToCatalogue(folder));
    Build();
    keyboard = parts->SimulatedKeyboard();
    Open();
    ASSERT_TRUE(window->LoadLayout(kFamilyAModel));
    window->SelectPage(Page::kLight);
    ASSERT_TRUE(Settle());
  }

  LightPage& Light() { return *static_cast<LightPage*>(window->GetPage(Page::kLight)); }
  Velum::DListBox& List() { return *dynamic_cast<Velum::DListBox*>(Control(Id::kEffectList)); }
  SimFirmwareState Keyboard() { return keyboard->State(); }
  LightRecord Row(int32_t mode) {
    LightRecord row;
    EXPECT_TRUE(GetLight(1, mode, row)) << mode;
    return row;
  }
  void ClickAt(int x, int y) {
    ASSERT_TRUE(Velum::Headless::ClickAt(Hwnd(), x, y));
    ASSERT_TRUE(Settle());
  }
  void ClickControl(unsigned id) {
    Velum::CPoint centre = Control(id)->GetRect().CenterPoint();
    ClickAt(centre.x, centre.y);
  }
  void ChooseRow(int row) {
    Velum::CRect r = List().GetRect();
    ClickAt(r.left + 80, r.top + row * List().GetItemHeight() + List().GetItemHeight() / 2);
    ASSERT_EQ(List().GetCurSel(), row);
  }
  void ClickKey(const Velum::KEY_INFO& key) {
    auto* view = dynamic_cast<Velum::KeyboardCtrl*>(Control(Id::kKeyboardView));
    Velum::CRect r = view->GetRealRect(key.rect);
    r.OffsetRect(view->GetRect().left, view->GetRect().top);
    ClickAt(r.CenterPoint().x, r.CenterPoint().y);
  }
  // A wheel notch over a control, away from the user (the value goes up).
  void WheelUp(unsigned id) {
    Velum::CPoint centre = Control(id)->GetRect().CenterPoint();
    ASSERT_TRUE(Velum::Headless::MouseMoveTo(Hwnd(), centre.x, centre.y));
    ASSERT_TRUE(Velum::Headless::MouseWheel(120));
    ASSERT_TRUE(Settle());
  }
  Velum::HWND Hwnd() { return window->GetSafeHwnd(); }
  void SavePicture(const std::string& name) {
    window->GetPaintManager().RenderFrame(window->GetPaintManager().GetClientRect());
    fs::create_directories(ORVANE_BINARY_DIR "/artefacts");
    Velum::Headless::SaveFramePng(Hwnd(), ORVANE_BINARY_DIR "/artefacts/light_page_" + name + ".png");
  }
  // What the slot list does when the user picks a slot in its drop-down.
  void PickSlot(int index) {
    dynamic_cast<Velum::MComboBox*>(Control(Id::kSlotList))->SetCurSel(index);
    Light().OnMessage(Id::kSlotList, 2, static_cast<unsigned>(index), 0);
    ASSERT_TRUE(Settle());
  }

  // What family B decodes is the stored row (the custom slot for a per-key effect).
  void ExpectKeyboardShows(const LightRecord& row, int slot = 0) {
    const SimLighting& k = Keyboard().lighting;
    EXPECT_EQ(k.mode, row.mode);
    EXPECT_EQ(k.brightness, row.brightness);
    EXPECT_EQ(k.colour_index, row.colorindex);
    if (row.mode == kColourInDirectionMode) {
      EXPECT_EQ(k.colour, static_cast<uint32_t>(row.color_value));
    } else {
      EXPECT_EQ(k.direction, row.direction);
      EXPECT_EQ(k.speed, row.speed);
      EXPECT_EQ(k.sub_option, (row.config_func & EffectFlag::kPerKey) ? slot : 0);
    }
  }
  // Chooses every listed effect in turn: the ones the page sends reach the
  // keyboard as stored, in the variant of the connection; the others send nothing.
  // With a name, a picture of the page for each effect is kept in
  // build/artefacts/light_page_<name>_<mode>.png.
  void ChooseEveryEffect(SimLightingCommand variant, int expected_rows, const std::string& pictures = "") {
    ASSERT_EQ(List().GetItemCount(), expected_rows);
    for (int i = 0; i < List().GetItemCount(); ++i) {
      const int before = Keyboard().lighting_commands;
      ChooseRow(i);
      const LightRecord row = Row(static_cast<int32_t>(List().GetItemData(i)));
      SCOPED_TRACE(row.mode);
      if (!pictures.empty()) SavePicture(pictures + "_" + std::to_string(row.mode));
      if (!SendsEffect(row.config_func)) {
        EXPECT_EQ(Keyboard().lighting_commands, before) << "music and screen lighting send no effect";
        continue;
      }
      EXPECT_EQ(Keyboard().lighting_commands, before + 1);
      EXPECT_EQ(Keyboard().last_lighting_command, variant);
      ExpectKeyboardShows(row);
    }
  }

  std::shared_ptr<SimKeyboard> keyboard;
};

// ---------------------------------------------------------------------------
// Every effect, three ways
// ---------------------------------------------------------------------------

TEST_F(LightPageE2E, EveryEffectReachesTheKeyboardAsStoredOverTheCable) {
  OpenLightPage();
  ChooseEveryEffect(SimLightingCommand::CableB, 14, "cable");
}

TEST_F(LightPageE2E, EveryEffectReachesTheKeyboardAsStoredOverTheReceiver) {
  Build();
  UseReceiver();
  OpenLightPage();
  ASSERT_EQ(window->ConnectionMode(), 1);
  EXPECT_LT(List().FindItemData(13), 0) << "the receiver carries no music";
  ChooseEveryEffect(SimLightingCommand::WirelessB, 13);
}

// Family A selects a newly chosen effect first and sends its parameters with
// the next change.
TEST_F(LightPageE2E, EveryEffectReachesAFamilyAKeyboardSelectedFirstThenWithItsParameters) {
  OpenFamilyAModel();
  ASSERT_EQ(List().GetItemCount(), 5);
  for (int i = 0; i < List().GetItemCount(); ++i) {
    ChooseRow(i);
    const int32_t mode = static_cast<int32_t>(List().GetItemData(i));
    SCOPED_TRACE(mode);
    EXPECT_EQ(Keyboard().last_lighting_command, SimLightingCommand::SelectModeA);
    EXPECT_EQ(Keyboard().lighting.mode, mode);
    WheelUp(Id::kBrightness);
    const LightRecord row = Row(mode);
    EXPECT_EQ(row.brightness, 3) << "2 and a notch";
    const SimLighting& k = Keyboard().lighting;
    EXPECT_EQ(Keyboard().last_lighting_command, SimLightingCommand::ParametersA);
    EXPECT_EQ(k.mode, mode) << "still the chosen effect";
    EXPECT_EQ(k.brightness, row.brightness);
    EXPECT_EQ(k.speed, row.speed & 0x0F);
    EXPECT_EQ(k.direction, row.direction & 3);
    EXPECT_EQ(k.colourful, row.colorful != 0);
    EXPECT_EQ(k.colour, static_cast<uint32_t>(row.color_value));
  }
}

// ---------------------------------------------------------------------------
// Parameters
// ---------------------------------------------------------------------------

TEST_F(LightPageE2E, FiftySliderMovesInABurstSendAtMostTwoCommandsAndEndAtTheLastPosition) {
  OpenLightPage();
  ChooseRow(0);
  auto* slider = dynamic_cast<Velum::MSlider*>(Control(Id::kBrightness));
  const Velum::CRect track = slider->GetRect();
  const Velum::CPoint thumb = slider->GetThumbRect().CenterPoint();
  const int before = Keyboard().lighting_commands;
  ASSERT_TRUE(Velum::Headless::MouseMoveTo(Hwnd(), thumb.x, thumb.y));
  ASSERT_TRUE(Velum::Headless::MouseDown(Velum::Headless::Button::Left));
  for (int i = 0; i < 50; ++i) {
    const int x = track.left + 10 + ((i * 37) % 50) * (track.Width() - 20) / 49;  // back and forth
    ASSERT_TRUE(Velum::Headless::MouseMoveTo(Hwnd(), x, thumb.y));
  }
  ASSERT_TRUE(Velum::Headless::MouseMoveTo(Hwnd(), track.left + 20, thumb.y));  // the last: 1
  ASSERT_TRUE(Velum::Headless::MouseUp(Velum::Headless::Button::Left));
  ASSERT_TRUE(Settle());
  EXPECT_LE(Keyboard().lighting_commands - before, 2);
  EXPECT_GE(Keyboard().lighting_commands - before, 1);
  EXPECT_EQ(slider->GetProgress(), 1);
  EXPECT_EQ(Row(1).brightness, 1);
  EXPECT_EQ(Keyboard().lighting.brightness, 1);
}

TEST_F(LightPageE2E, AnEditHolding300Shows255AndTheKeyboardGetsIt) {
  OpenLightPage();
  ChooseRow(3);  // Static: its colour travels to the keyboard
  ClickControl(Id::kRedEdit + 1);
  auto* edit = dynamic_cast<Velum::MEdit*>(Control(Id::kRedEdit + 1));
  ASSERT_TRUE(edit->IsEditFocused());
  Velum::Headless::KeyPress(Velum::VK_END);
  for (int i = 0; i < 3; ++i) Velum::Headless::KeyPress(Velum::VK_BACK);
  Velum::Headless::TypeText(u"300");
  Velum::Headless::KeyPress(Velum::VK_RETURN);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(edit->GetEditText(), u"255");
  EXPECT_EQ(dynamic_cast<Velum::MSlider*>(Control(Id::kRedSlider + 1))->GetProgress(), 255);
  EXPECT_EQ(Keyboard().lighting.colour, 0x00FFFFu) << "red (the colourful start) with green 255";
  ExpectKeyboardShows(Row(4));
}

TEST_F(LightPageE2E, ClearingTheColourfulBoxMakesTheKeyboardRedNotThePreviousColour) {
  OpenLightPage();
  ChooseRow(3);
  ClickControl(Id::kReadyColours + 3);  // blue, which clears the box
  ASSERT_EQ(Keyboard().lighting.colour, NamedColour::kBlue);
  ClickControl(Id::kColourful);  // colourful again
  ClickControl(Id::kColourful);  // and cleared
  EXPECT_EQ(Row(4).colorful, 0);
  EXPECT_EQ(Keyboard().lighting.colour, NamedColour::kRed);
}

TEST_F(LightPageE2E, AProfileSwitchLeavesTheLightingAsItWas) {
  OpenLightPage();
  ChooseRow(4);
  const SimFirmwareState before = Keyboard();
  window->SwitchProfile(2);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Light().ShownMode(), 5);
  EXPECT_EQ(Keyboard().lighting_commands, before.lighting_commands);
  ExpectKeyboardShows(Row(5));
}

// ---------------------------------------------------------------------------
// Per-key colours, slots, areas
// ---------------------------------------------------------------------------

TEST_F(LightPageE2E, TenPaintedKeysReachTheKeyboardAtTheirLedIndices) {
  OpenLightPage();
  ChooseRow(10);  // per-key colours
  ASSERT_TRUE(Light().Painting());
  ClickControl(Id::kReadyColours + 6);  // cyan paints
  auto* view = dynamic_cast<Velum::KeyboardCtrl*>(Control(Id::kKeyboardView));
  std::vector<Velum::KEY_INFO*> keys = view->GetKeyItems();
  std::vector<uint32_t> painted;
  for (size_t i = 0; i < 10; ++i) {
    ClickKey(*keys[i * 7]);
    painted.push_back(keys[i * 7]->key_value);
  }
  const KeyIndexMap leds = window->State().Layout()->light_index_map;
  const SimFirmwareState k = Keyboard();
  EXPECT_GE(k.custom_transfers, 1);
  for (const Velum::KEY_INFO* key : keys) {
    const bool is_painted = std::find(painted.begin(), painted.end(), key->key_value) != painted.end();
    EXPECT_EQ(k.CustomColour(leds.at(static_cast<int32_t>(key->key_value))),
              std::optional<uint32_t>(is_painted ? NamedColour::kCyan : 0u))
        << key->key_value;
  }
}

TEST_F(LightPageE2E, ASecondSlotShowsAndWritesItsOwnColoursAndTheKeyboardIsToldTheSlot) {
  OpenLightPage();
  ChooseRow(10);
  auto* view = dynamic_cast<Velum::KeyboardCtrl*>(Control(Id::kKeyboardView));
  const Velum::KEY_INFO first = *view->GetKeyItems()[0];
  ClickKey(first);  // slot 1: red
  PickSlot(1);
  EXPECT_EQ(Keyboard().lighting.sub_option, 1);
  EXPECT_EQ(view->GetKeyColor(first.key_value), 0u);
  ClickKey(*view->GetKeyItems()[1]);
  std::vector<KeyLightRecord> slot2;
  ListKeyLights(129, slot2);
  auto colour_of = [&](uint32_t code) {
    for (const auto& key : slot2) {
      if (static_cast<uint32_t>(key.key_code) == code) return key.key_rgb;
    }
    return -1;
  };
  EXPECT_EQ(colour_of(first.key_value), 0);
  EXPECT_EQ(colour_of(view->GetKeyItems()[1]->key_value), 255);
  const int led = window->State().Layout()->light_index_map.at(static_cast<int32_t>(first.key_value));
  EXPECT_EQ(Keyboard().CustomColour(led), std::optional<uint32_t>(0u)) << "the keyboard has slot 2's table";
}

TEST_F(LightPageE2E, AFamilyASlotIsSelectedWithTheCustomLightingCommand) {
  OpenFamilyAModel();
  ChooseRow(3);  // per-key colours
  PickSlot(2);
  const LightRecord row = Row(4);
  EXPECT_EQ(Keyboard().last_lighting_command, SimLightingCommand::CustomLighting);
  EXPECT_EQ(Keyboard().lighting.mode, 4);
  EXPECT_EQ(Keyboard().lighting.sub_option, 2);
  EXPECT_EQ(Keyboard().lighting.brightness, row.brightness);
  EXPECT_EQ(Keyboard().lighting.speed, row.speed);
}

TEST_F(LightPageE2E, AreaColoursTravelInTheirNibbles) {
  OpenLightPage();
  ChooseRow(11);  // areas
  ClickControl(Id::kAreaFirst + Id::kAreaStride * 1 + 1 + 6);  // area 2, white
  ClickControl(Id::kAreaFirst + Id::kAreaStride * 0 + 1 + 3);  // area 1, index 3
  ClickControl(Id::kAreaFirst + Id::kAreaStride * 4 + 1 + 5);  // area 5, index 5
  const LightRecord row = Row(12);
  EXPECT_EQ(row.direction & 0x0F, 6);
  EXPECT_EQ(row.speed, 0x33) << "area 1 over the speed 3";
  EXPECT_EQ(row.colorindex, 0x50);
  ExpectKeyboardShows(row);
}

}  // namespace
}  // namespace OrvaneTest

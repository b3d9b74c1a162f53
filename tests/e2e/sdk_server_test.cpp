// The SDK server in the whole main window against the simulated T880: a
// client sees the layout as one controller, and its mode and LED changes take
// the light page's way to the keyboard.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/c_ui_message_box.h"
#include "app/keyboard_dlg.h"
#include "app/main_window_state.h"
#include "app/pages/config_page.h"
#include "app/pages/light_effect.h"
#include "app/sdk_server.h"
#include "app/settings.h"
#include "files/language_texts.h"
#include "lighting/sdk_socket_client.h"
#include "lighting/sdk_test_client.h"
#include "main_window_fixture.h"
#include "platform/tcp_server.h"
#include "sim/sim_keyboard.h"
#include "store/light_store.h"
#include "ui/controls/c_check_button.h"
#include "ui/host/headless/headless_input.h"
#include "ui/text.h"

namespace OrvaneTest {
namespace {

using namespace Orvane;
namespace C = SdkClient;
namespace fs = std::filesystem;

using Connection = SdkClient::Socket;

class SdkServerE2E : public MainWindowTest {
 protected:
  // A port nobody listens on now, so that runs side by side do not meet.
  uint16_t FreePort() {
    TcpServer probe([] { return nullptr; });
    if (!probe.Start({})) return 0;
    const uint16_t port = probe.Port();
    probe.Stop();
    return port;
  }
  // `family_a`: the catalogue holds the family A keyboard as well.
  void OpenWithServer(bool family_a = false) {
    if (family_a) {
      fs::path folder = CopyProgramFolder();
      fs::copy_file(fs::path(ORVANE_SOURCE_DIR) / "tests/e2e/data/K150.xml", folder / "layouts/K150.xml");
      ASSERT_TRUE(AddFamilyAToCatalogue(folder));
    }
    const uint16_t port = FreePort();
    ASSERT_NE(port, 0);
    ReadSetting(u"sdk_server");  // creates the settings key
    ASSERT_TRUE(WriteSetting(u"sdk_server", u"1"));
    ASSERT_TRUE(WriteSetting(u"sdk_port", Velum::Utf8ToUtf16(std::to_string(port))));
    Build();
    keyboard = parts->SimulatedKeyboard();
    Open();
    ASSERT_NE(window->Sdk(), nullptr);
    ASSERT_EQ(window->Sdk()->Port(), port);
    window->SelectPage(Page::kLight);
    ASSERT_TRUE(Settle());
  }
  std::shared_ptr<SimKeyboard> keyboard;
};

TEST_F(SdkServerE2E, OffUnlessTheSettingOrTheCommandLineAsks) {
  Open();
  EXPECT_EQ(window->Sdk(), nullptr);
}

// The settings page's box: the server starts and stops at once, and the
// setting follows; a port taken by another program leaves it off and says so.
TEST_F(SdkServerE2E, TheSettingsPageBoxLetsOtherProgramsInAndOut) {
  const uint16_t port = FreePort();
  ASSERT_NE(port, 0);
  ReadSetting(u"sdk_server");  // creates the settings key
  ASSERT_TRUE(WriteSetting(u"sdk_port", Velum::Utf8ToUtf16(std::to_string(port))));
  Open();
  window->SelectPage(Page::kConfig);
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(Visible(ConfigPage::kSdkServerId));
  auto* box = dynamic_cast<Velum::CCheckButton*>(Control(ConfigPage::kSdkServerId));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetCheck(), 0);

  auto click_box = [&] {
    Click(ConfigPage::kSdkServerId);
    Velum::Headless::PumpMessages();
  };
  click_box();
  ASSERT_NE(window->Sdk(), nullptr);
  EXPECT_EQ(box->GetCheck(), 1);
  EXPECT_EQ(ReadSetting(u"sdk_server"), 1);
  {
    Connection client(port);
    ASSERT_TRUE(client.Connected());
    EXPECT_EQ(C::Reader(client.Ask(C::Packet(0, 0))).U32(), 1u) << "one controller";
  }

  click_box();
  EXPECT_EQ(window->Sdk(), nullptr);
  EXPECT_EQ(box->GetCheck(), 0);
  EXPECT_EQ(ReadSetting(u"sdk_server"), 0);
  EXPECT_FALSE(Connection(port).Connected());

  // Another program on the port.
  TcpServer other([] { return nullptr; });
  TcpServerOptions taken;
  taken.port = port;
  ASSERT_TRUE(other.Start(taken));
  std::u16string said;
  ModalScript script(AnswerMessageBox(CUIMessageBox::kConfirmId, said));
  click_box();
  EXPECT_EQ(said, GetText(kDialogSection, 1520, 1033));
  EXPECT_EQ(window->Sdk(), nullptr);
  EXPECT_EQ(box->GetCheck(), 0);
  EXPECT_EQ(ReadSetting(u"sdk_server"), 0);
}

// Another model's layout: every client hears that the controllers changed,
// and asking again describes the new keyboard.
TEST_F(SdkServerE2E, ClientsAreToldWhenTheModelChanges) {
  OpenWithServer(/*family_a=*/true);
  Connection client(window->Sdk()->Port());
  ASSERT_TRUE(client.Connected());
  ASSERT_EQ(C::Reader(client.Ask(C::Packet(0, 40, C::U32Data(3)))).U32(), 3u);
  const C::ControllerFields before = C::ReadController(client.Ask(C::Packet(0, 1, C::U32Data(3))), 3);

  ASSERT_TRUE(window->LoadLayout(150));
  const std::string told = client.Read(16);
  ASSERT_EQ(told.size(), 16u);
  EXPECT_EQ(told.substr(0, 4), "ORGB");
  EXPECT_EQ(C::Reader(told.substr(8, 4)).U32(), 100u) << "device list updated";
  EXPECT_EQ(C::Reader(told.substr(12, 4)).U32(), 0u);
  const C::ControllerFields after = C::ReadController(client.Ask(C::Packet(0, 1, C::U32Data(3))), 3);
  EXPECT_NE(after.name, before.name);
  EXPECT_NE(after.leds.size(), before.leds.size());

  ASSERT_TRUE(window->LoadLayout(150));  // the same model again: nothing to tell
  EXPECT_EQ(C::Reader(client.Ask(C::Packet(0, 0))).U32(), 1u) << "the next answer is the count's";
}

// Effects whose colours come from fixed choices: a palette effect offers its
// one colour, the area effect its six; a client's colours become the nearest
// choices, and a palette with the colourful setting takes the random mode.
TEST_F(SdkServerE2E, PaletteAndAreaColoursAreOfferedAndTakenAsTheNearestChoices) {
  constexpr uint32_t kModeSpecificFlag = 0x40, kRandomFlag = 0x80;
  constexpr uint32_t kModeSpecific = 2, kRandom = 3;
  OpenWithServer();
  Connection client(window->Sdk()->Port());
  ASSERT_TRUE(client.Connected());
  ASSERT_EQ(C::Reader(client.Ask(C::Packet(0, 40, C::U32Data(3)))).U32(), 3u);
  const C::ControllerFields c = C::ReadController(client.Ask(C::Packet(0, 1, C::U32Data(3))), 3);
  auto index_of = [&](int32_t value) {
    for (size_t i = 0; i < c.modes.size(); ++i)
      if (c.modes[i].value == value) return static_cast<int32_t>(i);
    return -1;
  };
  auto stored = [](int32_t mode) {
    LightRecord row;
    EXPECT_TRUE(GetLight(1, mode, row));
    return row;
  };
  // Sends the mode and waits until its row satisfies `taken`.
  auto update = [&](int32_t mode, const C::ModeFields& fields, const std::function<bool(const LightRecord&)>& taken) {
    EXPECT_TRUE(client.Send(C::Mode(1101, index_of(mode), fields, 3)));
    EXPECT_TRUE(PumpUntil([&] { return taken(stored(mode)) && Settle(); })) << "mode " << mode;
  };

  // Effect 5: palette 2, plain colours from black to white.
  const int32_t kPalette2Effect = 5, kPalette1Effect = 7, kAreaEffect = 12;
  ASSERT_GE(index_of(kPalette2Effect), 0);
  C::ModeFields palette = c.modes[static_cast<size_t>(index_of(kPalette2Effect))];
  EXPECT_TRUE(palette.flags & kModeSpecificFlag);
  EXPECT_FALSE(palette.flags & kRandomFlag);
  EXPECT_EQ(palette.colour_mode, kModeSpecific);
  EXPECT_EQ(palette.colours, std::vector<uint32_t>{NamedColour::kPaletteColours[static_cast<size_t>(
                                 stored(kPalette2Effect).colorindex)]});
  palette.colours = {0xE01010};  // nearly blue (0x00BBGGRR)
  update(kPalette2Effect, palette, [](const LightRecord& row) { return row.colorindex == 3; });
  palette.colours = {0x101010};  // nearly black, this palette's first colour
  update(kPalette2Effect, palette, [](const LightRecord& row) { return row.colorindex == 0; });

  // Effect 7: palette 1, whose first place is the colourful setting.
  ASSERT_GE(index_of(kPalette1Effect), 0);
  C::ModeFields colourful = c.modes[static_cast<size_t>(index_of(kPalette1Effect))];
  EXPECT_TRUE(colourful.flags & kRandomFlag);
  colourful.colour_mode = kModeSpecific;
  colourful.colours = {0x000000};  // black is not offered here: the nearest colour, red
  update(kPalette1Effect, colourful, [](const LightRecord& row) { return row.colorindex == 1; });
  colourful.colour_mode = kRandom;
  update(kPalette1Effect, colourful, [](const LightRecord& row) { return row.colorindex == 0; });

  // Effect 12: six areas, each from its own seven colours (areas 1 and 6 share one value).
  ASSERT_GE(index_of(kAreaEffect), 0);
  C::ModeFields areas = c.modes[static_cast<size_t>(index_of(kAreaEffect))];
  EXPECT_EQ(areas.colours_min, 6u);
  EXPECT_EQ(areas.colours_max, 6u);
  ASSERT_EQ(areas.colours.size(), 6u);
  const LightRecord before = stored(kAreaEffect);
  for (int area = 1; area <= kAreaCount; ++area) {
    EXPECT_EQ(areas.colours[static_cast<size_t>(area - 1)], AreaColours(area)[static_cast<size_t>(AreaIndex(before, area))]);
  }
  const int wanted[kAreaCount] = {2, 4, 1, 5, 6, 2};
  for (int area = 1; area <= kAreaCount; ++area) {
    areas.colours[static_cast<size_t>(area - 1)] = AreaColours(area)[static_cast<size_t>(wanted[area - 1])];
  }
  update(kAreaEffect, areas, [&](const LightRecord& row) {
    for (int area = 1; area <= kAreaCount; ++area)
      if (AreaIndex(row, area) != wanted[area - 1]) return false;
    return true;
  });
  EXPECT_EQ(stored(kAreaEffect).speed & 0x0F, before.speed & 0x0F) << "the speed kept";
}

TEST_F(SdkServerE2E, TheLayoutIsOneControllerAndChangesReachTheKeyboard) {
  OpenWithServer();
  Connection client(window->Sdk()->Port());
  ASSERT_TRUE(client.Connected());
  ASSERT_EQ(C::Reader(client.Ask(C::Packet(0, 40, C::U32Data(3)))).U32(), 3u);
  const C::ControllerFields c = C::ReadController(client.Ask(C::Packet(0, 1, C::U32Data(3))), 3);

  std::shared_ptr<const LayoutModel> layout = window->State().Layout();
  EXPECT_EQ(c.type, 5);
  EXPECT_EQ(c.name, "Brindle T880-RGB");
  ASSERT_EQ(c.modes.size(), layout->effects.size());
  ASSERT_EQ(c.zones.size(), 1u);
  EXPECT_EQ(c.zones[0].height, static_cast<uint32_t>(layout->row_count));
  EXPECT_EQ(c.zones[0].width, static_cast<uint32_t>(layout->col_count));
  EXPECT_GT(c.leds.size(), 60u);
  EXPECT_EQ(c.zones[0].leds_count, c.leds.size());
  EXPECT_EQ(c.modes[static_cast<size_t>(c.active_mode)].value, GetActiveLightMode(1));

  // A mode with a brightness: stored, made current, and sent as the page would.
  size_t index = 0;
  while (index < c.modes.size() &&
         !((c.modes[index].flags & 0x10) && index != static_cast<size_t>(c.active_mode))) {
    ++index;
  }
  ASSERT_LT(index, c.modes.size());
  C::ModeFields mode = c.modes[index];
  mode.brightness = 1;
  const int before = keyboard->State().lighting_commands;
  ASSERT_TRUE(client.Send(C::Mode(1101, static_cast<int32_t>(index), mode, 3)));
  ASSERT_TRUE(PumpUntil([&] { return keyboard->State().lighting_commands > before && Settle(); }));
  EXPECT_EQ(window->State().lighting_mode, mode.value);
  EXPECT_EQ(GetActiveLightMode(1), mode.value);
  LightRecord row;
  ASSERT_TRUE(GetLight(1, mode.value, row));
  EXPECT_EQ(row.brightness, 1);
  EXPECT_EQ(keyboard->State().lighting.brightness, 1);

  // LED colours: the T880 has no per-key stream, so they arrive as its custom key colours.
  std::vector<uint32_t> colours(c.leds.size(), 0);
  colours[0] = 0x0000FF;
  const int transfers = keyboard->State().custom_transfers;
  ASSERT_TRUE(client.Send(C::UpdateLeds(colours)));
  ASSERT_TRUE(PumpUntil([&] { return keyboard->State().custom_transfers > transfers; }));
  const int first_led = layout->light_index_map.at(static_cast<int32_t>(c.leds[0].second));
  EXPECT_EQ(keyboard->State().CustomColour(first_led), std::optional<uint32_t>(0x0000FF));
}

}  // namespace
}  // namespace OrvaneTest

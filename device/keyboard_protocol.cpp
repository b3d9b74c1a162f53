/*
 * Turns protocol-level commands into the report builders' byte reports and hands them to the
 * link's send primitives, choosing family A or B from the device type and, for family B, cable or
 * wireless from the connection mode. Colour transfers build one table first, then send it chunk by
 * chunk with a 1 ms sleep before each chunk, stopping at the first chunk the link refuses. The two
 * flags are the only state kept between calls.
 */
#include "device/keyboard_protocol.h"

#include <chrono>

#include "device/keyboard_link.h"
#include "device/sleeper.h"

namespace Orvane {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kChunkWait{1};              // before every chunk of a colour transfer
constexpr milliseconds kResetSettle{100};          // after a factory reset
constexpr milliseconds kWirelessResetPause{1600};  // between the two wireless reset payloads

}  // namespace

// Boundaries are inclusive: 200 is still family A, and the supported model 201 is family B.
ProtocolFamily FamilyOf(int32_t device_type) {
  if (device_type <= 200) return ProtocolFamily::A;
  if (device_type <= 299) return ProtocolFamily::B;
  return ProtocolFamily::Other;
}

// 200 falls in family A yet has no colour stream, so the two tests differ by that one value.
bool HasColourStream(int32_t device_type) { return device_type < 200; }

KeyboardProtocol::KeyboardProtocol(KeyboardLink& link, Sleeper& sleeper) : m_link(link), m_sleeper(sleeper) {}

void KeyboardProtocol::ApplyLighting(int32_t device_type, int connection_mode, const LightRecord* light,
                                     int32_t sub_option) {
  if (light == nullptr) return;
  switch (FamilyOf(device_type)) {
    case ProtocolFamily::A:
      // Starts true, so the first call sends parameters; after ClearModeSent one mode selection
      // goes out, then parameters again. The flag is set even when the send failed.
      if (m_mode_sent) {
        m_link.SendOutput(BuildSetLightingParametersA(*light));
      } else {
        m_link.SendOutput(BuildSelectLightingModeA(light->mode));
      }
      m_mode_sent = true;
      break;
    case ProtocolFamily::B:
      if (connection_mode == 0) {
        m_link.SendFeature(BuildSetLightingModeCableB(*light, sub_option));
      } else {
        m_link.SendPayload(BuildSetLightingModeWirelessB(*light, sub_option));
      }
      break;
    case ProtocolFamily::Other:
      break;
  }
}

int KeyboardProtocol::WriteCustomKeyColours(const std::vector<KeyLightRecord>& colours, const KeyIndexMap& light_map) {
  const ColourTable table = BuildCustomColourTable(colours, light_map);
  for (int chunk = 0; chunk < kCustomColourChunks; ++chunk) {
    m_sleeper.Sleep(kChunkWait);
    // Returns the index of the failed chunk, which equals the number sent before it: a refusal at
    // chunk 3 returns 3.
    if (!m_link.SendOutput(BuildCustomColourChunk(table, chunk))) return chunk;
  }
  return kCustomColourChunks;
}

int KeyboardProtocol::StreamKeyColours(const std::vector<KeyColour>& keys, const KeyIndexMap& light_map) {
  // A start report the keyboard did not take is sent again with the next frame.
  if (!m_stream_started && m_link.SendOutput(BuildStartStream())) m_stream_started = true;
  const ColourTable table = BuildStreamTable(keys, light_map);
  for (int chunk = 0; chunk < kStreamChunks; ++chunk) {
    m_sleeper.Sleep(kChunkWait);
    if (!m_link.SendStream(BuildStreamChunk(table, chunk))) return chunk;
  }
  return kStreamChunks;
}

void KeyboardProtocol::SelectCustomLighting(int32_t device_type, const LightRecord* light, int32_t sub_option) {
  if (light == nullptr || !HasColourStream(device_type)) return;
  m_link.SendFeature(BuildSelectCustomLighting(*light, sub_option));
}

void KeyboardProtocol::FactoryReset(int32_t device_type, int connection_mode) {
  switch (FamilyOf(device_type)) {
    case ProtocolFamily::A:
      m_link.SendOutput(BuildFactoryResetA());
      // The pause follows whether or not the reset was accepted.
      m_sleeper.Sleep(kResetSettle);
      break;
    case ProtocolFamily::B:
      if (connection_mode == 0) {
        m_link.SendFeature(BuildFactoryResetCableB());
        m_sleeper.Sleep(kResetSettle);
      } else {
        m_link.SendPayload(BuildFactoryResetWirelessB());
        m_sleeper.Sleep(kWirelessResetPause);
        m_link.SendPayload(BuildFactoryResetWirelessEndB());
      }
      break;
    case ProtocolFamily::Other:
      break;
  }
}

bool KeyboardProtocol::SendMusicLevel(int32_t effect, int32_t colour_index, uint8_t level) {
  // The no-wait primitive spares the audio capture thread the 16 ms that SendFeature would sleep.
  return m_link.SendFeatureNoWait(BuildMusicLevel(effect, colour_index, level));
}

bool KeyboardProtocol::ReadFirmwareVersion(int& version) { return m_link.ReadFirmwareVersion(version); }

}  // namespace Orvane

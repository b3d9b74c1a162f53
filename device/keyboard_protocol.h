// KeyboardProtocol: the keyboard's commands (lighting, colours, stream, music
// level, factory reset, firmware version) over the keyboard link.
//
// Chooses the protocol family from the loaded model's device type and, for
// family B, the cable or wireless variant from the connection mode; builds the
// reports (device/keyboard_reports.h) and sends them through the link's
// primitives, with the waits between chunks that the keyboard needs. A keyboard
// that is absent makes every command a silent no-op. Threads: commands run on
// the worker, the music level on the audio capture thread and the custom
// lighting selection on the window thread; the two flags are atomic and the
// link's lock keeps each report whole.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "device/keyboard_reports.h"
#include "files/layout_model.h"
#include "store/store_records.h"

namespace Orvane {

class KeyboardLink;
class Sleeper;

enum class ProtocolFamily { A, B, Other };

// Family A up to 200, B from 201 to 299, Other from 300 on.
ProtocolFamily FamilyOf(int32_t device_type);
// Per-key streaming and the custom lighting selection exist below 200 only.
bool HasColourStream(int32_t device_type);

class KeyboardProtocol {
 public:
  KeyboardProtocol(KeyboardLink& link, Sleeper& sleeper);
  KeyboardProtocol(const KeyboardProtocol&) = delete;
  KeyboardProtocol& operator=(const KeyboardProtocol&) = delete;

  // Worker command 7. light: the lighting record of the current mode, or null
  // when there is none (nothing is sent). sub_option: the option list's index,
  // sent when the effect's config_func has kSubOptionFlag.
  //   family A: select lighting mode while the mode-sent flag is clear, else
  //             set lighting parameters; the flag is set afterwards.
  //   family B: set lighting mode, cable variant for connection mode 0, the
  //             wireless one for any other mode (also -1).
  void ApplyLighting(int32_t device_type, int connection_mode, const LightRecord* light, int32_t sub_option);
  // Cleared when the user applies a new mode, so that it is selected first.
  void ClearModeSent() { m_mode_sent = false; }
  bool ModeSent() const { return m_mode_sent; }

  // Worker command 8: the colours of colour set 128 in 8 chunks 1 ms apart.
  // The number of chunks the link accepted; a failed chunk ends the transfer.
  int WriteCustomKeyColours(const std::vector<KeyLightRecord>& colours, const KeyIndexMap& light_map);

  // One frame of the per-key stream in 6 chunks 1 ms apart, after the start of
  // stream report the first time in the run. The number of chunks sent. The
  // caller streams only where the keyboard takes it: HasColourStream(device
  // type) and connection mode 0.
  int StreamKeyColours(const std::vector<KeyColour>& keys, const KeyIndexMap& light_map);
  bool StreamStarted() const { return m_stream_started; }

  // The custom lighting button: only below 200 and with a lighting record.
  void SelectCustomLighting(int32_t device_type, const LightRecord* light, int32_t sub_option);

  // Worker command 10: family A, or family B cable, then 100 ms; family B
  // wireless: two payloads 1600 ms apart. Nothing from 300 on.
  void FactoryReset(int32_t device_type, int connection_mode);

  // The music level, without the feature wait; true when it was accepted.
  bool SendMusicLevel(int32_t effect, int32_t colour_index, uint8_t level);

  // Worker command 13 (the link's query).
  bool ReadFirmwareVersion(int& version);

 private:
  KeyboardLink& m_link;
  Sleeper& m_sleeper;
  std::atomic<bool> m_mode_sent{true};         // family A: true at start, so parameters go first
  std::atomic<bool> m_stream_started{false};  // set after the first start of stream; never cleared
};

}  // namespace Orvane

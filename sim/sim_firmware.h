// SimFirmware: the keyboard's firmware as the simulator models it.
//
// Decodes every report the program sends into inspectable state and answers
// the feature reads. Decoders are kept in a table by report kind and command
// byte (byte 1 of the report), so further report families (the key map
// download) add their own decoders with SetDecoder and their answers with
// SetAnswer, next to the built-in ones, without touching this file. Thread-safe:
// every member takes the firmware's lock, and decoders run under it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace Orvane {

enum class SimReportKind { Output, Feature };

// The lighting as the keyboard last set it. Values are the program's (effect
// number 1-based, speed and brightness as stored), decoded back from the wire.
struct SimLighting {
  int mode = 0;
  int brightness = 0;
  int speed = 0;
  int direction = 0;
  bool colourful = false;  // family A only
  uint32_t colour = 0;     // 0x00BBGGRR; family A parameters and family B mode 4
  int colour_index = 0;    // family B
  int sub_option = 0;      // family B and the custom lighting selection
};

// How the last lighting command reached the keyboard.
enum class SimLightingCommand { None, SelectModeA, ParametersA, CableB, WirelessB, CustomLighting };

struct SimFirmwareState {
  SimLighting lighting;
  SimLightingCommand last_lighting_command = SimLightingCommand::None;
  int lighting_commands = 0;

  // Custom key colours: 4 bytes per LED (red, green, blue, 0xFF when set), as
  // far as each chunk's length byte announced.
  std::array<uint8_t, 600> custom_table{};
  int custom_chunks = 0;      // chunks received
  int custom_transfers = 0;   // transfers whose last chunk arrived

  // Key colour stream: 3 bytes per LED.
  bool stream_started = false;
  int stream_chunks = 0;
  int stream_frames = 0;                 // frames whose last chunk arrived
  std::array<uint8_t, 600> stream_table{};  // being filled
  std::array<uint8_t, 600> last_frame{};    // the last complete frame

  // Music level.
  int music_reports = 0;
  int music_effect = 0;
  int music_colour_index = 0;
  int music_level = 0;

  int reset_count = 0;             // factory resets of any family and variant
  int wireless_reset_ends = 0;     // the second payload of a wireless reset

  uint16_t firmware_version = 0;   // answered to the firmware version query
  std::array<uint8_t, 28> slot_table{};  // answered, 7 bytes a read, to the slot table request

  int unknown_reports = 0;         // reports no decoder took

  // The colour of an LED in the custom colour set, or none when not set.
  std::optional<uint32_t> CustomColour(int led) const;
  // The colour of an LED in the last complete stream frame.
  uint32_t FrameColour(int led) const;
};

class SimFirmware {
 public:
  // report: the whole report, report id first, as written (padding included).
  using Decoder = std::function<void(const std::vector<uint8_t>& report, SimFirmwareState& state)>;
  // Fills bytes 1.. of a feature read's answer; read is 0 for the first read
  // after the request, 1 for the next, and so on.
  using Answer = std::function<void(int read, const SimFirmwareState& state, std::array<uint8_t, 8>& answer)>;

  SimFirmware();
  SimFirmware(const SimFirmware&) = delete;
  SimFirmware& operator=(const SimFirmware&) = delete;

  // Feeds one report in; false when no decoder knows it.
  bool Receive(SimReportKind kind, const std::vector<uint8_t>& report);
  // Answers a feature read of report id `report_id` from the last request sent.
  // The answer's byte 0 is the report id unless WrongAnswerIds asked otherwise.
  std::array<uint8_t, 8> AnswerFeatureRead(uint8_t report_id);

  // Replaces the decoder of reports of `kind` whose byte 1 is `command`.
  void SetDecoder(SimReportKind kind, uint8_t command, Decoder decoder);
  // Replaces the answer given after a feature request whose byte 1 is `command`.
  void SetAnswer(uint8_t command, Answer answer);

  // A copy of the whole state.
  SimFirmwareState State() const;
  // Changes the state under the lock (tests preset the version, the slot table).
  void Update(const std::function<void(SimFirmwareState&)>& change);

  // Fault injection: the next `count` answers carry `id` in byte 0.
  void WrongAnswerIds(int count, uint8_t id);

 private:
  void AddBuiltInDecoders();

  mutable std::mutex m_lock;  // guards everything below
  SimFirmwareState m_state;
  std::map<std::pair<SimReportKind, uint8_t>, Decoder> m_decoders;
  std::map<uint8_t, Answer> m_answers;
  std::optional<uint8_t> m_pending_request;  // byte 1 of the last feature request with an answer
  int m_reads_since_request = 0;
  int m_wrong_ids = 0;
  uint8_t m_wrong_id = 0;
};

}  // namespace Orvane

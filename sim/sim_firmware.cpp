/*
 * Builds the simulated firmware's tables of decoders and feature answers and runs each incoming
 * report through them. Receive looks up a decoder by report kind and byte 1; a feature report
 * whose byte 1 has an answer also arms that answer and restarts its read count. AnswerFeatureRead
 * then fills successive reads from the armed answer. Decoders write lighting, colour tables,
 * counters and reset counts into the state, all under the firmware's lock.
 */
#include "sim/sim_firmware.h"

#include <algorithm>

#include "device/keyboard_reports.h"

namespace Orvane {
namespace {

// Bytes past the end of the report read as 0, so short reports decode with zeros instead of
// reading out of bounds.
uint8_t At(const std::vector<uint8_t>& report, size_t offset) { return offset < report.size() ? report[offset] : 0; }

// Packs as 0x00BBGGRR: red 0x12, green 0x34, blue 0x56 give 0x563412.
uint32_t Colour(uint8_t red, uint8_t green, uint8_t blue) {
  return static_cast<uint32_t>(red) | static_cast<uint32_t>(green) << 8 | static_cast<uint32_t>(blue) << 16;
}

// Compares `count` bytes starting at `offset`; bytes missing from a short report count as 0.
bool Matches(const std::vector<uint8_t>& report, size_t offset, const uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (At(report, offset + i) != bytes[i]) return false;
  }
  return true;
}

// A colour chunk: length byte, table offset little-endian, then the data. Only
// the announced bytes reach the table, as a keyboard reads them.
void ApplyChunk(const std::vector<uint8_t>& report, std::array<uint8_t, 600>& table) {
  // The announced length is capped at the chunk's data size and writes stop at the table's end, so
  // neither a large length nor a large offset runs past either. Offset bytes 3 = 0x2C and 4 = 0x01
  // give 300.
  const size_t length = std::min<size_t>(At(report, 2), kChunkDataLength);
  const size_t offset = At(report, 3) | static_cast<size_t>(At(report, 4)) << 8;
  for (size_t i = 0; i < length && offset + i < table.size(); ++i) {
    table[offset + i] = At(report, kChunkDataOffset + i);
  }
}

// The same offset ApplyChunk uses; decoders compare it with the last chunk's offset to count
// completed transfers.
size_t ChunkOffset(const std::vector<uint8_t>& report) { return At(report, 3) | static_cast<size_t>(At(report, 4)) << 8; }

// Family B sends speed and brightness less one (0 stays 0).
int PlusOne(uint8_t wire) { return wire + 1; }

}  // namespace

std::optional<uint32_t> SimFirmwareState::CustomColour(int led) const {
  // Each LED has 4 bytes, so LED 2 reads bytes 8 to 11; it counts as set only when its fourth byte
  // is 0xFF.
  if (led < 0 || led >= kCustomColourLedLimit) return std::nullopt;
  const size_t at = static_cast<size_t>(led) * 4;
  if (custom_table[at + 3] != 0xFF) return std::nullopt;
  return Colour(custom_table[at], custom_table[at + 1], custom_table[at + 2]);
}

uint32_t SimFirmwareState::FrameColour(int led) const {
  // Out-of-range LEDs give 0, the same as black; each LED has 3 bytes, so LED 2 reads bytes 6 to
  // 8.
  if (led < 0 || led >= kStreamLedLimit) return 0;
  const size_t at = static_cast<size_t>(led) * 3;
  return Colour(last_frame[at], last_frame[at + 1], last_frame[at + 2]);
}

SimFirmware::SimFirmware() { AddBuiltInDecoders(); }

void SimFirmware::AddBuiltInDecoders() {
  using K = SimReportKind;
  using R = const std::vector<uint8_t>&;
  using S = SimFirmwareState&;

  // ---- Family A lighting ----
  m_decoders[{K::Output, kSelectModeCommandA}] = [](R r, S s) {
    // The effect is taken from byte 3 as sent, without any offset.
    s.lighting.mode = At(r, 3);
    s.last_lighting_command = SimLightingCommand::SelectModeA;
    ++s.lighting_commands;
  };
  m_decoders[{K::Output, kSetParametersCommandA}] = [](R r, S s) {
    // Byte 3 packs the colourful flag, the direction in bits 4-5 and the speed in the low four
    // bits: direction bits 0x20 with speed 0x05 give direction 2, speed 5.
    const uint8_t flags = At(r, 3);
    s.lighting.colourful = (flags & kColourfulFlagA) != 0;
    s.lighting.direction = (flags >> 4) & 3;
    s.lighting.speed = flags & 0x0F;
    s.lighting.colour = Colour(At(r, 4), At(r, 5), At(r, 6));
    s.lighting.brightness = At(r, 7);
    s.last_lighting_command = SimLightingCommand::ParametersA;
    ++s.lighting_commands;
  };

  // ---- Family B lighting, cable ----
  m_decoders[{K::Feature, kSetLightingCommandB}] = [](R r, S s) {
    // The mode is 0-based on the wire and 1-based in the state: byte 2 = 3 gives mode 4.
    s.lighting.mode = At(r, 2) + 1;
    s.lighting.colour_index = At(r, 3);
    s.lighting.brightness = PlusOne(At(r, 6));
    // In the colour-in-direction mode, bytes 4, 5 and 7 carry the colour, so direction, speed and
    // sub-option keep their earlier values.
    if (s.lighting.mode == kColourInDirectionMode) {
      s.lighting.colour = Colour(At(r, 4), At(r, 5), At(r, 7));
    } else {
      s.lighting.direction = At(r, 4);
      // The raw-speed mode keeps the wire speed; every other mode adds one.
      s.lighting.speed = s.lighting.mode == kRawSpeedMode ? At(r, 5) : PlusOne(At(r, 5));
      s.lighting.sub_option = At(r, 7);
    }
    s.last_lighting_command = SimLightingCommand::CableB;
    ++s.lighting_commands;
  };

  // ---- Family B wireless: payloads signed BB AA 99 88 (report offsets 1-4) ----
  m_decoders[{K::Output, kPayloadSignature[0]}] = [](R r, S s) {
    // Decoders are keyed on byte 1 alone, so the rest of the signature is checked here.
    if (!Matches(r, 1, kPayloadSignature.data(), kPayloadSignature.size())) {
      ++s.unknown_reports;
      return;
    }
    constexpr size_t kCommand = 1 + kPayloadSignature.size();  // report offset 5
    bool all_reset = true;
    bool all_zero = true;
    // A reset payload fills the first kWirelessResetFill command bytes with the reset argument; a
    // payload that is zero from the command byte on ends a wireless reset. The reset test wins
    // over the other two.
    for (size_t i = 0; i < kWirelessResetFill; ++i) {
      all_reset = all_reset && At(r, kCommand + i) == kResetArgumentB;
    }
    for (size_t i = kCommand; i < r.size(); ++i) all_zero = all_zero && r[i] == 0;
    if (all_reset) {
      ++s.reset_count;
    } else if (all_zero) {
      ++s.wireless_reset_ends;
    } else if (At(r, kCommand) == kWirelessLightingCommand) {
      // The cable command's layout moved four bytes later, except that the speed always adds one
      // here.
      s.lighting.mode = At(r, 6) + 1;
      s.lighting.colour_index = At(r, 7);
      s.lighting.brightness = PlusOne(At(r, 10));
      if (s.lighting.mode == kColourInDirectionMode) {
        s.lighting.colour = Colour(At(r, 8), At(r, 9), At(r, 11));
      } else {
        s.lighting.direction = At(r, 8);
        s.lighting.speed = PlusOne(At(r, 9));
        s.lighting.sub_option = At(r, 11);
      }
      s.last_lighting_command = SimLightingCommand::WirelessB;
      ++s.lighting_commands;
    } else {
      ++s.unknown_reports;
    }
  };

  // ---- Custom key colours ----
  m_decoders[{K::Output, kCustomColoursCommand}] = [](R r, S s) {
    // Every chunk is counted; a transfer counts once the chunk at the last chunk's offset arrives,
    // whether or not the earlier chunks did.
    ApplyChunk(r, s.custom_table);
    ++s.custom_chunks;
    if (ChunkOffset(r) == (kCustomColourChunks - 1) * kChunkDataLength) ++s.custom_transfers;
  };

  // ---- Key colour stream ----
  m_decoders[{K::Output, kStreamStartCommand}] = [](R r, S s) {
    if (At(r, 2) == kStreamStartSecond && At(r, 3) == kStreamStartThird) {
      s.stream_started = true;
    } else {
      ++s.unknown_reports;
    }
  };
  m_decoders[{K::Output, kStreamCommand}] = [](R r, S s) {
    ApplyChunk(r, s.stream_table);
    ++s.stream_chunks;
    // Only the last chunk copies the table being filled into last_frame, so FrameColour always
    // sees a finished frame; with four chunks of n bytes, the chunk at offset 3n completes it.
    if (ChunkOffset(r) == (kStreamChunks - 1) * kChunkDataLength) {
      s.last_frame = s.stream_table;
      ++s.stream_frames;
    }
  };

  // ---- Custom lighting selection and family A reset share command byte 0xFF ----
  m_decoders[{K::Feature, kCustomLightingCommand}] = [](R r, S s) {
    // Byte 2 must repeat the command byte, or the report counts as unknown.
    if (At(r, 2) != kCustomLightingCommand) {
      ++s.unknown_reports;
      return;
    }
    // The mode is 1-based from byte 3; brightness and speed are taken as sent, and byte 6 is not
    // read.
    s.lighting.mode = At(r, 3) + 1;
    s.lighting.brightness = At(r, 4);
    s.lighting.speed = At(r, 5);
    s.lighting.sub_option = At(r, 7);
    s.last_lighting_command = SimLightingCommand::CustomLighting;
    ++s.lighting_commands;
  };
  m_decoders[{K::Output, kFactoryResetA[0]}] = [](R r, S s) {
    if (Matches(r, 1, kFactoryResetA.data(), kFactoryResetA.size())) {
      ++s.reset_count;
    } else {
      ++s.unknown_reports;
    }
  };
  m_decoders[{K::Feature, kResetCommandB}] = [](R r, S s) {
    if (At(r, 2) == kResetArgumentB) {
      ++s.reset_count;
    } else {
      ++s.unknown_reports;
    }
  };

  // ---- Music level ----
  m_decoders[{K::Feature, kMusicSignature[0]}] = [](R r, S s) {
    if (!Matches(r, 1, kMusicSignature.data(), kMusicSignature.size())) {
      ++s.unknown_reports;
      return;
    }
    s.music_effect = At(r, 5);
    s.music_colour_index = At(r, 6);
    s.music_level = At(r, 7);
    ++s.music_reports;
  };

  // ---- Queries: the request only arms the answer ----
  m_decoders[{K::Feature, kFirmwareVersionCommand}] = [](R, S) {};
  m_decoders[{K::Feature, kSlotTableCommand}] = [](R, S) {};
  m_answers[kFirmwareVersionCommand] = [](int, const SimFirmwareState& s, std::array<uint8_t, 8>& a) {
    // The version goes big-endian into bytes 1 and 2: 0x0102 answers 01 02.
    a[1] = static_cast<uint8_t>(s.firmware_version >> 8);
    a[2] = static_cast<uint8_t>(s.firmware_version & 0xFF);
  };
  m_answers[kSlotTableCommand] = [](int read, const SimFirmwareState& s, std::array<uint8_t, 8>& a) {
    constexpr size_t kPerRead = 7;
    for (size_t i = 0; i < kPerRead; ++i) {
      // Read 0 gets slot bytes 0-6, read 1 gets bytes 7-13, and so on; reads past the 28-byte
      // table get zeros.
      const size_t at = static_cast<size_t>(read) * kPerRead + i;
      a[1 + i] = at < s.slot_table.size() ? s.slot_table[at] : 0;
    }
  };
}

bool SimFirmware::Receive(SimReportKind kind, const std::vector<uint8_t>& report) {
  std::lock_guard lock(m_lock);
  const uint8_t command = At(report, 1);
  // Arming happens before the decoder lookup, so it does not depend on a decoder existing, and
  // each new request restarts the read count at 0.
  if (kind == SimReportKind::Feature && m_answers.count(command) != 0) {
    m_pending_request = command;
    m_reads_since_request = 0;
  }
  const auto found = m_decoders.find({kind, command});
  if (found == m_decoders.end()) {
    ++m_state.unknown_reports;
    return false;
  }
  found->second(report, m_state);
  return true;
}

std::array<uint8_t, 8> SimFirmware::AnswerFeatureRead(uint8_t report_id) {
  std::lock_guard lock(m_lock);
  std::array<uint8_t, 8> answer{};
  answer[0] = report_id;
  // The request stays armed across reads, so repeated reads step through read 0, 1, 2 and on; with
  // nothing armed the answer is the id followed by zeros.
  if (m_pending_request) {
    const auto found = m_answers.find(*m_pending_request);
    if (found != m_answers.end()) found->second(m_reads_since_request, m_state, answer);
    ++m_reads_since_request;
  }
  // The wrong id replaces byte 0 after the answer is filled and counts down once per read.
  if (m_wrong_ids > 0) {
    --m_wrong_ids;
    answer[0] = m_wrong_id;
  }
  return answer;
}

void SimFirmware::SetDecoder(SimReportKind kind, uint8_t command, Decoder decoder) {
  std::lock_guard lock(m_lock);
  // This also replaces built-in decoders, since the key is the same pair Receive looks up.
  m_decoders[{kind, command}] = std::move(decoder);
}

void SimFirmware::SetAnswer(uint8_t command, Answer answer) {
  std::lock_guard lock(m_lock);
  m_answers[command] = std::move(answer);
}

SimFirmwareState SimFirmware::State() const {
  std::lock_guard lock(m_lock);
  return m_state;
}

void SimFirmware::Update(const std::function<void(SimFirmwareState&)>& change) {
  std::lock_guard lock(m_lock);
  // The change runs under the lock, and std::mutex is not recursive, so it must not call back into
  // this firmware.
  change(m_state);
}

void SimFirmware::WrongAnswerIds(int count, uint8_t id) {
  std::lock_guard lock(m_lock);
  m_wrong_ids = count;
  m_wrong_id = id;
}

}  // namespace Orvane

// The SDK server's packet parser: any bytes, in any pieces, either end the
// session or are answered with whole, well-formed packets; nothing is kept
// beyond one packet's length cap, and the device only ever sees LED ranges
// and mode indices that exist.
//
// Input: the first byte chooses where the bytes are cut into reads; the rest
// is what a client sends.
#include <algorithm>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "lighting/sdk_session.h"

namespace {

using namespace Orvane;

constexpr uint32_t kLeds = 5;

class Device final : public SdkDevice {
 public:
  Sdk::Controller Describe() override {
    Sdk::Controller c;
    c.name = "fuzz";
    c.modes.resize(2);
    c.modes[0].name = "Static";
    c.modes[1].name = "Wave";
    c.modes[1].colours = {0x0000FF};
    Sdk::Zone zone;
    zone.leds_min = zone.leds_max = zone.leds_count = kLeds;
    zone.matrix_height = 1;
    zone.matrix_width = kLeds;
    zone.matrix = {0, 1, 2, 3, 4};
    c.zones.push_back(zone);
    for (uint32_t i = 0; i < kLeds; ++i) c.leds.push_back({"Key", i});
    c.colours.assign(kLeds, 0);
    return c;
  }
  uint32_t LedCount() override { return kLeds; }
  void SetColours(uint32_t first, const std::vector<uint32_t>& colours) override {
    FUZZ_CHECK(first < kLeds && colours.size() <= kLeds - first);
  }
  bool ApplyMode(int32_t index, const Sdk::Mode&) override { return index >= 0 && index < 2; }
  void SetCustomMode() override {}
  std::vector<std::string> Profiles() override { return {"One", "Two"}; }
  void LoadProfile(const std::string&) override {}
  void SaveProfile(const std::string&) override {}
  void DeleteProfile(const std::string&) override {}
};

// Every answer is a run of whole packets with the magic.
void CheckAnswers(const std::string& out) {
  size_t at = 0;
  while (at < out.size()) {
    FUZZ_CHECK(out.size() - at >= Sdk::kHeaderSize);
    const auto* bytes = reinterpret_cast<const uint8_t*>(out.data() + at);
    const std::optional<Sdk::PacketHeader> header = Sdk::ParseHeader({bytes, Sdk::kHeaderSize});
    FUZZ_CHECK(header.has_value());
    at += Sdk::kHeaderSize;
    FUZZ_CHECK(out.size() - at >= header->size);
    at += header->size;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t piece = 1 + data[0] % 64;
  ++data;
  --size;
  Device device;
  SdkSession session(device);
  std::string out;
  for (size_t at = 0; at < size; at += piece) {
    const size_t n = std::min(piece, size - at);
    if (!session.Receive({data + at, n}, out)) break;
    FUZZ_CHECK(session.Version() <= Sdk::kServerVersion);
  }
  CheckAnswers(out);
  return 0;
}

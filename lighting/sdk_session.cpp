#include "lighting/sdk_session.h"

#include <algorithm>

namespace Orvane {

namespace Id = Sdk::PacketId;

bool SdkSession::Receive(std::span<const uint8_t> bytes, std::string& out) {
  // The common case, whole packets in one read, is handled in place; only an
  // unfinished tail is copied.
  std::span<const uint8_t> input = bytes;
  if (!pending_.empty()) {
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    input = pending_;
  }
  size_t used = 0;
  bool ok = true;
  while (input.size() - used >= Sdk::kHeaderSize) {
    const std::optional<Sdk::PacketHeader> header = Sdk::ParseHeader(input.subspan(used, Sdk::kHeaderSize));
    if (!header || header->size > Sdk::kMaxPacketData) {
      ok = false;
      break;
    }
    if (input.size() - used - Sdk::kHeaderSize < header->size) break;
    if (!Handle(*header, input.subspan(used + Sdk::kHeaderSize, header->size), out)) {
      ok = false;
      break;
    }
    used += Sdk::kHeaderSize + header->size;
  }
  if (!ok) {
    pending_.clear();
    return false;
  }
  if (input.data() == pending_.data()) {
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(used));
  } else {
    pending_.assign(input.begin() + static_cast<std::ptrdiff_t>(used), input.end());
  }
  return true;
}

bool SdkSession::Handle(const Sdk::PacketHeader& header, std::span<const uint8_t> data, std::string& out) {
  switch (header.id) {
    case Id::kRequestProtocolVersion: {
      const std::optional<uint32_t> client = Sdk::ParseU32(data);
      if (!client) return false;
      version_ = std::min(*client, Sdk::kServerVersion);
      Sdk::AppendPacket(out, header.device, header.id, Sdk::U32(Sdk::kServerVersion));
      return true;
    }
    case Id::kRequestControllerCount:
      if (!data.empty()) return false;
      Sdk::AppendPacket(out, 0, header.id, Sdk::U32(1));
      return true;
    case Id::kRequestControllerData: {
      if (header.device != 0) return false;
      // Protocol 0 asks with no data; later versions name the version wanted.
      uint32_t version = 0;
      if (!data.empty()) {
        const std::optional<uint32_t> asked = Sdk::ParseU32(data);
        if (!asked) return false;
        version = std::min(*asked, Sdk::kServerVersion);
      }
      Sdk::AppendPacket(out, header.device, header.id, Sdk::DescribeController(device_.Describe(), version));
      return true;
    }
    case Id::kSetClientName: {
      std::optional<std::string> name = Sdk::ParseName(data);
      if (!name) return false;
      client_name_ = std::move(*name);
      return true;
    }
    case Id::kRequestProfileList:
      if (!data.empty()) return false;
      Sdk::AppendPacket(out, 0, header.id, Sdk::DescribeProfiles(device_.Profiles()));
      return true;
    case Id::kLoadProfile:
    case Id::kSaveProfile:
    case Id::kDeleteProfile: {
      const std::optional<std::string> name = Sdk::ParseName(data);
      if (!name) return false;
      if (header.id == Id::kLoadProfile) device_.LoadProfile(*name);
      if (header.id == Id::kSaveProfile) device_.SaveProfile(*name);
      if (header.id == Id::kDeleteProfile) device_.DeleteProfile(*name);
      return true;
    }
    default:
      return HandleController(header, data);
  }
}

// The packets that drive the one controller (index 0).
bool SdkSession::HandleController(const Sdk::PacketHeader& header, std::span<const uint8_t> data) {
  if (header.device != 0) return false;
  switch (header.id) {
    case Id::kResizeZone: {
      // The zone is the layout's key grid: its size is fixed, as its equal
      // minimum and maximum tell the client, so there is nothing to resize.
      const std::optional<Sdk::ResizeZone> resize = Sdk::ParseResizeZone(data);
      return resize && resize->zone == 0;
    }
    case Id::kUpdateLeds: {
      const std::optional<std::vector<uint32_t>> colours = Sdk::ParseUpdateLeds(data);
      if (!colours) return false;
      // A client still holding an older description may send more or fewer
      // colours than there are LEDs: those that fit are taken.
      const uint32_t count = device_.LedCount();
      if (colours->size() > count) {
        device_.SetColours(0, std::vector<uint32_t>(colours->begin(), colours->begin() + count));
      } else {
        device_.SetColours(0, *colours);
      }
      return true;
    }
    case Id::kUpdateZoneLeds: {
      std::optional<Sdk::ZoneColours> update = Sdk::ParseUpdateZoneLeds(data);
      if (!update || update->zone != 0) return false;
      const uint32_t count = device_.LedCount();
      if (update->colours.size() > count) update->colours.resize(count);
      device_.SetColours(0, update->colours);
      return true;
    }
    case Id::kUpdateSingleLed: {
      const std::optional<Sdk::SingleLed> update = Sdk::ParseUpdateSingleLed(data);
      if (!update || update->led < 0 || static_cast<uint32_t>(update->led) >= device_.LedCount()) return false;
      device_.SetColours(static_cast<uint32_t>(update->led), {update->colour});
      return true;
    }
    case Id::kSetCustomMode:
      if (!data.empty()) return false;
      device_.SetCustomMode();
      return true;
    case Id::kUpdateMode:
    case Id::kSaveMode: {
      // The program stores every change it makes to an effect, so saving a
      // mode and updating it are one.
      if (header.id == Id::kSaveMode && version_ < 3) return false;
      const std::optional<Sdk::ModeUpdate> update = Sdk::ParseUpdateMode(data, version_);
      return update && device_.ApplyMode(update->index, update->mode);
    }
    default:
      return false;
  }
}

}  // namespace Orvane

// SdkSession: one client of the SDK server, from received bytes to answers
// and to calls on the keyboard it drives.
//
// Bytes arrive in any pieces; a packet is handled once it is whole. Its
// length is checked against kMaxPacketData from the header alone, before a
// byte of its data is kept. Whatever does not parse -- a wrong magic, a
// length over the cap, an unknown packet, a packet for another controller,
// data shorter or longer than its fields -- ends the session: Receive answers
// false and the server closes that client only.
//
//   packet                 answer                     the keyboard
//   protocol version       the server's version       -
//   controller count       1                          -
//   controller data        the block at the version   Describe
//   client name            -                          -
//   profile list           the names                  Profiles
//   load / save / delete   -                          Load/Save/DeleteProfile
//   resize zone            -                          - (the zone is the key grid)
//   update LEDs / zone /   -                          SetColours
//   single LED
//   set custom mode        -                          SetCustomMode
//   update / save mode     -                          ApplyMode
//
// Not thread-safe: the server's thread owns the session.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "lighting/sdk_protocol.h"

namespace Orvane {

// The keyboard as the SDK sees it; called on the server's thread.
class SdkDevice {
 public:
  virtual ~SdkDevice() = default;
  // The controller as it is now: modes with their stored parameters, the
  // active one, the LEDs and their colours.
  virtual Sdk::Controller Describe() = 0;
  // The number of LEDs (keys with a light) of the controller's one zone.
  virtual uint32_t LedCount() = 0;
  // New colours for LEDs first .. first + colours.size() - 1, all in range.
  virtual void SetColours(uint32_t first, const std::vector<uint32_t>& colours) = 0;
  // Makes mode `index` the keyboard's effect with the mode's parameters;
  // false when there is no such mode.
  virtual bool ApplyMode(int32_t index, const Sdk::Mode& mode) = 0;
  // The per-key effect, for colours set LED by LED.
  virtual void SetCustomMode() = 0;
  virtual std::vector<std::string> Profiles() = 0;
  virtual void LoadProfile(const std::string& name) = 0;
  virtual void SaveProfile(const std::string& name) = 0;
  virtual void DeleteProfile(const std::string& name) = 0;
};

class SdkSession {
 public:
  explicit SdkSession(SdkDevice& device) : device_(device) {}

  // Takes received bytes and appends the answers to `out`; false when the
  // client must be closed.
  bool Receive(std::span<const uint8_t> bytes, std::string& out);

  // The version agreed with the client: the lower of both, 0 until asked.
  uint32_t Version() const { return version_; }
  const std::string& ClientName() const { return client_name_; }

 private:
  bool Handle(const Sdk::PacketHeader& header, std::span<const uint8_t> data, std::string& out);
  bool HandleController(const Sdk::PacketHeader& header, std::span<const uint8_t> data);

  SdkDevice& device_;
  std::vector<uint8_t> pending_;  // the start of a packet not yet whole
  uint32_t version_ = 0;
  std::string client_name_;
};

}  // namespace Orvane

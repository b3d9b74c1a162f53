/*
 * Connects the SDK keyboard to a TCP server and reads the settings that enable and place it. Each
 * accepted connection gets an SdkConnection wrapping its own SdkSession, and all of them drive the
 * single keyboard_. keyboard_ is declared before server_, so it exists by the time the connection
 * factory can run.
 */
#include "app/sdk_server.h"

#include "app/settings.h"
#include "lighting/sdk_session.h"
#include "platform/settings_store.h"
#include "ui/text.h"

namespace Orvane {

namespace {

class SdkConnection final : public TcpConnection {
 public:
  explicit SdkConnection(SdkDevice& device) : session_(device) {}
  // Received bytes go to this connection's session, which appends any reply to out; its result is
  // passed on unchanged.
  bool Receive(std::span<const uint8_t> bytes, std::string& out) override { return session_.Receive(bytes, out); }

 private:
  SdkSession session_;
};

}  // namespace

// Only the value 1 enables the server; a missing value reads 0.
bool SdkServerEnabledSetting() { return ReadSetting(u"sdk_server") == 1; }

// An address that is not IPv4 dotted decimal, or a port out of range, keeps
// the default: the server never listens somewhere the user did not mean.
SdkServerAddress SdkServerAddressSetting() {
  SdkServerAddress result;
  SettingsStore& store = GetSettingsStore();
  if (std::optional<std::u16string> text = store.Read(SettingsKey(), u"sdk_address")) {
    const std::string address = Velum::Utf16ToUtf8(*text);
    if (IsIpv4Address(address)) result.address = address;
  }
  const int port = ReadSetting(u"sdk_port");
  // A missing port reads 0, so it keeps the default as well.
  if (port > 0 && port <= 65535) result.port = static_cast<uint16_t>(port);
  return result;
}

SdkServer::SdkServer(MainWindowState& state, SdkKeyboardHooks hooks)
    : keyboard_(state, std::move(hooks)),
      server_([this]() -> std::unique_ptr<TcpConnection> { return std::make_unique<SdkConnection>(keyboard_); }) {}

// Stops serving before the members are destroyed.
SdkServer::~SdkServer() { Stop(); }

bool SdkServer::Start(const SdkServerAddress& address) {
  TcpServerOptions options;
  options.address = address.address;
  options.port = address.port;
  options.max_clients = kMaxClients;
  return server_.Start(options);
}

void SdkServer::Stop() { server_.Stop(); }

void SdkServer::DeviceListUpdated() {
  std::string packet;
  // Device index 0 with an empty payload.
  Sdk::AppendPacket(packet, 0, Sdk::PacketId::kDeviceListUpdated, {});
  server_.Broadcast(std::move(packet));
}

}  // namespace Orvane

// SdkServer: the SDK server that lets other programs drive the keyboard.
//
// Off until the user enables it: the setting "sdk_server" (1) or the command
// line's --sdk-server. It listens on 127.0.0.1, port 6742, unless the setting
// "sdk_address" names another IPv4 address (and "sdk_port" another port); at
// most 32 clients at once, each an SdkSession on the server's own thread, all
// driving one SdkKeyboard.
//
// Threads: Start and Stop from one thread (the window's); the clients are
// served on the server's thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/sdk_keyboard.h"
#include "lighting/sdk_protocol.h"
#include "platform/tcp_server.h"

namespace Orvane {

struct SdkServerAddress {
  std::string address = "127.0.0.1";
  uint16_t port = Sdk::kDefaultPort;
};

// Whether the setting enables the server, and the address it names.
bool SdkServerEnabledSetting();
SdkServerAddress SdkServerAddressSetting();

class SdkServer {
 public:
  static constexpr size_t kMaxClients = 32;

  SdkServer(MainWindowState& state, SdkKeyboardHooks hooks);
  ~SdkServer();
  SdkServer(const SdkServer&) = delete;
  SdkServer& operator=(const SdkServer&) = delete;

  // False (with Error) when the address cannot be listened on.
  bool Start(const SdkServerAddress& address);
  void Stop();
  bool Running() const { return server_.Running(); }
  uint16_t Port() const { return server_.Port(); }
  size_t ClientCount() const { return server_.ClientCount(); }
  // Tells every client that the controllers changed (another model), so that
  // it asks for them again.
  void DeviceListUpdated();
  const std::string& Error() const { return server_.Error(); }

 private:
  SdkKeyboard keyboard_;  // the server's thread uses it
  TcpServer server_;
};

}  // namespace Orvane

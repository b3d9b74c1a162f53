// TcpServer: a small TCP server on its own thread for local protocols.
//
// One thread polls the listening socket and every client; sockets are
// non-blocking, so no client can hold the thread: what a client does not read
// waits in its output, and a client whose output grows past the limit is
// closed. While output waits, the client's input is not read (the client is
// throttled by its own socket). Past the client limit a new connection is
// accepted and closed at once.
//
// Threads: Start, Stop and the counters from any one thread at a time;
// Broadcast from any thread; connections are created, fed and destroyed on
// the server's thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace Orvane {

// Whether `text` is an IPv4 address in dotted decimal ("127.0.0.1").
bool IsIpv4Address(const std::string& text);

// One client's protocol.
class TcpConnection {
 public:
  virtual ~TcpConnection() = default;
  // Received bytes; appends what to send to `out`. False closes the client
  // (after what `out` holds was offered to its socket).
  virtual bool Receive(std::span<const uint8_t> bytes, std::string& out) = 0;
};

struct TcpServerOptions {
  std::string address = "127.0.0.1";  // a numeric IPv4 address
  uint16_t port = 0;                   // 0: any free port (see Port)
  size_t max_clients = 32;
  size_t max_output = 4 * 1024 * 1024;  // bytes waiting for one client
};

class TcpServer {
 public:
  using Factory = std::function<std::unique_ptr<TcpConnection>()>;

  explicit TcpServer(Factory factory);
  ~TcpServer();
  TcpServer(const TcpServer&) = delete;
  TcpServer& operator=(const TcpServer&) = delete;

  // Binds, listens and starts the thread; false with Error() when the address
  // cannot be used (or the server runs already).
  bool Start(const TcpServerOptions& options);
  // Closes every client and the listening socket and ends the thread.
  void Stop();
  bool Running() const;
  // Offers `bytes` to every client connected now, after what each already
  // waits for; clients that come later do not get them.
  void Broadcast(std::string bytes);

  // The port listened on (after Start).
  uint16_t Port() const;
  size_t ClientCount() const;
  // Clients accepted since Start, closed since Start (tests, diagnostics).
  uint64_t Accepted() const;
  uint64_t Closed() const;
  const std::string& Error() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace Orvane

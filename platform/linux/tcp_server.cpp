#include "platform/tcp_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace Orvane {

namespace {

constexpr size_t kReadChunk = 64 * 1024;

struct Client {
  int fd = -1;
  std::unique_ptr<TcpConnection> connection;
  std::string output;     // waiting for the socket
  size_t output_sent = 0; // of output
  bool closing = false;   // close at the end of this round
};

}  // namespace

bool IsIpv4Address(const std::string& text) {
  in_addr parsed{};
  return inet_pton(AF_INET, text.c_str(), &parsed) == 1;
}

struct TcpServer::Impl {
  Factory factory;
  TcpServerOptions options;
  int listen_fd = -1;
  int wake_fd = -1;
  std::thread thread;
  std::atomic<bool> running{false};
  std::atomic<uint16_t> port{0};
  std::atomic<size_t> client_count{0};
  std::atomic<uint64_t> accepted{0};
  std::atomic<uint64_t> closed{0};
  std::string error;
  std::mutex broadcast_mutex;
  std::vector<std::string> broadcasts;  // guarded by broadcast_mutex, as is closing wake_fd

  // Server thread only.
  std::vector<Client> clients;
  std::vector<uint8_t> buffer = std::vector<uint8_t>(kReadChunk);

  void Run();
  void SendBroadcasts();
  void AcceptAll();
  void Read(Client& client);
  void Write(Client& client);
  void Close(Client& client);
};

TcpServer::TcpServer(Factory factory) : impl_(std::make_unique<Impl>()) { impl_->factory = std::move(factory); }

TcpServer::~TcpServer() { Stop(); }

bool TcpServer::Start(const TcpServerOptions& options) {
  Impl& s = *impl_;
  if (s.running) {
    s.error = "already running";
    return false;
  }
  s.options = options;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(options.port);
  if (inet_pton(AF_INET, options.address.c_str(), &address.sin_addr) != 1) {
    s.error = "not an IPv4 address: " + options.address;
    return false;
  }
  s.listen_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (s.listen_fd < 0) {
    s.error = std::strerror(errno);
    return false;
  }
  const int yes = 1;
  setsockopt(s.listen_fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  if (bind(s.listen_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(s.listen_fd, 64) != 0) {
    s.error = std::strerror(errno);
    close(s.listen_fd);
    s.listen_fd = -1;
    return false;
  }
  socklen_t length = sizeof address;
  getsockname(s.listen_fd, reinterpret_cast<sockaddr*>(&address), &length);
  s.port = ntohs(address.sin_port);
  s.wake_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (s.wake_fd < 0) {
    s.error = std::strerror(errno);
    close(s.listen_fd);
    s.listen_fd = -1;
    return false;
  }
  s.accepted = 0;
  s.closed = 0;
  s.error.clear();
  s.running = true;
  s.thread = std::thread([&s] { s.Run(); });
  return true;
}

void TcpServer::Stop() {
  Impl& s = *impl_;
  if (!s.thread.joinable()) return;
  s.running = false;
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(s.wake_fd, &one, sizeof one);
  s.thread.join();
  close(s.listen_fd);
  s.listen_fd = -1;
  std::lock_guard lock(s.broadcast_mutex);
  close(s.wake_fd);
  s.wake_fd = -1;
  s.broadcasts.clear();
}

bool TcpServer::Running() const { return impl_->running; }

void TcpServer::Broadcast(std::string bytes) {
  Impl& s = *impl_;
  std::lock_guard lock(s.broadcast_mutex);  // Stop closes wake_fd under it
  if (!s.running || s.wake_fd < 0) return;
  s.broadcasts.push_back(std::move(bytes));
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(s.wake_fd, &one, sizeof one);
}
uint16_t TcpServer::Port() const { return impl_->port; }
size_t TcpServer::ClientCount() const { return impl_->client_count; }
uint64_t TcpServer::Accepted() const { return impl_->accepted; }
uint64_t TcpServer::Closed() const { return impl_->closed; }
const std::string& TcpServer::Error() const { return impl_->error; }

// ---------------------------------------------------------------------------
// The server's thread
// ---------------------------------------------------------------------------

void TcpServer::Impl::Run() {
  std::vector<pollfd> fds;
  while (running) {
    fds.clear();
    fds.push_back({wake_fd, POLLIN, 0});
    fds.push_back({listen_fd, POLLIN, 0});
    for (const Client& client : clients) {
      // A client with output waiting is not read: it must take its answers first.
      const bool waiting = client.output_sent < client.output.size();
      fds.push_back({client.fd, static_cast<short>(waiting ? POLLOUT : POLLIN), 0});
    }
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (!running) break;
    if (fds[0].revents & POLLIN) SendBroadcasts();
    // Clients first: fds[2 + i] belongs to clients[i] until clients change.
    for (size_t i = 0; i < clients.size(); ++i) {
      const short events = fds[2 + i].revents;
      if (events == 0) continue;
      Client& client = clients[i];
      if (events & POLLOUT) Write(client);
      if (events & (POLLIN | POLLHUP | POLLERR)) {
        if (events & POLLIN) {
          Read(client);
        } else {
          client.closing = true;
          client.output.clear();
        }
      }
    }
    // A closing client's answers were offered once; a peer that does not
    // take them is not waited for.
    for (Client& client : clients) {
      if (client.closing) Close(client);
    }
    std::erase_if(clients, [](const Client& c) { return c.fd < 0; });
    client_count = clients.size();
    if (fds[1].revents & POLLIN) AcceptAll();
  }
  for (Client& client : clients) Close(client);
  clients.clear();
  client_count = 0;
}

void TcpServer::Impl::SendBroadcasts() {
  uint64_t count = 0;
  [[maybe_unused]] const ssize_t drained = read(wake_fd, &count, sizeof count);
  std::vector<std::string> taken;
  {
    std::lock_guard lock(broadcast_mutex);
    taken.swap(broadcasts);
  }
  for (const std::string& bytes : taken) {
    for (Client& client : clients) {
      if (client.closing) continue;
      if (client.output_sent == client.output.size()) {
        client.output.clear();
        client.output_sent = 0;
      }
      client.output += bytes;
      if (client.output.size() - client.output_sent > options.max_output) {
        client.closing = true;
        client.output.clear();
        client.output_sent = 0;
      }
    }
  }
  for (Client& client : clients) {
    if (!client.closing) Write(client);
  }
}

void TcpServer::Impl::AcceptAll() {
  for (;;) {
    const int fd = accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;  // EAGAIN: none left; anything else: try at the next wake
    ++accepted;
    if (clients.size() >= options.max_clients) {
      close(fd);
      ++closed;
      continue;
    }
    const int yes = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    Client client;
    client.fd = fd;
    client.connection = factory();
    clients.push_back(std::move(client));
    client_count = clients.size();
  }
}

void TcpServer::Impl::Read(Client& client) {
  const ssize_t n = recv(client.fd, buffer.data(), buffer.size(), 0);
  if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
    client.closing = true;
    client.output.clear();
    client.output_sent = 0;
    return;
  }
  if (n < 0) return;
  if (client.output_sent == client.output.size()) {
    client.output.clear();
    client.output_sent = 0;
  }
  const bool keep = client.connection->Receive({buffer.data(), static_cast<size_t>(n)}, client.output);
  if (!keep) client.closing = true;
  if (client.output.size() - client.output_sent > options.max_output) {
    client.closing = true;
    client.output.clear();
    client.output_sent = 0;
    return;
  }
  Write(client);
}

void TcpServer::Impl::Write(Client& client) {
  while (client.output_sent < client.output.size()) {
    const ssize_t n = send(client.fd, client.output.data() + client.output_sent,
                           client.output.size() - client.output_sent, MSG_NOSIGNAL);
    if (n > 0) {
      client.output_sent += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (n < 0 && errno == EINTR) continue;
    // The peer is gone: nothing more can reach it.
    client.closing = true;
    client.output.clear();
    client.output_sent = 0;
    return;
  }
  client.output.clear();
  client.output_sent = 0;
}

void TcpServer::Impl::Close(Client& client) {
  if (client.fd < 0) return;
  close(client.fd);
  client.fd = -1;
  client.connection.reset();
  ++closed;
}

}  // namespace Orvane

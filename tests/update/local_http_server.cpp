/*
 * Runs a loopback HTTP server for tests. The constructor binds a port the kernel picks and starts
 * an accept thread. That thread hands each connection to its own Serve thread, which reads one
 * request head, records it, looks up the route, and then answers, waits for Release, or stalls.
 * One mutex and condition variable carry all shared state: routes, the request log, open sockets,
 * workers and the stop and release flags. The destructor wakes every waiting thread, unblocks
 * every socket and joins them all.
 */
#include "update/local_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

namespace OrvaneTest {
namespace {

// Caps a request head at 64 KiB, so a client that never sends the blank line cannot make ReadHead
// grow without end; at the cap the partial head is returned.
constexpr size_t kMaxHead = 64 * 1024;
constexpr size_t kSendChunk = 1 << 20;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Any status other than these three still gets a well-formed status line, with the generic phrase
// "Status".
std::string Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

// Loops until every byte is written, at most 1 MiB per call, and retries on EINTR. MSG_NOSIGNAL
// turns a peer that already closed into an error return instead of a SIGPIPE that would end the
// test process.
bool SendAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t sent = ::send(fd, data, std::min(size, kSendChunk), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<size_t>(sent);
  }
  return true;
}

// The request head up to its blank line; empty when the peer closed first.
std::string ReadHead(int fd) {
  std::string head;
  char buffer[4096];
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < kMaxHead) {
    ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    if (got < 0 && errno == EINTR) continue;
    // An error, or a peer that closes before the blank line, yields an empty head; Serve then
    // records nothing and only closes the socket.
    if (got <= 0) return {};
    head.append(buffer, static_cast<size_t>(got));
  }
  return head;
}

// The target is the text between the first two spaces of the request line, so "GET /version
// HTTP/1.1" gives "/version". Fewer than two spaces leave it empty, which Find answers with 404.
LocalHttpServer::Request ParseHead(const std::string& head) {
  LocalHttpServer::Request request;
  size_t line_end = head.find("\r\n");
  std::string line = head.substr(0, line_end);
  size_t first = line.find(' ');
  size_t second = line.find(' ', first + 1);
  if (first != std::string::npos && second != std::string::npos) request.target = line.substr(first + 1, second - first - 1);
  size_t at = line_end + 2;
  while (at < head.size()) {
    size_t end = head.find("\r\n", at);
    // An empty line ends the headers; anything after it, such as a body, is ignored.
    if (end == std::string::npos || end == at) break;
    std::string header = head.substr(at, end - at);
    size_t colon = header.find(':');
    if (colon != std::string::npos) {
      size_t value = header.find_first_not_of(' ', colon + 1);
      // Leading spaces of the value are skipped and names are lowercased, so headers["user-agent"]
      // matches whatever case the client sent; a repeated header keeps its last value.
      request.headers[Lower(header.substr(0, colon))] = value == std::string::npos ? "" : header.substr(value);
    }
    at = end + 2;
  }
  return request;
}

}  // namespace

// On any socket failure listen_fd_ stays -1, so Running() is false and no thread is started.
LocalHttpServer::LocalHttpServer() {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  // Port 0 lets the kernel choose a free port, and getsockname reads back which one it chose.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(fd);
    return;
  }
  listen_fd_ = fd;
  port_ = ntohs(address.sin_port);
  // The accept thread starts only after listen_fd_ and port_ are set, because AcceptLoop reads
  // them.
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

LocalHttpServer::~LocalHttpServer() {
  std::vector<std::thread> workers;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Shutting down the open connections under the lock, together with setting stopping_, unblocks
    // recv and send in the workers. notify_all then wakes held and stalled ones; a held reply that
    // wakes on stopping_ becomes a stall, which returns at once without sending anything.
    for (int fd : open_fds_) ::shutdown(fd, SHUT_RDWR);
  }
  changed_.notify_all();
  // This makes accept4 fail, which ends AcceptLoop; the acceptor must be joined before workers_ is
  // taken, so no worker is added after the swap.
  if (listen_fd_ >= 0) ::shutdown(listen_fd_, SHUT_RDWR);
  if (acceptor_.joinable()) acceptor_.join();
  {
    std::lock_guard lock(mutex_);
    // Workers are joined outside the lock, because each Serve takes mutex_ as its last step and
    // would deadlock otherwise.
    workers.swap(workers_);
  }
  for (std::thread& worker : workers) worker.join();
  if (listen_fd_ >= 0) ::close(listen_fd_);
}

std::string LocalHttpServer::Origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

void LocalHttpServer::Route(const std::string& target, Reply reply) {
  std::lock_guard lock(mutex_);
  routes_[target] = std::move(reply);
}

std::vector<LocalHttpServer::Request> LocalHttpServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<std::string> LocalHttpServer::Targets() const {
  std::vector<std::string> targets;
  for (const Request& request : Requests()) targets.push_back(request.target);
  return targets;
}

void LocalHttpServer::Release() {
  {
    std::lock_guard lock(mutex_);
    // released_ is never reset, so held replies that arrive later answer without waiting.
    released_ = true;
  }
  changed_.notify_all();
}

bool LocalHttpServer::WaitForRequests(size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  // Returns false if `limit` passes first; Serve notifies after each request it records.
  return changed_.wait_for(lock, limit, [&] { return requests_.size() >= count; });
}

// Returns a copy of the reply, but the body is shared, so the copy is cheap and stays valid if
// Route replaces that route meanwhile.
LocalHttpServer::Reply LocalHttpServer::Find(const std::string& target) const {
  std::lock_guard lock(mutex_);
  auto it = routes_.find(target);
  if (it != routes_.end()) return it->second;
  return Text("not here", 404);
}

void LocalHttpServer::AcceptLoop() {
  for (;;) {
    int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR) continue;
      // Any error other than EINTR ends the loop; this is how the destructor's shutdown of the
      // listening socket stops it.
      return;  // shut down
    }
    std::lock_guard lock(mutex_);
    // A connection accepted after the destructor set stopping_ is closed at once. If it were
    // registered instead, the shutdown loop had already run and would never wake it.
    if (stopping_) {
      ::close(fd);
      return;
    }
    // The fd is registered before its worker runs, so the destructor can always reach it.
    open_fds_.push_back(fd);
    workers_.emplace_back([this, fd] { Serve(fd); });
  }
}

void LocalHttpServer::Serve(int fd) {
  std::string head = ReadHead(fd);
  if (!head.empty()) {
    Request request = ParseHead(head);
    Reply reply = Find(request.target);
    {
      std::lock_guard lock(mutex_);
      // The request is logged before any hold or stall, so WaitForRequests also sees requests that
      // are never answered.
      requests_.push_back(request);
    }
    changed_.notify_all();
    if (reply.held) {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return stopping_ || released_; });
      if (stopping_) reply.stall = true;
    }
    if (reply.stall) {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return stopping_; });
    } else {
      // With a length the reply is HTTP/1.1 with Content-Length; without one it is HTTP/1.0, and
      // the client reads the body until the close.
      std::string answer = (reply.send_length ? "HTTP/1.1 " : "HTTP/1.0 ") + std::to_string(reply.status) + " " +
                           Reason(reply.status) + "\r\nContent-Type: application/octet-stream\r\n";
      if (reply.send_length) answer += "Content-Length: " + std::to_string(reply.body->size()) + "\r\n";
      answer += "Connection: close\r\n\r\n";
      // The body is sent only if the whole head went out.
      if (SendAll(fd, answer.data(), answer.size())) SendAll(fd, reply.body->data(), reply.body->size());
    }
  }
  std::lock_guard lock(mutex_);
  // The fd leaves open_fds_ under the lock before it is closed, so the destructor never shuts down
  // a descriptor number the system may already have reused.
  open_fds_.erase(std::find(open_fds_.begin(), open_fds_.end(), fd));
  ::close(fd);
}

}  // namespace OrvaneTest

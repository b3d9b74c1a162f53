// A blocking client socket to an SDK server on the loopback address, for the
// tests: whole sends, exact reads, and one request with its answer. Its reads
// give up after 5 s, so that a server that stays silent fails the test
// instead of holding it.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "lighting/sdk_test_client.h"

namespace OrvaneTest::SdkClient {

class Socket {
 public:
  explicit Socket(uint16_t port) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    timeval limit{5, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~Socket() { close(fd_); }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  bool Connected() const { return connected_; }
  bool Send(const std::string& bytes) {
    return send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  // Exactly n bytes, or what came before the peer closed or the limit passed.
  std::string Read(size_t n) {
    std::string data(n, '\0');
    size_t got = 0;
    while (got < n) {
      const ssize_t r = recv(fd_, data.data() + got, n - got, 0);
      if (r <= 0) break;
      got += static_cast<size_t>(r);
    }
    data.resize(got);
    return data;
  }
  // The server closed this client: a read ends without data (or is reset).
  bool ClosedByServer() {
    char byte;
    const ssize_t r = recv(fd_, &byte, 1, 0);
    return r == 0 || (r < 0 && errno == ECONNRESET);
  }
  // One request and its whole answer's data; empty when none came.
  std::string Ask(const std::string& request) {
    if (!Send(request)) return {};
    const std::string header = Read(16);
    if (header.size() != 16) return {};
    return Read(Reader(header.substr(12)).U32());
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

}  // namespace OrvaneTest::SdkClient

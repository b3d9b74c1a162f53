// LocalHttpServer: a small HTTP/1.1 server on 127.0.0.1 for the update tests
// and the update benchmark, with the replies no ordinary server gives: any
// status with any body, a body without a length, and a connection that is
// accepted and never answered, one answered only when the test says. It
// records every request it reads.
//
// One thread accepts; each connection gets a thread that reads one request,
// answers and closes. Stopping (the destructor) closes every connection,
// stalled ones included, and joins the threads.
#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace OrvaneTest {

class LocalHttpServer {
 public:
  struct Reply {
    int status = 200;
    std::shared_ptr<const std::string> body = std::make_shared<const std::string>();
    bool send_length = true;  // false: no Content-Length, the end of the body is the close
    bool stall = false;       // read the request, then never answer
    bool held = false;        // read the request, then answer once Release is called
  };
  struct Request {
    std::string target;  // as sent: a path, or a whole address through a proxy
    std::map<std::string, std::string> headers;  // names in lower case
  };

  static Reply Text(std::string body, int status = 200) {
    Reply reply;
    reply.status = status;
    reply.body = std::make_shared<const std::string>(std::move(body));
    return reply;
  }
  static Reply Held(std::string body) {
    Reply reply = Text(std::move(body));
    reply.held = true;
    return reply;
  }
  static Reply Stall() {
    Reply reply;
    reply.stall = true;
    return reply;
  }

  LocalHttpServer();
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  bool Running() const { return listen_fd_ >= 0; }
  int Port() const { return port_; }
  // "http://127.0.0.1:<port>"
  std::string Origin() const;

  // The reply to a request target; any other target gets 404.
  void Route(const std::string& target, Reply reply);
  std::vector<Request> Requests() const;
  std::vector<std::string> Targets() const;
  // Lets the held replies go, those waiting and those to come.
  void Release();
  // Waits until `count` requests were read, at most `limit`.
  bool WaitForRequests(size_t count, std::chrono::milliseconds limit) const;

 private:
  void AcceptLoop();
  void Serve(int fd);
  Reply Find(const std::string& target) const;

  int listen_fd_ = -1;
  int port_ = 0;
  std::thread acceptor_;

  mutable std::mutex mutex_;  // guards everything below
  mutable std::condition_variable changed_;
  bool stopping_ = false;
  bool released_ = false;
  std::map<std::string, Reply> routes_;
  std::vector<Request> requests_;
  std::vector<int> open_fds_;
  std::vector<std::thread> workers_;
};

}  // namespace OrvaneTest

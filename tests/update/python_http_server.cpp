/*
 * Starts Python's http.server on loopback to serve a folder, learns its port from the startup line
 * it prints, and on destruction terminates and reaps the process.
 */
#include "update/python_http_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <vector>

extern char** environ;

namespace OrvaneTest {

PythonHttpServer::PythonHttpServer(const std::filesystem::path& folder) {
  int out[2];
  // The pipe is close-on-exec, but dup2 onto stdout clears that flag for the child's copy.
  if (::pipe2(out, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  // Stderr, where http.server logs each request, goes to /dev/null.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::string dir = folder.string();
  // "-u" turns off output buffering so the startup line arrives at once; port 0 lets the system
  // choose a free port.
  std::vector<const char*> argv = {"python3", "-u", "-m", "http.server", "0", "--bind", "127.0.0.1",
                                   "--directory", dir.c_str(), nullptr};
  int rc = posix_spawnp(&pid_, "python3", &actions, nullptr, const_cast<char* const*>(argv.data()), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (rc != 0) {
    pid_ = -1;
    ::close(out[0]);
    return;
  }
  // "Serving HTTP on 127.0.0.1 port 41234 (http://127.0.0.1:41234/) ..."
  std::string said;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Reads in 100 ms polls for up to 10 s, until the end of the startup line appears or the pipe
  // closes.
  while (said.find(") ...") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd p{out[0], POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char buffer[256];
    ssize_t got = ::read(out[0], buffer, sizeof buffer);
    if (got <= 0) break;
    said.append(buffer, static_cast<size_t>(got));
  }
  output_fd_ = out[0];  // kept open: the server must never write into a closed pipe
  size_t at = said.find(" port ");
  // The digits after " port " are the port; if the line never came, port_ stays at its default.
  if (at != std::string::npos) port_ = std::atoi(said.c_str() + at + 6);
}

PythonHttpServer::~PythonHttpServer() {
  if (output_fd_ >= 0) ::close(output_fd_);
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  // waitpid is retried on EINTR so the child is always reaped.
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace OrvaneTest

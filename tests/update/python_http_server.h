// PythonHttpServer: Python's stock file server (python3 -m http.server) on
// 127.0.0.1, serving a folder, started for a test and stopped with it.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace OrvaneTest {

class PythonHttpServer {
 public:
  // Starts the server and waits (at most 10 s) until it says which port it took.
  explicit PythonHttpServer(const std::filesystem::path& folder);
  ~PythonHttpServer();
  PythonHttpServer(const PythonHttpServer&) = delete;
  PythonHttpServer& operator=(const PythonHttpServer&) = delete;

  bool Running() const { return port_ > 0; }
  // "http://127.0.0.1:<port>"
  std::string Origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  pid_t pid_ = -1;
  int output_fd_ = -1;  // the server's standard output
  int port_ = 0;
};

}  // namespace OrvaneTest

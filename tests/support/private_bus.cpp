/*
 * Runs a private dbus-daemon from a generated config and plays the login manager on it. The
 * PrivateBus constructor writes the config into its scratch folder and spawns the daemon with a
 * pipe on its fd 3. It takes the first line printed there as the address, which Connect uses for
 * every new connection. FakeLogind claims org.freedesktop.login1 over one such connection;
 * PrepareForSleep works only once that claim made it primary owner.
 */
#include "support/private_bus.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

extern char** environ;

namespace OrvaneTest {
namespace {

constexpr int kStartBoundMs = 10000;

}  // namespace

PrivateBus::PrivateBus() {
  std::string config = folder_.str() + "/bus.conf";
  // The policy lets any connection own any name and send anywhere, so FakeLogind can take the
  // login manager's name.
  std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                           "<busconfig>\n"
                           "  <type>session</type>\n"
                           "  <listen>unix:path=" + folder_.str() + "/bus</listen>\n"
                           "  <auth>EXTERNAL</auth>\n"
                           "  <policy context=\"default\">\n"
                           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                           "    <allow eavesdrop=\"true\"/>\n"
                           "    <allow own=\"*\"/>\n"
                           "  </policy>\n"
                           "</busconfig>\n";
  int fds[2];
  // Close-on-exec keeps the read end out of the daemon; on failure the address stays empty.
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);  // dup2 clears close-on-exec
  std::string config_arg = "--config-file=" + config;
  char* argv[] = {const_cast<char*>("dbus-daemon"), const_cast<char*>(config_arg.c_str()),
                  const_cast<char*>("--nofork"), const_cast<char*>("--print-address=3"), nullptr};
  int rc = posix_spawnp(&pid_, "dbus-daemon", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent drops its write end, so a read returns end-of-file once the daemon's copy closes.
  close(fds[1]);
  if (rc != 0) {
    pid_ = -1;
    close(fds[0]);
    return;
  }
  // The daemon prints its address once it listens.
  std::string line;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartBoundMs);
  // Polls in 100 ms steps until a full line has arrived or 10 s have passed.
  while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buffer[256];
    ssize_t n = read(fds[0], buffer, sizeof buffer);
    // Zero means no writer is left, so no address will come.
    if (n <= 0) break;
    line.append(buffer, static_cast<size_t>(n));
  }
  close(fds[0]);
  size_t end = line.find('\n');
  if (end != std::string::npos) address_ = line.substr(0, end);
}

PrivateBus::~PrivateBus() {
  // pid_ is -1 when the spawn failed, so there is nothing to signal or reap.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
}

GDBusConnection* PrivateBus::Connect() const {
  if (address_.empty()) return nullptr;
  // Client authentication plus registering with the bus makes the connection ready for name
  // requests and signals at once.
  return g_dbus_connection_new_for_address_sync(
      address_.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
}

FakeLogind::FakeLogind(const PrivateBus& bus) : connection_(bus.Connect()) {
  if (connection_ == nullptr) return;
  GVariant* answer = g_dbus_connection_call_sync(
      connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
      g_variant_new("(su)", "org.freedesktop.login1", 4u /* do not queue */), G_VARIANT_TYPE("(u)"),
      G_DBUS_CALL_FLAGS_NONE, kStartBoundMs, nullptr, nullptr);
  // A failed call leaves ready_ false, so PrepareForSleep refuses later.
  if (answer == nullptr) return;
  guint32 result = 0;
  g_variant_get(answer, "(u)", &result);
  g_variant_unref(answer);
  ready_ = result == 1;  // the primary owner
}

FakeLogind::~FakeLogind() {
  if (connection_ == nullptr) return;
  g_dbus_connection_close_sync(connection_, nullptr, nullptr);
  g_object_unref(connection_);
}

bool FakeLogind::PrepareForSleep(bool sleeping) {
  if (!ready_) return false;
  // A null destination broadcasts the signal to all subscribers.
  if (!g_dbus_connection_emit_signal(connection_, nullptr, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                     "PrepareForSleep", g_variant_new("(b)", sleeping), nullptr))
    return false;
  // Flushing makes the call return only after the message is written out, so a test can check its
  // effect right after.
  return g_dbus_connection_flush_sync(connection_, nullptr, nullptr);
}

}  // namespace OrvaneTest

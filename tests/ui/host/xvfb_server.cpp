/*
 * Starts a private Xvfb server for a test process: it picks a display number nobody uses, launches
 * Xvfb with its output in a log inside a fresh scratch folder, waits until the server accepts
 * connections, and then points this process's environment at it. Stop ends the server and deletes
 * the scratch folder. RootPixel reads one pixel of the root window over a short-lived connection,
 * and Xdotool runs xdotool against the same display. Start has to succeed before the other calls,
 * and its environment changes apply to the whole process.
 */
#include "xvfb_server.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <thread>

extern char** environ;

namespace Velum::Testing {

namespace {

using Clock = std::chrono::steady_clock;

// The argv strings must outlive the call; posix_spawnp searches PATH and returns -1 on failure.
// With a log, stdout is opened on the log for appending and stderr is made a copy of it.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& log) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!log.empty()) {
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// Whether nobody listens on the display's socket in the abstract namespace,
// which other sandboxes on the same machine may share with us.
bool AbstractSocketFree(int n) {
  // The zeroed address leaves sun_path[0] at 0, which marks an abstract name; the length covers
  // that byte plus the name, with no terminator.
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string name = "/tmp/.X11-unix/X" + std::to_string(n);
  std::memcpy(address.sun_path + 1, name.data(), name.size());
  socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  // bind succeeds only if no socket holds the name, and closing fd gives the name up again.
  bool free = bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0;
  close(fd);
  return free;
}

bool Exited(pid_t pid) {
  int status = 0;
  // WNOHANG makes this a poll; it is true only when the child has exited and is reaped by this
  // call.
  return waitpid(pid, &status, WNOHANG) == pid;
}

}  // namespace

bool XvfbServer::Start(int width, int height) {
  char dir[] = "/tmp/velum-xvfb-XXXXXX";
  if (!mkdtemp(dir)) {
    m_error = "no scratch folder";
    return false;
  }
  m_scratch = dir;
  std::string home = m_scratch + "/home", runtime = m_scratch + "/xdg";
  mkdir(home.c_str(), 0700);
  mkdir(runtime.c_str(), 0700);
  std::string log = m_scratch + "/xvfb.log";
  std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  // Spreads parallel processes over display numbers 100 to 899; for example pid 1234 gives 8638 %
  // 800 = 638, so the tries run from 738 to 837.
  const int first = 100 + static_cast<int>((getpid() * 7) % 800);
  for (int tries = 0; tries < 100; ++tries) {
    int n = first + tries;
    std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
    std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
    // A number is skipped when its socket file, its lock file or its abstract socket is already in
    // use.
    if (std::filesystem::exists(socket) || std::filesystem::exists(lock) || !AbstractSocketFree(n)) continue;
    std::string display = ":" + std::to_string(n);
    // -noreset: our own probe connection must not make the server reset when it closes.
    pid_t pid = Spawn({"Xvfb", display, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, log);
    if (pid < 0) {
      m_error = "cannot start Xvfb";
      return false;
    }
    auto deadline = Clock::now() + std::chrono::seconds(10);
    bool up = false;
    while (Clock::now() < deadline) {
      if (Exited(pid)) break;  // lost the display number to someone else
      if (::Display* d = XOpenDisplay(display.c_str())) {
        XCloseDisplay(d);
        up = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));  // polling the server, not synchronising
    }
    // Clients try the abstract socket first: it must be ours, not another server's.
    if (!up || AbstractSocketFree(n) || Exited(pid)) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      continue;
    }
    m_pid = pid;
    m_display = display;
    // GTK is pinned to X11, the accessibility bridge and stored settings are kept out, and HOME
    // and XDG_RUNTIME_DIR point into the scratch folder; WAYLAND_DISPLAY is removed so nothing
    // picks Wayland.
    setenv("DISPLAY", display.c_str(), 1);
    setenv("GDK_BACKEND", "x11", 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    setenv("GSETTINGS_BACKEND", "memory", 1);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    return true;
  }
  m_error = "no free display number";
  return false;
}

// Asks politely with SIGTERM and polls for up to five seconds before SIGKILL; m_pid is reset and
// the scratch path cleared, so a second Stop does nothing.
void XvfbServer::Stop() {
  if (m_pid > 0) {
    kill(m_pid, SIGTERM);
    auto deadline = Clock::now() + std::chrono::seconds(5);
    while (!Exited(m_pid)) {
      if (Clock::now() > deadline) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    m_pid = -1;
  }
  if (!m_scratch.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(m_scratch, ignored);
    m_scratch.clear();
  }
}

uint32_t XvfbServer::RootPixel(int x, int y) const {
  ::Display* d = XOpenDisplay(m_display.c_str());
  // 0xFFFFFFFF marks failure; a real pixel is masked to 0xFFFFFF and can never equal it.
  if (!d) return 0xFFFFFFFF;
  XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
  uint32_t pixel = 0xFFFFFFFF;
  if (image) {
    pixel = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
    XDestroyImage(image);
  }
  XCloseDisplay(d);
  return pixel;
}

bool XvfbServer::Xdotool(const std::vector<std::string>& args) const {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  // xdotool writes its output to a log in the scratch folder; the call blocks until it ends and is
  // true only for exit status 0.
  pid_t pid = Spawn(argv, m_scratch + "/xdotool.log");
  if (pid < 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace Velum::Testing

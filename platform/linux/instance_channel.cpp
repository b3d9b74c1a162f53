// A lock file held with flock and a Unix stream socket, both in the user's
// runtime folder. The kernel drops the lock when the process dies, so a crash
// never leaves the name taken; the socket file is replaced by the next holder.
#include "platform/instance_channel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "ui/text.h"

namespace Orvane {
namespace {

constexpr size_t kMaxLine = 16384;  // a request names a file: its path, escaped
constexpr size_t kMaxAnswer = 1 << 20;
constexpr int kAnswerTimeoutMs = 2000;

// $XDG_RUNTIME_DIR, or a private folder of ours in /tmp when it is not set.
std::string RuntimeFolder() {
  const char* xdg = getenv("XDG_RUNTIME_DIR");
  struct stat st;
  if (xdg && *xdg && stat(xdg, &st) == 0 && S_ISDIR(st.st_mode)) return xdg;
  std::string folder = "/tmp/orvane-runtime-" + std::to_string(getuid());
  mkdir(folder.c_str(), 0700);
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) return {};
  chmod(folder.c_str(), 0700);
  return folder;
}

// The name as a file name: letters, digits, '.', '-' and '_' stay; other bytes
// become %XX, so any application name (even an empty one) is safe.
std::string FileStem(const std::u16string& name) {
  std::string utf8 = Velum::Utf16ToUtf8(name), stem = "orvane-instance-";
  for (unsigned char c : utf8) {
    if (isalnum(c) || c == '.' || c == '-' || c == '_') {
      stem.push_back(static_cast<char>(c));
    } else {
      char hex[4];
      snprintf(hex, sizeof hex, "%%%02X", c);
      stem += hex;
    }
  }
  // Socket paths are limited to 108 bytes; long names fall back to a hash.
  if (stem.size() > 60) stem = "orvane-instance-" + std::to_string(std::hash<std::string>{}(utf8));
  return stem;
}

bool FillAddress(const std::string& path, sockaddr_un* addr) {
  memset(addr, 0, sizeof *addr);
  addr->sun_family = AF_UNIX;
  if (path.size() >= sizeof addr->sun_path) return false;
  memcpy(addr->sun_path, path.c_str(), path.size());
  return true;
}

bool WaitFor(int fd, short events, int timeout_ms) {
  pollfd p{fd, events, 0};
  int r;
  do {
    r = poll(&p, 1, timeout_ms);
  } while (r < 0 && errno == EINTR);
  return r > 0 && (p.revents & events);
}

class LinuxInstanceChannel final : public InstanceChannel {
 public:
  LinuxInstanceChannel(int lock_fd, int listen_fd, std::string socket_path)
      : lock_fd_(lock_fd), listen_fd_(listen_fd), socket_path_(std::move(socket_path)) {
    stop_fd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  }

  ~LinuxInstanceChannel() override {
    if (thread_.joinable()) {
      uint64_t one = 1;
      [[maybe_unused]] ssize_t n = write(stop_fd_, &one, sizeof one);
      thread_.join();
    }
    if (listen_fd_ >= 0) {
      close(listen_fd_);
      unlink(socket_path_.c_str());
    }
    if (stop_fd_ >= 0) close(stop_fd_);
    close(lock_fd_);  // releases the name
  }

  void Listen(LineHandler handler) override {
    {
      std::lock_guard lock(mutex_);
      handler_ = std::move(handler);
    }
    if (!thread_.joinable() && listen_fd_ >= 0 && stop_fd_ >= 0) thread_ = std::thread([this] { Serve(); });
  }

 private:
  void Serve() {
    while (true) {
      pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {stop_fd_, POLLIN, 0}};
      if (poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[1].revents) return;
      if (!(fds[0].revents & POLLIN)) continue;
      int client = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      HandleClient(client);
      close(client);
    }
  }

  // One line per connection; anything longer, unterminated or from another
  // user is answered "rejected" without reaching the handler.
  void HandleClient(int client) {
    ucred cred{};
    socklen_t len = sizeof cred;
    bool same_user = getsockopt(client, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == getuid();
    std::string line;
    bool complete = false;
    while (same_user && line.size() <= kMaxLine && WaitFor(client, POLLIN, kAnswerTimeoutMs)) {
      char buffer[128];
      ssize_t n = read(client, buffer, sizeof buffer);
      if (n <= 0) break;
      line.append(buffer, static_cast<size_t>(n));
      size_t newline = line.find('\n');
      if (newline != std::string::npos) {
        complete = newline == line.size() - 1;
        line.resize(newline);
        break;
      }
    }
    std::string answer = "rejected";
    if (complete && line.size() <= kMaxLine) {
      std::lock_guard lock(mutex_);
      if (handler_) answer = handler_(line);
    }
    answer += '\n';
    // A reader that stopped reading gets what fits in the bound, then the close.
    size_t sent = 0;
    while (sent < answer.size() && WaitFor(client, POLLOUT, kAnswerTimeoutMs)) {
      ssize_t n = send(client, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
  }

  int lock_fd_;
  int listen_fd_;
  int stop_fd_ = -1;
  std::string socket_path_;
  std::thread thread_;
  std::mutex mutex_;     // guards handler_
  LineHandler handler_;  // called on thread_ only, under mutex_
};

}  // namespace

std::unique_ptr<InstanceChannel> AcquireInstance(const std::u16string& name, bool* already_running) {
  *already_running = false;
  std::string folder = RuntimeFolder();
  if (folder.empty()) return nullptr;
  std::string stem = folder + "/" + FileStem(name);
  int lock_fd = open((stem + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock_fd < 0) return nullptr;
  if (flock(lock_fd, LOCK_EX | LOCK_NB) != 0) {
    *already_running = errno == EWOULDBLOCK;
    close(lock_fd);
    return nullptr;
  }
  // We hold the name: whatever socket file is there belongs to a dead process.
  std::string socket_path = stem + ".socket";
  unlink(socket_path.c_str());
  int listen_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr;
  bool listening = listen_fd >= 0 && FillAddress(socket_path, &addr);
  if (listening) {
    mode_t old_mask = umask(0177);  // the socket is born 0600
    listening = bind(listen_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    umask(old_mask);
  }
  listening = listening && chmod(socket_path.c_str(), 0600) == 0 && listen(listen_fd, 8) == 0;
  if (!listening) {
    if (listen_fd >= 0) close(listen_fd);
    listen_fd = -1;
    fprintf(stderr, "Orvane: cannot listen for other instances: %s\n", strerror(errno));
  }
  return std::make_unique<LinuxInstanceChannel>(lock_fd, listen_fd, socket_path);
}

bool SendToInstance(const std::u16string& name, std::string_view line) {
  return AskInstance(name, line, kAnswerTimeoutMs) == "ok";
}

std::optional<std::string> AskInstance(const std::u16string& name, std::string_view line, int timeout_ms,
                                       bool* reached) {
  if (reached != nullptr) *reached = false;
  std::string folder = RuntimeFolder();
  if (folder.empty()) return std::nullopt;
  sockaddr_un addr;
  if (!FillAddress(folder + "/" + FileStem(name) + ".socket", &addr)) return std::nullopt;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  if (reached != nullptr) *reached = ok;
  std::string message = std::string(line) + "\n";
  size_t sent = 0;
  while (ok && sent < message.size() && WaitFor(fd, POLLOUT, timeout_ms)) {
    ssize_t n = send(fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  ok = ok && sent == message.size();
  std::string answer;
  bool ended = false;
  while (ok && answer.size() <= kMaxAnswer && WaitFor(fd, POLLIN, timeout_ms)) {
    char buffer[4096];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) {
      ended = n == 0;
      break;
    }
    answer.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  if (!ok || !ended || answer.empty() || answer.back() != '\n') return std::nullopt;
  answer.pop_back();
  return answer;
}

}  // namespace Orvane

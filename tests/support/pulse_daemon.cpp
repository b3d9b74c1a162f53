/*
 * Runs a private PulseAudio daemon for tests and plays a tone into one of its sinks. Start makes
 * the scratch folders once, points HOME and XDG_RUNTIME_DIR there, spawns pulseaudio and polls
 * until its socket exists and pactl gets an answer. Stop terminates the daemon, escalating to
 * SIGKILL after 5 s, and removes the socket so a later Start waits for a fresh one. TonePlayer
 * shares a heap State with its writer thread, which the destructor stops and joins before freeing.
 */
#include "support/pulse_daemon.h"

#include <fcntl.h>
#include <pulse/simple.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>

extern char** environ;

namespace OrvaneTest {
namespace {

using Clock = std::chrono::steady_clock;

// Child stdout goes to out_fd when given, else appended to the log; stderr always goes to the log.
// Returns -1 if spawning failed.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& log, int out_fd = -1) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (out_fd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  }
  posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// Gives the exit code, or -1 when the child did not exit normally.
int Wait(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

PulseDaemon::~PulseDaemon() {
  Stop();
  if (!scratch_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(scratch_, ignored);
  }
}

bool PulseDaemon::Start() {
  // The folders are made only on the first Start, so a restart reuses them.
  if (scratch_.empty()) {
    char dir[] = "/tmp/orvane-pulse-XXXXXX";
    if (!mkdtemp(dir)) {
      error_ = "no scratch folder";
      return false;
    }
    scratch_ = dir;
    mkdir((scratch_ + "/home").c_str(), 0700);
    mkdir((scratch_ + "/xdg").c_str(), 0700);
  }
  // Set once: on a restart, clients of this process may be reading them.
  auto set = [](const char* name, const std::string& value) {
    const char* now = getenv(name);
    if (now == nullptr || value != now) setenv(name, value.c_str(), 1);
  };
  set("HOME", scratch_ + "/home");
  set("XDG_RUNTIME_DIR", scratch_ + "/xdg");
  // Without PULSE_SERVER, clients find the daemon through the socket under XDG_RUNTIME_DIR.
  if (getenv("PULSE_SERVER") != nullptr) unsetenv("PULSE_SERVER");
  // -n skips the default script, so the daemon has only the null sink and the native socket; the
  // idle time of -1 keeps it running with no clients.
  pid_ = Spawn({"pulseaudio", "--daemonize=no", "--system=false", "--exit-idle-time=-1", "--disallow-exit", "-n",
                "--load=module-null-sink sink_name=testsink", "--load=module-native-protocol-unix",
                "--log-target=stderr"},
               scratch_ + "/pulse.log");
  if (pid_ < 0) {
    error_ = "cannot start pulseaudio";
    return false;
  }
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (Clock::now() < deadline) {
    // An early exit is reaped here, and pid_ is cleared so Stop does not signal a reaped process.
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      error_ = "pulseaudio ended; see " + scratch_ + "/pulse.log";
      return false;
    }
    // The socket file alone is not enough; pactl info proves the daemon answers on it.
    if (std::filesystem::exists(scratch_ + "/xdg/pulse/native") && Pactl({"info"})) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // polling the daemon, not synchronising
  }
  error_ = "pulseaudio did not answer";
  // Kills a daemon that runs but never answered.
  Stop();
  return false;
}

void PulseDaemon::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (waitpid(pid_, nullptr, WNOHANG) != pid_) {
    if (Clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  pid_ = -1;
  std::error_code ignored;
  // Without this, a restarted Start could pass its readiness check on the stale socket file.
  std::filesystem::remove(scratch_ + "/xdg/pulse/native", ignored);
  std::filesystem::remove(scratch_ + "/xdg/pulse/pid", ignored);
}

bool PulseDaemon::Pactl(const std::vector<std::string>& args, std::string* output) const {
  std::vector<std::string> argv{"pactl"};
  argv.insert(argv.end(), args.begin(), args.end());
  int fds[2];
  if (pipe(fds) != 0) return false;
  pid_t pid = Spawn(argv, scratch_ + "/pactl.log", fds[1]);
  // Closing the write end lets the read loop end once pactl exits, even when the spawn failed.
  close(fds[1]);
  std::string text;
  std::array<char, 4096> buffer;
  // Reading all output before waiting keeps pactl from blocking on a full pipe.
  for (ssize_t n; (n = read(fds[0], buffer.data(), buffer.size())) > 0;) text.append(buffer.data(), n);
  close(fds[0]);
  if (pid < 0) return false;
  if (output != nullptr) *output = text;
  return Wait(pid) == 0;
}

// ---------------------------------------------------------------------------

struct TonePlayer::State {
  pa_simple* stream = nullptr;
  std::atomic<bool> tone{false};
  std::atomic<bool> quit{false};
  // Zero means the epoch, meaning no onset has been heard yet.
  std::atomic<Clock::rep> heard_at{0};  // ToneHeardAt, in clock ticks
  std::thread thread;
};

TonePlayer::TonePlayer(const std::string& sink) : state_(new State) {
  const pa_sample_spec spec{PA_SAMPLE_S16LE, 44100, 2};
  pa_buffer_attr attr;
  attr.maxlength = static_cast<uint32_t>(-1);
  // A 10 ms target buffer keeps latency low: 441 frames of 4 bytes, or 1764 bytes; -1 fields take
  // server defaults.
  attr.tlength = static_cast<uint32_t>(pa_usec_to_bytes(10000, &spec));
  attr.prebuf = static_cast<uint32_t>(-1);
  attr.minreq = static_cast<uint32_t>(-1);
  attr.fragsize = static_cast<uint32_t>(-1);
  int error = 0;
  state_->stream =
      pa_simple_new(nullptr, "OrvaneTest", PA_STREAM_PLAYBACK, sink.c_str(), "tone", &spec, nullptr, &attr, &error);
  ok_ = state_->stream != nullptr;
  if (!ok_) return;
  // The thread gets a raw pointer; the destructor joins it before deleting State.
  State* state = state_;
  state_->thread = std::thread([state] {
    // 44100 / 200 truncates to 220 frames.
    constexpr int kFrames = 44100 / 200;  // 5 ms
    constexpr int kHalfPeriod = 50;       // 441 Hz: 100 frames a period
    std::array<int16_t, kFrames * 2> piece;
    long frame = 0;
    bool was_tone = false;
    while (!state->quit) {
      // Read once per piece, so each piece is all tone or all silence.
      const bool tone = state->tone;
      for (int i = 0; i < kFrames; ++i, ++frame) {
        // frame keeps counting across pieces, so the wave stays in phase: frames 0–49 are +16384
        // and 50–99 are -16384.
        const int16_t value = !tone ? 0 : (frame / kHalfPeriod) % 2 == 0 ? 16384 : -16384;
        piece[2 * i] = piece[2 * i + 1] = value;
      }
      int error = 0;
      // The blocking write paces the loop at playback speed; an error ends the thread.
      if (pa_simple_write(state->stream, piece.data(), sizeof piece, &error) < 0) break;
      // Only the first piece of each run of tone is timed.
      if (tone && !was_tone) {
        // The piece's start is heard `latency` minus its own length from now.
        const pa_usec_t latency = pa_simple_get_latency(state->stream, &error);
        const auto heard = Clock::now() + std::chrono::microseconds(latency) - std::chrono::microseconds(5000);
        state->heard_at = heard.time_since_epoch().count();
      }
      was_tone = tone;
    }
  });
}

TonePlayer::~TonePlayer() {
  // The thread sees quit after its current write, and is joined before the stream is freed under
  // it.
  state_->quit = true;
  if (state_->thread.joinable()) state_->thread.join();
  if (state_->stream != nullptr) pa_simple_free(state_->stream);
  delete state_;
}

void TonePlayer::SetTone(bool on) {
  // Resetting to the epoch lets the next onset be reported anew.
  if (!on) state_->heard_at = 0;  // the next onset is told anew
  state_->tone = on;
}

std::chrono::steady_clock::time_point TonePlayer::ToneHeardAt() const {
  return Clock::time_point(Clock::duration(state_->heard_at.load()));
}

}  // namespace OrvaneTest

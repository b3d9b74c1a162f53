// A private PulseAudio daemon for tests of loopback capture: scratch HOME and
// XDG_RUNTIME_DIR (this process's environment points at them, so every
// client of the process talks to this daemon), a null sink "testsink" as the
// default output. Stopped and cleaned up by Stop or the destructor; Start
// again brings it back in the same folders (a server restart).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace OrvaneTest {

class PulseDaemon {
 public:
  PulseDaemon() = default;
  ~PulseDaemon();
  PulseDaemon(const PulseDaemon&) = delete;
  PulseDaemon& operator=(const PulseDaemon&) = delete;

  // False (with the reason in Error()) when the daemon did not answer in time.
  bool Start();
  // Ends the daemon and waits for it; the folders stay until destruction.
  void Stop();

  // Runs pactl against the daemon; true when it succeeded.
  bool Pactl(const std::vector<std::string>& args, std::string* output = nullptr) const;
  const std::string& Error() const { return error_; }
  const std::string& Scratch() const { return scratch_; }
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  std::string scratch_;
  std::string error_;
};

// Plays into a sink from a thread of its own, in 5 ms pieces, until destroyed:
// silence, or a 440 Hz square tone (its samples are all of one magnitude, so
// any sample the level is taken from shows it).
class TonePlayer {
 public:
  explicit TonePlayer(const std::string& sink);
  ~TonePlayer();
  TonePlayer(const TonePlayer&) = delete;
  TonePlayer& operator=(const TonePlayer&) = delete;

  bool Ok() const { return ok_; }
  // From the next piece on.
  void SetTone(bool on);
  // When the first piece of the tone turned on last reaches the sink, by the
  // stream's latency after it was written; the epoch until then, and again
  // once the tone is turned off.
  std::chrono::steady_clock::time_point ToneHeardAt() const;

 private:
  struct State;
  State* state_;
  bool ok_ = false;
};

}  // namespace OrvaneTest

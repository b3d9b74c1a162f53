// AudioCapture: what the computer plays, taken from the default output in
// loopback, for the lighting that follows the music.
//
// Started, the capture delivers the sound of the default output's monitor as
// interleaved 32-bit float samples at the output's own rate and channels, follows the user's choice of another
// default output, and connects again when the sound server went away and came
// back (not trying more than once a second). It also calls the sink's tick at
// the times the sink asks for, with or without a sound server, so that a
// sink can send "nothing heard" on time. Stopped, it holds no connection to
// the sound server and its thread waits without waking.
//
// Threads: Start, Stop and the status readers from any thread, without
// waiting for the capture thread; every sink call comes on the capture thread.
// A sink stays in use until StopAndWait returns (or the capture is destroyed).
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace Orvane {

class AudioSink {
 public:
  using Clock = std::chrono::steady_clock;

  virtual ~AudioSink() = default;
  // A block of `frames` frames of `channels` interleaved samples (-1..1) as
  // the sound server delivered it.
  virtual void OnAudio(const float* samples, size_t frames, int channels) = 0;
  // The time the sink asked for has come; returns when it wants the next
  // call (Clock::time_point::max() for none until Start is called again).
  virtual Clock::time_point OnTick(Clock::time_point now) = 0;
};

class AudioCapture {
 public:
  enum class Status {
    kStopped,     // not asked to capture
    kConnecting,  // waiting for the sound server or the output's monitor
    kCapturing,   // the monitor stream runs
  };

  // Asked for; the output's own rate and channel count are taken instead.
  static constexpr int kSampleRate = 48000;
  static constexpr int kChannels = 2;

  virtual ~AudioCapture() = default;

  // Starts capturing into `sink`, or, when already capturing into it, calls
  // its tick at once (the sink's schedule changed).
  virtual void Start(AudioSink& sink) = 0;
  // Ends the capture soon; returns at once.
  virtual void Stop() = 0;
  // Stop, and wait until the sink is no longer called.
  virtual void StopAndWait() = 0;

  virtual Status GetStatus() const = 0;
  // The sound server's name of the monitor source being captured; empty
  // while not capturing.
  virtual std::string SourceName() const = 0;
};

// The PulseAudio (or PipeWire's Pulse server) monitor of the default sink.
std::unique_ptr<AudioCapture> CreatePulseAudioCapture();

}  // namespace Orvane

// AudioCapture over libpulse: a record stream on the default sink's monitor,
// run by a pa_mainloop on the capture's own thread.
//
// | event                               | what the session does                         |
// |-------------------------------------|-----------------------------------------------|
// | session starts                      | connect to the server, tick the sink at once  |
// | context ready                       | subscribe to server changes, ask the default  |
// |                                     | sink, record its monitor                      |
// | server change, other default sink   | the stream is replaced by one on its monitor  |
// | stream fails (its source went away) | the default sink is asked again after 1 s     |
// | context fails (the server went)     | everything dropped, connect again after 1 s,  |
// |                                     | then 2, 4 and at most 8 s                     |
// | Stop                                | everything released, the session ends         |
//
// The sink's ticks are kept by the session's own deadlines, so that they come
// whether a server answers or not. Once the stream runs, the thread does not
// wake for every block the server sends (a low-latency output sends hundreds
// a second): it sleeps until the sink's next tick and then takes every block
// that came, newest last, just before the tick. While a connection or a
// stream is being made it follows the server's answers as they come.
#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/stream.h>
#include <pulse/subscribe.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "platform/audio_capture.h"
#include "platform/current_thread.h"

namespace Orvane {
namespace {

using Clock = AudioSink::Clock;
using std::chrono::milliseconds;

constexpr milliseconds kFirstRetry{1000};
constexpr milliseconds kLongestRetry{8000};
constexpr milliseconds kStreamRetry{1000};
// Small blocks: the server sends what was played soon after it was played.
constexpr pa_usec_t kBlockUsec = 5000;
constexpr const char* kDefaultMonitor = "@DEFAULT_MONITOR@";

class PulseAudioCapture;

// One run of the capture, from Start to Stop. Capture thread only.
class Session {
 public:
  Session(PulseAudioCapture& owner, AudioSink& sink, pa_mainloop* loop)
      : owner_(owner), sink_(sink), loop_(loop), api_(pa_mainloop_get_api(loop)) {}
  ~Session() {
    DropStream();
    DropContext();
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // One pass: what the server sent, the sink's tick when due, a connection
  // when due, then a wait until the next deadline, a wakeup or (while
  // connecting) the server's next answer.
  void Iterate(bool tick_now);

 private:
  static void OnContextState(pa_context* context, void* self);
  static void OnServerInfo(pa_context* context, const pa_server_info* info, void* self);
  static void OnSubscription(pa_context* context, pa_subscription_event_type_t type, uint32_t index, void* self);
  static void OnStreamState(pa_stream* stream, void* self);
  static void OnStreamRead(pa_stream* stream, size_t bytes, void* self);

  void Connect(Clock::time_point now);
  // Dispatches what the server sent, without waiting.
  void Drain();
  // Whether a connection or a stream is being made.
  bool Settling() const;
  void AskDefaultSink();
  void RecordMonitor();
  void DropStream();
  void DropContext();
  // After a dispatch: what the callbacks marked as broken is released.
  void Cleanup(Clock::time_point now);

  PulseAudioCapture& owner_;
  AudioSink& sink_;
  pa_mainloop* loop_;
  pa_mainloop_api* api_;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  std::string default_sink_;                        // the sink whose monitor the stream records
  bool context_failed_ = false;                     // set by a callback, handled by Cleanup
  bool stream_failed_ = false;
  Clock::time_point tick_at_ = Clock::time_point::min();
  Clock::time_point connect_at_ = Clock::time_point::min();
  Clock::time_point ask_at_ = Clock::time_point::max();  // ask the default sink again
  milliseconds backoff_ = kFirstRetry;
};

class PulseAudioCapture final : public AudioCapture {
 public:
  PulseAudioCapture() = default;
  ~PulseAudioCapture() override {
    {
      std::lock_guard lock(mutex_);
      quit_ = true;
      WakeLocked();
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
  }
  PulseAudioCapture(const PulseAudioCapture&) = delete;
  PulseAudioCapture& operator=(const PulseAudioCapture&) = delete;

  void Start(AudioSink& sink) override {
    {
      std::lock_guard lock(mutex_);
      sink_ = &sink;
      wanted_ = true;
      tick_now_ = true;
      WakeLocked();
      if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    changed_.notify_all();
  }

  void Stop() override {
    {
      std::lock_guard lock(mutex_);
      wanted_ = false;
      WakeLocked();
    }
    changed_.notify_all();
  }

  void StopAndWait() override {
    std::unique_lock lock(mutex_);
    wanted_ = false;
    WakeLocked();
    changed_.notify_all();
    changed_.wait(lock, [this] { return !in_session_; });
  }

  Status GetStatus() const override {
    std::lock_guard lock(mutex_);
    return status_;
  }

  std::string SourceName() const override {
    std::lock_guard lock(mutex_);
    return source_;
  }

  // ---- for the session (capture thread) ----
  // Whether the session goes on, and whether the sink asked for a tick now.
  bool Continue(AudioSink& sink, bool* tick_now) {
    std::lock_guard lock(mutex_);
    *tick_now = std::exchange(tick_now_, false);
    return wanted_ && !quit_ && sink_ == &sink;
  }
  // Sleeps until `deadline` or until Start or Stop has something to say.
  void WaitUntil(Clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    auto told = [this] { return quit_ || !wanted_ || tick_now_; };
    if (deadline == Clock::time_point::max()) {
      changed_.wait(lock, told);
    } else {
      changed_.wait_until(lock, deadline, told);
    }
  }
  void SetStatus(Status status, const std::string& source) {
    std::lock_guard lock(mutex_);
    status_ = status;
    source_ = source;
  }

 private:
  void WakeLocked() {
    if (loop_ != nullptr) pa_mainloop_wakeup(loop_);
  }

  void Run() {
    SetThreadName("orvane-audio");
    RequestTimeCriticalScheduling();
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return quit_ || (wanted_ && sink_ != nullptr); });
      if (quit_) break;
      AudioSink* sink = sink_;
      pa_mainloop* loop = pa_mainloop_new();
      if (loop == nullptr) {  // out of memory: nothing to capture with
        wanted_ = false;
        continue;
      }
      loop_ = loop;
      in_session_ = true;
      status_ = Status::kConnecting;
      lock.unlock();
      {
        Session session(*this, *sink, loop);
        bool tick_now = false;
        while (Continue(*sink, &tick_now)) session.Iterate(tick_now);
      }
      lock.lock();
      loop_ = nullptr;  // no wakeup reaches it from here on
      pa_mainloop_free(loop);
      in_session_ = false;
      status_ = Status::kStopped;
      source_.clear();
      changed_.notify_all();
    }
  }

  mutable std::mutex mutex_;         // guards everything below but the thread
  std::condition_variable changed_;  // wanted_, quit_, tick_now_, in_session_
  AudioSink* sink_ = nullptr;
  bool wanted_ = false;
  bool quit_ = false;
  bool tick_now_ = false;
  bool in_session_ = false;
  pa_mainloop* loop_ = nullptr;      // of the running session
  Status status_ = Status::kStopped;
  std::string source_;
  std::thread thread_;               // started by the first Start
};

// ---------------------------------------------------------------------------
// Session
// ---------------------------------------------------------------------------

void Session::Iterate(bool tick_now) {
  Drain();
  Clock::time_point now = Clock::now();
  Cleanup(now);
  if (context_ == nullptr && now >= connect_at_) Connect(now);
  if (context_ != nullptr && now >= ask_at_) AskDefaultSink();
  if (tick_now || now >= tick_at_) tick_at_ = sink_.OnTick(now);

  const Clock::time_point deadline = std::min({tick_at_, context_ == nullptr ? connect_at_ : ask_at_});
  if (!Settling()) {
    owner_.WaitUntil(deadline);
    return;
  }
  int timeout_usec = -1;  // until the server answers or a wakeup
  if (deadline != Clock::time_point::max()) {
    auto wait = std::chrono::ceil<std::chrono::microseconds>(deadline - Clock::now()).count();
    timeout_usec = static_cast<int>(std::clamp<int64_t>(wait, 0, 60'000'000));
  }
  if (pa_mainloop_prepare(loop_, timeout_usec) < 0) return;
  pa_mainloop_poll(loop_);  // a failed poll still leaves the loop to dispatch
  pa_mainloop_dispatch(loop_);
}

void Session::Drain() {
  // Bounded: a server flooding the socket cannot hold the tick back for long.
  for (int pass = 0; pass < 256; ++pass) {
    if (pa_mainloop_iterate(loop_, 0, nullptr) <= 0) return;
  }
}

bool Session::Settling() const {
  if (context_ == nullptr) return false;  // waiting to connect again: nothing to follow
  if (pa_context_get_state(context_) != PA_CONTEXT_READY) return true;
  return stream_ != nullptr && pa_stream_get_state(stream_) != PA_STREAM_READY;
}

void Session::Connect(Clock::time_point now) {
  connect_at_ = Clock::time_point::max();
  context_ = pa_context_new(api_, "Orvane");
  if (context_ != nullptr) {
    pa_context_set_state_callback(context_, &Session::OnContextState, this);
    // Never start a server of our own: without one there is nothing to hear.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) return;
  }
  DropContext();
  connect_at_ = now + backoff_;
  backoff_ = std::min(backoff_ * 2, kLongestRetry);
}

void Session::OnContextState(pa_context* context, void* self) {
  auto* session = static_cast<Session*>(self);
  switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
      session->backoff_ = kFirstRetry;
      pa_context_set_subscribe_callback(context, &Session::OnSubscription, session);
      if (pa_operation* op = pa_context_subscribe(context, PA_SUBSCRIPTION_MASK_SERVER, nullptr, nullptr)) {
        pa_operation_unref(op);
      }
      session->AskDefaultSink();
      break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
      session->context_failed_ = true;
      break;
    default:
      break;
  }
}

void Session::AskDefaultSink() {
  ask_at_ = Clock::time_point::max();
  if (pa_operation* op = pa_context_get_server_info(context_, &Session::OnServerInfo, this)) pa_operation_unref(op);
}

void Session::OnServerInfo(pa_context*, const pa_server_info* info, void* self) {
  auto* session = static_cast<Session*>(self);
  if (info == nullptr) return;
  std::string sink = info->default_sink_name != nullptr ? info->default_sink_name : "";
  if (session->stream_ != nullptr && sink == session->default_sink_) return;
  session->DropStream();
  session->default_sink_ = sink;
  if (!sink.empty()) session->RecordMonitor();
}

void Session::OnSubscription(pa_context*, pa_subscription_event_type_t type, uint32_t, void* self) {
  if ((type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) == PA_SUBSCRIPTION_EVENT_SERVER) {
    static_cast<Session*>(self)->AskDefaultSink();
  }
}

void Session::RecordMonitor() {
  const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, AudioCapture::kSampleRate, AudioCapture::kChannels};
  stream_ = pa_stream_new(context_, "Lighting", &spec, nullptr);
  if (stream_ == nullptr) {
    ask_at_ = Clock::now() + kStreamRetry;
    return;
  }
  pa_stream_set_state_callback(stream_, &Session::OnStreamState, this);
  pa_stream_set_read_callback(stream_, &Session::OnStreamRead, this);
  pa_buffer_attr attr;
  attr.maxlength = static_cast<uint32_t>(-1);
  attr.tlength = static_cast<uint32_t>(-1);
  attr.prebuf = static_cast<uint32_t>(-1);
  attr.minreq = static_cast<uint32_t>(-1);
  attr.fragsize = static_cast<uint32_t>(pa_usec_to_bytes(kBlockUsec, &spec));
  // The output's own rate and channels (no resampling), float samples; not
  // moved elsewhere when the output goes (it is asked again instead), and
  // never the reason an idle output stays awake.
  auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_FIX_RATE | PA_STREAM_FIX_CHANNELS |
                                              PA_STREAM_DONT_MOVE | PA_STREAM_DONT_INHIBIT_AUTO_SUSPEND);
  if (pa_stream_connect_record(stream_, kDefaultMonitor, &attr, flags) < 0) {
    DropStream();
    ask_at_ = Clock::now() + kStreamRetry;
  }
}

void Session::OnStreamState(pa_stream* stream, void* self) {
  auto* session = static_cast<Session*>(self);
  switch (pa_stream_get_state(stream)) {
    case PA_STREAM_READY: {
      const char* name = pa_stream_get_device_name(stream);
      session->owner_.SetStatus(AudioCapture::Status::kCapturing, name != nullptr ? name : "");
      break;
    }
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
      session->stream_failed_ = true;
      break;
    default:
      break;
  }
}

void Session::OnStreamRead(pa_stream* stream, size_t, void* self) {
  auto* session = static_cast<Session*>(self);
  const pa_sample_spec* spec = pa_stream_get_sample_spec(stream);
  const int channels = spec != nullptr && spec->channels > 0 ? spec->channels : AudioCapture::kChannels;
  const size_t frame_bytes = sizeof(float) * static_cast<size_t>(channels);
  for (;;) {
    const void* data = nullptr;
    size_t bytes = 0;
    if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0) return;
    // A hole (no data for `bytes`) is skipped: the level falls to nothing heard.
    if (data != nullptr && bytes >= frame_bytes) {
      session->sink_.OnAudio(static_cast<const float*>(data), bytes / frame_bytes, channels);
    }
    pa_stream_drop(stream);
  }
}

void Session::DropStream() {
  if (stream_ == nullptr) return;
  pa_stream_set_state_callback(stream_, nullptr, nullptr);
  pa_stream_set_read_callback(stream_, nullptr, nullptr);
  pa_stream_disconnect(stream_);
  pa_stream_unref(stream_);
  stream_ = nullptr;
  stream_failed_ = false;
  owner_.SetStatus(AudioCapture::Status::kConnecting, "");
}

void Session::DropContext() {
  DropStream();
  if (context_ == nullptr) return;
  pa_context_set_state_callback(context_, nullptr, nullptr);
  pa_context_set_subscribe_callback(context_, nullptr, nullptr);
  pa_context_disconnect(context_);
  pa_context_unref(context_);
  context_ = nullptr;
  context_failed_ = false;
  default_sink_.clear();
  ask_at_ = Clock::time_point::max();
  owner_.SetStatus(AudioCapture::Status::kConnecting, "");
}

void Session::Cleanup(Clock::time_point now) {
  if (context_failed_) {
    DropContext();
    connect_at_ = now + backoff_;
    backoff_ = std::min(backoff_ * 2, kLongestRetry);
  } else if (stream_failed_) {
    DropStream();
    default_sink_.clear();
    ask_at_ = now + kStreamRetry;
  }
}

}  // namespace

std::unique_ptr<AudioCapture> CreatePulseAudioCapture() { return std::make_unique<PulseAudioCapture>(); }

}  // namespace Orvane

// MusicLighting: the main window's lighting that follows the music and the
// screen.
//
// | the light page shows            | what runs                                       |
// |---------------------------------|-------------------------------------------------|
// | a music effect (0x200)          | the audio capture; a music level report every   |
// |                                 | interval (any model); for family A also the      |
// |                                 | analyser, once the first scan started it         |
// | a screen effect (0x400)         | the screen sampler                              |
// | anything else, another page, or | nothing: no capture, no sampling, no stream,    |
// | the window hidden in the tray   | no thread wakes                                 |
//
// Colours another program sets (PublishExternal) take the same way to the
// keyboard: the newest is kept, and the worker sends it at its next idle step,
// so a fast sender is coalesced to the worker's pace.
//
// The producers (the capture thread for the analyser, the sampler thread for
// the screen) sample the keys of the layout's key grid, keep the newest key
// colours for the worker and hand the light page's keyboard view a preview
// frame; a family B keyboard animates by itself, so its preview is the level
// in cyan. The worker's idle step streams the newest key colours to a family A
// keyboard below 200 on a cable, when a key is lit (colour 2 or more).
//
// Threads: Start, Shutdown, SetPreview and SetLightPageSeen on the window
// thread; Update from any thread; StartVisualiser and StreamFrame on the
// worker; the rest on the capture and sampler threads. The newest key colours
// have one lock (snapshot_mutex_), the need its own (need_mutex_).
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <vector>

#include "lighting/key_sampler.h"
#include "lighting/music_engine.h"
#include "lighting/screen_light.h"
#include "platform/audio_capture.h"

namespace Velum {
class KeyboardCtrl;
}

namespace Orvane {

class KeyboardProtocol;
class MainWindowState;
class ScreenCapture;

class MusicLighting final : private AudioSink, private MusicEngineOutput, private ScreenLightOutput {
 public:
  // The colour of every key in a family B preview, at full level.
  static constexpr uint32_t kLevelColour = 0xFFFF00;
  // The preview repaints the keyboard view at most this often: a person
  // sees no more, and the window thread paints no more than it must.
  static constexpr std::chrono::milliseconds kPreviewPeriod{33};

  MusicLighting(MainWindowState& state, AudioCapture& audio, ScreenCapture& screen, KeyboardProtocol& protocol,
                std::function<int()> connection_mode);
  ~MusicLighting() override;
  MusicLighting(const MusicLighting&) = delete;
  MusicLighting& operator=(const MusicLighting&) = delete;

  // Starts the screen sampler, which looks whether the screen can be read.
  void Start();
  // Stops every thread that may still call the preview view.
  void Shutdown();
  // The keyboard view that previews the colours (null: none).
  void SetPreview(Velum::KeyboardCtrl* view) { preview_ = view; }
  // Whether the user sees the light page now (window visible, page current).
  void SetLightPageSeen(bool seen);
  // Looks again at what runs: after the effect, the model or the layout changed.
  void Update();

  // Worker command 1: the analyser may run from now on.
  void StartVisualiser();
  // The worker's idle step: one stream frame.
  void StreamFrame();

  // Key colours another program set (the SDK server's thread): the newest
  // wins, and the worker's next idle step sends it -- as a stream frame where
  // the keyboard takes the stream, as its custom key colours elsewhere.
  void PublishExternal(const KeyColours& keys);
  // A published frame waits for the worker.
  bool ExternalFramePending() const { return external_pending_; }

  // What runs (tests).
  bool CapturingAudio() const;
  bool SamplingScreen() const { return screen_.Enabled(); }

 private:
  enum class Source { kNone, kMusic, kScreen };

  // AudioSink (capture thread)
  void OnAudio(const float* samples, size_t frames, int channels) override;
  Clock::time_point OnTick(Clock::time_point now) override;
  // MusicEngineOutput (capture thread)
  void LevelReport(uint8_t level) override;
  void CanvasDrawn(const MusicCanvas& canvas) override;
  // ScreenLightOutput (sampler thread)
  void ScreenSampled(const ScreenColours& colours) override;
  void ScreenAccess(bool available) override;

  // What a producer last showed in the preview.
  struct Previewed {
    KeyColours keys;
    Clock::time_point at;
    uint32_t generation = 0;  // of preview_generation_ when shown
  };

  MusicEngineConfig WantedConfig() const;
  // Keeps the key colours for the worker and previews them.
  void Publish(const KeyColours& keys, Source source, Previewed& previewed);
  // Hands the view the colours when they changed, at most every kPreviewPeriod.
  void Preview(const KeyColours& keys, Previewed& previewed);

  MainWindowState& state_;
  AudioCapture& audio_;
  KeyboardProtocol& protocol_;
  std::function<int()> connection_mode_;

  MusicEngine engine_;                              // capture thread
  uint32_t layer_version_ = 0;                      // capture thread: the layer the engine has
  bool layer_taken_ = false;
  KeyColours music_keys_;                           // capture thread
  Previewed music_previewed_;                       // capture thread
  KeyColours screen_keys_;                          // sampler thread
  Previewed screen_previewed_;                      // sampler thread
  ScreenLight screen_;

  std::atomic<Velum::KeyboardCtrl*> preview_{nullptr};
  std::atomic<bool> light_seen_{false};
  std::atomic<bool> visualiser_started_{false};
  std::atomic<bool> music_wanted_{false};
  // Grows whenever what runs changes: the view may show other colours since.
  std::atomic<uint32_t> preview_generation_{1};

  mutable std::mutex need_mutex_;                   // guards capturing_
  bool capturing_ = false;

  std::mutex snapshot_mutex_;                       // guards snapshot_, snapshot_source_
  KeyColours snapshot_;
  Source snapshot_source_ = Source::kNone;

  std::mutex external_mutex_;                       // guards external_
  KeyColours external_;
  std::atomic<bool> external_pending_{false};

  KeyColours streaming_;                            // worker
  std::vector<KeyLightRecord> external_rows_;       // worker
  std::vector<KeyColour> stream_keys_;              // worker; capacity for every key, kept
};

}  // namespace Orvane

/*
 * Runs the music and screen lighting: it decides which captures run, turns their output into
 * per-key colours, previews them and streams them to the keyboard. Update reads whether the light
 * page is seen, together with the effect flags, and starts or stops audio capture and the screen
 * sampler to match. The capture thread feeds the engine, which reports either a level or a drawn
 * canvas. The sampler thread reports screen colours. Both publish into snapshot_, while
 * PublishExternal fills a separate slot. StreamFrame sends a pending external frame first;
 * otherwise it sends the snapshot whose source matches the current effect.
 */
#include "app/music_lighting.h"

#include <algorithm>

#include "app/main_window_state.h"
#include "device/keyboard_protocol.h"
#include "ui/controls/keyboard_ctrl.h"

namespace Orvane {

MusicLighting::MusicLighting(MainWindowState& state, AudioCapture& audio, ScreenCapture& screen,
                             KeyboardProtocol& protocol, std::function<int()> connection_mode)
    : state_(state),
      audio_(audio),
      protocol_(protocol),
      connection_mode_(std::move(connection_mode)),
      engine_(*this),
      screen_(screen, *this) {
  // Reserved once to the full key capacity, so the per-frame assign and push_back in StreamFrame
  // reuse storage.
  stream_keys_.reserve(snapshot_.keys.size());
  external_rows_.reserve(snapshot_.keys.size());
}

MusicLighting::~MusicLighting() { Shutdown(); }

void MusicLighting::Start() {
  screen_.Start();
  Update();
}

void MusicLighting::Shutdown() {
  // The audio capture is stopped and waited for here, unlike the plain Stop in Update, since its
  // callbacks use this object's members.
  audio_.StopAndWait();
  screen_.Stop();
  {
    std::lock_guard lock(need_mutex_);
    capturing_ = false;
  }
  // With preview_ null, any later Preview returns before touching a view.
  preview_ = nullptr;
}

void MusicLighting::SetLightPageSeen(bool seen) {
  // exchange stores the new value and returns the old one; when nothing changed, Update is
  // skipped.
  if (light_seen_.exchange(seen) == seen) return;
  Update();
}

void MusicLighting::StartVisualiser() {
  visualiser_started_ = true;
  Update();
}

void MusicLighting::Update() {
  std::shared_ptr<const LayoutModel> layout = state_.Layout();
  screen_.SetGrid(layout->col_count, layout->row_count);
  bool music = false;
  bool screen = false;
  {
    // What runs is read and set under one lock, so that the last call (from
    // the window or the worker) leaves what the newest state asks for.
    std::lock_guard lock(need_mutex_);
    const int32_t flags = state_.lighting_flags;
    const bool seen = light_seen_;
    // Example: flags 0x300 with the page seen give music true and screen false; an unseen page
    // turns both off whatever the flags.
    music = seen && (flags & kMusicLightingFlag) != 0;
    screen = seen && (flags & kScreenLightingFlag) != 0;
    music_wanted_ = music;
    capturing_ = music;
    // Started again while running, the capture ticks at once: the engine then
    // takes what changed (the model's family, the analyser's start).
    if (music) {
      audio_.Start(*this);
    } else {
      audio_.Stop();
    }
    screen_.SetEnabled(screen);
    // A new generation makes the next Preview post even colours equal to the last ones sent.
    ++preview_generation_;
  }
  // With neither source running, the snapshot is emptied and marked kNone, so StreamFrame finds
  // nothing to send.
  if (!music && !screen) {
    std::lock_guard lock(snapshot_mutex_);
    snapshot_source_ = Source::kNone;
    snapshot_.count = 0;
  }
}

bool MusicLighting::CapturingAudio() const {
  std::lock_guard lock(need_mutex_);
  return capturing_;
}

// ---------------------------------------------------------------------------
// Capture thread
// ---------------------------------------------------------------------------

MusicEngineConfig MusicLighting::WantedConfig() const {
  MusicEngineConfig config;
  config.levels = music_wanted_;
  // The analyser runs only for music, after StartVisualiser, and on a model of protocol family A.
  config.analyser = config.levels && visualiser_started_ && FamilyOf(state_.current_model) == ProtocolFamily::A;
  const int32_t interval = state_.music.interval_ms;
  // A zero or negative interval falls back to 33 ms.
  config.interval = std::chrono::milliseconds(interval > 0 ? interval : 33);
  config.gain = state_.music.gain;
  return config;
}

void MusicLighting::OnAudio(const float* samples, size_t frames, int channels) {
  engine_.OnAudio(samples, frames, channels);
}

AudioSink::Clock::time_point MusicLighting::OnTick(Clock::time_point now) {
  const MusicEngineConfig config = WantedConfig();
  if (!(config == engine_.Config())) engine_.Configure(config, now);
  const uint32_t version = state_.music.layer_version;
  // The layer goes to the engine on the first tick and again each time layer_version changes.
  if (!layer_taken_ || version != layer_version_) {
    const MusicSettings& music = state_.music;
    engine_.SetLayer(music.fore_mode, music.amplitude, music.back_mode, music.back_brightness);
    layer_version_ = version;
    layer_taken_ = true;
  }
  return engine_.OnTick(now);
}

void MusicLighting::LevelReport(uint8_t level) {
  protocol_.SendMusicLevel(state_.music.effect, state_.music.colour_index, level);
  // With the analyser on, CanvasDrawn publishes the spectrum, so the level only goes to the
  // keyboard.
  if (engine_.Config().analyser) return;  // the spectrum is the preview
  // The keyboard animates by itself: the preview shows the level it was given,
  // as cyan from a quarter (silence) to full brightness (level 128 and up).
  const uint32_t scale = 64 + 191 * std::min<uint32_t>(level, 128) / 128;
  // Each of the three low bytes of kLevelColour is scaled by scale/255 and packed back in place; a
  // byte 0xFF at scale 159 becomes 159.
  const uint32_t colour = ((kLevelColour & 0xFF) * scale / 255) | ((kLevelColour >> 8 & 0xFF) * scale / 255) << 8 |
                          ((kLevelColour >> 16 & 0xFF) * scale / 255) << 16;
  std::shared_ptr<const LayoutModel> layout = state_.Layout();
  ColourKeys(layout->key_grid, layout->row_count, layout->col_count, colour, music_keys_);
  Preview(music_keys_, music_previewed_);
}

void MusicLighting::CanvasDrawn(const MusicCanvas& canvas) {
  std::shared_ptr<const LayoutModel> layout = state_.Layout();
  SampleCanvas(layout->key_grid, layout->row_count, layout->col_count, canvas, music_keys_);
  Publish(music_keys_, Source::kMusic, music_previewed_);
}

// ---------------------------------------------------------------------------
// Sampler thread
// ---------------------------------------------------------------------------

void MusicLighting::ScreenSampled(const ScreenColours& colours) {
  std::shared_ptr<const LayoutModel> layout = state_.Layout();
  SampleScreen(layout->key_grid, layout->row_count, layout->col_count, colours, screen_keys_);
  Publish(screen_keys_, Source::kScreen, screen_previewed_);
}

// Stored as 1 when available and -1 when not.
void MusicLighting::ScreenAccess(bool available) { state_.music.screen_access = available ? 1 : -1; }

// ---------------------------------------------------------------------------
// Producers and the worker
// ---------------------------------------------------------------------------

void MusicLighting::Publish(const KeyColours& keys, Source source, Previewed& previewed) {
  {
    std::lock_guard lock(snapshot_mutex_);
    // StreamFrame copies the snapshot out under the same lock.
    snapshot_ = keys;
    snapshot_source_ = source;
  }
  Preview(keys, previewed);
}

void MusicLighting::Preview(const KeyColours& keys, Previewed& previewed) {
  // Read once, so the null check and the post use the same view.
  Velum::KeyboardCtrl* view = preview_;
  if (view == nullptr) return;
  const Clock::time_point now = Clock::now();
  // Frames closer together than kPreviewPeriod are dropped, not deferred.
  if (now - previewed.at < kPreviewPeriod) return;
  const uint32_t generation = preview_generation_;
  // Only the first count entries are compared, by code and colour; an equal frame in the same
  // generation is not posted again.
  const bool same = generation == previewed.generation && keys.count == previewed.keys.count &&
                    std::equal(keys.keys.begin(), keys.keys.begin() + keys.count, previewed.keys.keys.begin(),
                               [](const KeyColour& a, const KeyColour& b) {
                                 return a.code == b.code && a.colour == b.colour;
                               });
  if (same) return;
  Velum::KeyColourFrame frame;
  for (int i = 0; i < keys.count; ++i) frame.Set(static_cast<uint32_t>(keys.keys[i].code), keys.keys[i].colour);
  view->PostColourFrame(frame);
  previewed.keys = keys;
  previewed.at = now;
  previewed.generation = generation;
}

void MusicLighting::PublishExternal(const KeyColours& keys) {
  std::lock_guard lock(external_mutex_);
  external_ = keys;
  external_pending_ = true;
}

void MusicLighting::StreamFrame() {
  // A pending external frame is sent once and takes priority. The flag is cleared under the lock,
  // so a frame published after the copy stays pending.
  if (external_pending_) {
    {
      std::lock_guard lock(external_mutex_);
      streaming_ = external_;
      external_pending_ = false;
    }
    std::shared_ptr<const LayoutModel> layout = state_.Layout();
    // An unset connection_mode_ counts as mode 0; only mode 0 on a model with the colour stream
    // streams.
    if (HasColourStream(state_.current_model) && (connection_mode_ ? connection_mode_() : 0) == 0) {
      stream_keys_.assign(streaming_.keys.begin(), streaming_.keys.begin() + streaming_.count);
      protocol_.StreamKeyColours(stream_keys_, layout->light_index_map);
      return;
    }
    // Without the stream the keyboard takes per-key colours as its custom ones.
    external_rows_.clear();
    for (int i = 0; i < streaming_.count; ++i) {
      KeyLightRecord row;
      row.key_code = streaming_.keys[static_cast<size_t>(i)].code;
      row.key_rgb = static_cast<int32_t>(streaming_.keys[static_cast<size_t>(i)].colour);
      external_rows_.push_back(row);
    }
    protocol_.WriteCustomKeyColours(external_rows_, layout->light_index_map);
    return;
  }
  const int32_t flags = state_.lighting_flags;
  // Screen wins over music when both flags are set.
  const Source wanted = (flags & kScreenLightingFlag) != 0  ? Source::kScreen
                        : (flags & kMusicLightingFlag) != 0 ? Source::kMusic
                                                            : Source::kNone;
  {
    std::lock_guard lock(snapshot_mutex_);
    if (wanted == Source::kNone || snapshot_source_ != wanted) return;
    streaming_ = snapshot_;
  }
  if (!streaming_.AnyLit()) return;  // a dark keyboard needs no frames
  // Without the stream, or in a non-zero connection mode, the snapshot is not sent at all, unlike
  // the external path's fallback.
  if (!HasColourStream(state_.current_model) || (connection_mode_ ? connection_mode_() : 0) != 0) return;
  stream_keys_.assign(streaming_.keys.begin(), streaming_.keys.begin() + streaming_.count);
  std::shared_ptr<const LayoutModel> layout = state_.Layout();
  protocol_.StreamKeyColours(stream_keys_, layout->light_index_map);
}

}  // namespace Orvane

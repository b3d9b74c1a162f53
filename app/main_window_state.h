// MainWindowState: the main window's state that the pages, the worker and the
// driver polling thread read.
//
// Written on the window thread (the worker owns the connection flags, see
// Worker); the fields are atomic so that any thread may read them. The loaded
// layout is published as an immutable copy for the threads that need its key
// maps.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "files/layout_model.h"

namespace Orvane {

// Tab positions of the main window's pages.
namespace Page {
inline constexpr int kHome = 0;
inline constexpr int kCustomKey = 1;
inline constexpr int kMacro = 2;
inline constexpr int kLight = 3;
inline constexpr int kConfig = 4;
inline constexpr int kCount = 5;
}  // namespace Page

// config_func flags of lighting effects: the user paints each key's colour;
// the effect follows the music or the screen.
inline constexpr int32_t kPerKeyLightingFlag = 0x100;
inline constexpr int32_t kMusicLightingFlag = 0x200;
inline constexpr int32_t kScreenLightingFlag = 0x400;

struct MusicSettings {
  std::atomic<int32_t> effect{1};
  std::atomic<float> gain{1.0f};
  std::atomic<int32_t> colour_index{0};
};

class MainWindowState {
 public:
  static constexpr int32_t kLightingProfile = 1;  // every lighting row is read and written here

  std::atomic<int32_t> current_profile{1};
  std::atomic<int32_t> fn_layer{0};         // the layer the custom key page shows
  std::atomic<int32_t> lighting_mode{0};    // the mode the light page shows
  std::atomic<int32_t> lighting_flags{0};   // config_func of that mode's effect in the layout
  std::atomic<int32_t> light_sub_option{0}; // selection of the light page's option list
  std::atomic<int> current_page{Page::kHome};
  std::atomic<int32_t> current_model{0};    // device_type of the loaded layout (201 after start-up)
  std::atomic<bool> window_visible{false};  // shown and not minimised
  const bool software_key_mapping = true;   // assignments go through the virtual device; never false
  MusicSettings music;

  // The loaded layout, as a copy the worker may keep while the window loads another.
  std::shared_ptr<const LayoutModel> Layout() const {
    std::lock_guard lock(layout_mutex_);
    return layout_;
  }
  void PublishLayout(const LayoutModel& layout) {
    auto copy = std::make_shared<const LayoutModel>(layout);
    std::lock_guard lock(layout_mutex_);
    layout_ = std::move(copy);
  }

 private:
  mutable std::mutex layout_mutex_;  // guards layout_
  std::shared_ptr<const LayoutModel> layout_ = std::make_shared<const LayoutModel>();
};

}  // namespace Orvane

// The keyboard view's preview of an effect (mode 102): brightness frames, one
// byte per key per frame, that KeyboardCtrl plays at the effect's speed.
//
// The preview follows what the effect's attribute says it has, not the
// keyboard's own animation, which the program does not know:
//
//   attribute                        preview
//   speed and a direction            a band of light sweeping across the keys
//                                    (left/right or up/down, as stored)
//   speed, no direction              the whole keyboard breathing
//   no speed                         every key steady
//
// The light is scaled by the effect's brightness (a fraction of the layout's
// limit), so that the view dims while the brightness slider is dragged; a
// steady keyboard at full brightness needs no frames at all.
// Pure function; the key rectangles are the view's.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/c_rect.h"

namespace Orvane {

inline constexpr int kPreviewFrames = 48;
inline constexpr uint8_t kPreviewFloor = 48;  // the darkest a key gets

// Frame f's byte of key i is at f * keys.size() + i; empty for full light
// without movement. `towards_start` sweeps right to left (or bottom to top);
// `level` is the brightness, 0..1.
std::vector<uint8_t> PreviewFrames(const std::vector<Velum::CRect>& keys, int32_t config_func, bool towards_start,
                                   double level = 1.0);

}  // namespace Orvane

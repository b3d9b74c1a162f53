// Store operations on the music layer (t_musiclayer_data).
//
// The program keeps one global layer: every operation works on profile 1, and
// the update and selection on layer_id 1. Threads: any (the light page writes,
// the music analyser reads).
#pragma once

#include <cstdint>
#include <string>

#include "store/store_records.h"

namespace Orvane {

// The number of layers of profile 1; 0 on failure.
int CountMusicLayers();
// Inserts the layer of profile 1 with the defaults (device 0, amplitude 300,
// back mode 0, back brightness 100, not selected); the new layer_id, or 0.
int64_t AddMusicLayer(const std::u16string& name, int32_t foremode);
// Fills `layer`; false when there is no such layer.
bool GetMusicLayer(int32_t layer_id, MusicLayerRecord& layer);
// Writes deviceindex, foremode, fore_amplitude, backmode and backb_right of layer 1.
bool UpdateMusicLayer(const MusicLayerRecord& layer);
// Clears the selection of profile 1's layers, then selects layer 1; true when
// the second statement succeeded.
bool SelectMusicLayer();
// The selected layer of profile 1, or 0.
int32_t GetSelectedMusicLayer();

}  // namespace Orvane

/*
 * Reads and writes the single music layer row: every statement is pinned to profile 1, and the
 * update and selection to layer_id 1. Each function opens its own StoreOperation, so it runs under
 * the database lock and reports failure only by its result (0, false or an untouched record).
 */
#include "store/music_layer_store.h"

#include "store/store_operation.h"

namespace Orvane {
namespace {

// The single layer lives under the lighting profile and is layer 1.
constexpr int32_t kLayerProfile = 1;
constexpr int32_t kLayerId = 1;

}  // namespace

// count(*) always yields one row; when the query fails the callback never runs and count stays 0.
int CountMusicLayers() {
  int count = 0;
  StoreOperation op;
  op.Query("select count(*) FROM t_musiclayer_data WHERE profile = ?", {kLayerProfile},
           [&](const StoreRow& row) { count = row.Int(0); });
  return count;
}

// The values follow the column list in order, so AddMusicLayer(u"Beat", 2) stores (1, Beat, 0, 2,
// 300, 0, 100, 0).
int64_t AddMusicLayer(const std::u16string& name, int32_t foremode) {
  StoreOperation op;
  return op.Insert(
      "INSERT INTO t_musiclayer_data(profile, name, deviceindex, foremode, fore_amplitude, backmode, "
      "backb_right, sel) VALUES (?, ?, ?, ?, ?, ?, ?, ?);",
      {kLayerProfile, name, 0, foremode, 300, 0, 100, 0});
}

bool GetMusicLayer(int32_t layer_id, MusicLayerRecord& layer) {
  StoreOperation op;
  // Columns are read by position and must match the table's column order; true only when a row
  // with that layer_id was read.
  return op.Query("SELECT * FROM t_musiclayer_data WHERE layer_id = ?", {layer_id}, [&](const StoreRow& row) {
           layer.layer_id = row.Int(0);
           layer.profile = row.Int(1);
           layer.name = row.Text(2);
           layer.deviceindex = row.Int(3);
           layer.foremode = row.Int(4);
           layer.fore_amplitude = row.Int(5);
           layer.backmode = row.Int(6);
           layer.backb_right = row.Int(7);
           layer.sel = row.Int(8);
         }) > 0;
}

bool UpdateMusicLayer(const MusicLayerRecord& layer) {
  StoreOperation op;
  // layer.layer_id, profile, name and sel are not written; the row changed is always layer 1.
  return op.Run(
      "UPDATE t_musiclayer_data SET deviceindex= ?, foremode= ?, fore_amplitude = ?, backmode= ?, backb_right= ? "
      "WHERE layer_id = ?",
      {layer.deviceindex, layer.foremode, layer.fore_amplitude, layer.backmode, layer.backb_right, kLayerId});
}

bool SelectMusicLayer() {
  StoreOperation op;
  // Both statements run under one lock, so no other store operation sees the moment when no layer
  // is selected; this first result is not checked.
  op.Run("UPDATE t_musiclayer_data SET sel = ? WHERE profile = ?", {0, kLayerProfile});
  return op.Run("UPDATE t_musiclayer_data SET sel = ? WHERE profile = ? AND layer_id = ?",
                {1, kLayerProfile, kLayerId});
}

int32_t GetSelectedMusicLayer() {
  int32_t layer = 0;
  StoreOperation op;
  op.Query("SELECT layer_id FROM t_musiclayer_data WHERE profile = ? AND sel = ?", {kLayerProfile, 1},
           [&](const StoreRow& row) {
             // Only the first selected row counts; with none selected the result stays 0.
             if (layer == 0) layer = row.Int(0);
           });
  return layer;
}

}  // namespace Orvane

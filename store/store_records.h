// The rows of the configuration database, one plain record per table.
//
// Each field is one column of its table, named as the column; integers are
// 32-bit, texts UTF-16 (UTF-8 inside the database). Ids are the tables' own
// INTEGER PRIMARY KEY AUTOINCREMENT values and are never reused; an id of 0
// means "not stored". What the values mean belongs to the feature that writes
// them (key functions, macros, lighting); the store only keeps them.
#pragma once

#include <cstdint>
#include <string>

namespace Orvane {

// t_configdata: start-up defaults written once into a new database; read by nothing.
struct ConfigDataRecord {
  int32_t config_id = 0;
  int32_t profile = 0;
  std::u16string key;
  std::u16string value;
};

// t_profile_data: a named set of key assignments.
struct ProfileRecord {
  int32_t profile = 0;  // the profile id
  std::u16string name;
  int32_t status = 0;   // 1 for the one selected profile, 0 for the others
  std::u16string app;   // always stored empty
  int32_t type = 0;     // always 0
};

// t_key_macro_data: what one key does in one profile and Fn layer. A row exists
// only while macro_value or macro_value2 is non-zero.
struct KeyAssignmentRecord {
  int32_t key_id = 0;
  int32_t profile = 0;
  int32_t fn_layer = 0;
  int32_t key_code = 0;      // 1..255; 0 is never stored
  int32_t layout_value = 0;
  std::u16string layout_desc;
  int32_t macro_type = 0;    // the function type; 3 plays the macro macro_value
  int32_t macro_value = 0;
  int32_t macro_value2 = 0;
  int32_t macro_value3 = 0;
  std::u16string macro_desc;
};

// t_key_otherdata: the payload of an assignment (a program to start, a text).
struct ExtraPayloadRecord {
  int32_t macro_value = 0;  // the id, which an assignment's macro_value points to
  std::u16string macro_desc;
  std::u16string param;
  int32_t type = 0;
};

// t_macro_data: one macro and how it plays.
struct MacroRecord {
  int32_t macro_id = 0;
  int32_t play_times = 0;
  int32_t delay_type = 0;
  int32_t delay_time = 0;
  int32_t link_count = 0;
  std::u16string name;
};

// t_macrorecord: one event of a macro; events play in ascending record_index.
struct MacroEventRecord {
  int32_t record_id = 0;
  int32_t macro_id = 0;
  int32_t type = 0;          // 1 is a delay, which CountMacroEvents leaves out
  int32_t record_index = 0;
  std::u16string desc;
  int32_t value = 0;
  int32_t delay_time = 0;
};

// t_light_data: one lighting effect of a profile (always profile 1).
struct LightRecord {
  int32_t light_id = 0;
  int32_t profile = 0;
  std::u16string name;
  int32_t mode = 0;
  int32_t brightness = 0;
  int32_t speed = 0;
  int32_t direction = 0;
  int32_t colorful = 0;
  int32_t colorindex = 0;
  int32_t color_value = 0;  // 0x00BBGGRR
  int32_t config_func = 0;
  int32_t reserved = 0;
  int32_t status = 0;       // 1 marks the active effect
};

// t_key_light_data: one key's colour in a colour set.
struct KeyLightRecord {
  int32_t keylight_id = 0;
  int32_t profile = 0;
  int32_t light_id = 0;  // the colour-set number (custom sets from 128), not a t_light_data id
  int32_t key_code = 0;
  int32_t key_rgb = 0;   // 0x00BBGGRR
};

// t_musiclayer_data: the one global music layer (profile 1, layer_id 1).
struct MusicLayerRecord {
  int32_t layer_id = 0;
  int32_t profile = 0;
  std::u16string name;
  int32_t deviceindex = 0;
  int32_t foremode = 0;
  int32_t fore_amplitude = 0;
  int32_t backmode = 0;
  int32_t backb_right = 0;
  int32_t sel = 0;  // read back only; SelectMusicLayer is what changes it
};

}  // namespace Orvane

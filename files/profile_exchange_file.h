// ProfileExchangeFile: a profile's key assignments with the macros they play,
// as an XML file.
//
//   <profile>
//     <profileinfo name="..."/>                   the name as the list shows it
//     <keyitems>
//       <item fn_layer key_code layout_value layout_desc macro_type
//             macro_value macro_value2 macro_value3 macro_desc
//             [payload_type payload_desc payload_param]/>   one per assignment
//     </keyitems>
//     <macroinfo name macro_id times type delaytime>      one per macro assignment,
//       <macroitems><item desc type value delay_time/>...</macroitems>   in their order
//     </macroinfo>
//   </profile>
//
// A macro played by two keys is written twice. Keys that start a program,
// open an address, type a text or switch profiles keep their function's text
// in a separate table; their items carry a copy of it (the payload
// attributes) so that an import can tell whether the database it goes into
// holds the very same text under that id. Reading checks every value (see
// exchange_file.h). Any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "files/exchange_file.h"

namespace Orvane {

// Function types of key assignments that the files check values of.
namespace ExchangeKeyType {
inline constexpr int32_t kDisabled = 1;
inline constexpr int32_t kKey = 2;
inline constexpr int32_t kMacro = 3;
inline constexpr int32_t kMouse = 5;
inline constexpr int32_t kMedia = 6;
inline constexpr int32_t kShortcut = 7;
inline constexpr int32_t kFirstPayload = 8;   // launch program
inline constexpr int32_t kLastPayload = 11;   // switch profile
inline constexpr int32_t kPickerItem = 12;
inline bool HasPayload(int32_t type) { return type >= kFirstPayload && type <= kLastPayload; }
}  // namespace ExchangeKeyType

// One key assignment (the columns of t_key_macro_data without ids and profile).
struct ExchangeKeyItem {
  int32_t fn_layer = 0;
  int32_t key_code = 0;
  int32_t layout_value = 0;
  std::u16string layout_desc;
  int32_t macro_type = 0;
  int32_t macro_value = 0;
  int32_t macro_value2 = 0;
  int32_t macro_value3 = 0;
  std::u16string macro_desc;
  // Types 8..11: a copy of the payload row macro_value names.
  bool has_payload = false;
  int32_t payload_type = 0;
  std::u16string payload_desc;
  std::u16string payload_param;
  bool operator==(const ExchangeKeyItem&) const = default;
};

struct ProfileExchangeFile {
  std::u16string name;                 // profileinfo's name; an import names the profile after the file
  std::vector<ExchangeKeyItem> keys;   // in file order
  std::vector<ExchangeMacro> macros;   // in file order, repeats included

  // Replaces the contents with the file's; on any fault the contents are
  // emptied and the result says what was wrong.
  ExchangeResult Read(const std::u16string& path);
  ExchangeResult Write(const std::u16string& path) const;
  // The document Write saves (tests compare it byte for byte).
  std::u16string Text() const;
};

}  // namespace Orvane

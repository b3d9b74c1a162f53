// LayoutLoader: reads one layout file ("layouts/<name>.xml") into a LayoutModel
// and fills the keyboard views, tabs and firmware button through LayoutView.
//
// Children of the root `device.info` are searched in this order, each after the
// previous one found, and any may be missing: menu, function, firmware, light,
// Keyboard (with KeyItems and its keys). A file that is missing, ill-formed or
// has another root changes nothing. Window thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "files/layout_model.h"
#include "ui/c_rect.h"

namespace Orvane {

class LayoutView;
class XmlDocument;

// A `row_col` value: the row is the first character (one digit), the column the
// last character of a three-character value and the last two of a longer one.
// False when the text has no such form or lies outside the 8 x 32 grid.
bool ParseRowCol(std::u16string_view text, int& row, int& column);
// The largest position or size a layout may give the keyboard view or a key;
// larger values are clamped to it, negative ones to 0.
inline constexpr int32_t kMaxLayoutCoordinate = 0x7FFF;

// A `rect` value "left#top#width#height" as a rectangle (right and bottom
// exclusive); missing or non-numeric parts read 0, and each part is clamped to
// 0..kMaxLayoutCoordinate.
Velum::CRect ParseKeyRect(std::u16string_view text);

class LayoutLoader {
 public:
  LayoutLoader(LayoutModel& model, LayoutView& view) : m_model(model), m_view(view) {}

  // Loads the file; false when it was skipped (model and views unchanged).
  bool Load(const std::u16string& path);

 private:
  void ReadMenu(XmlDocument& doc);
  void ReadFirmware(XmlDocument& doc);
  void ReadLight(XmlDocument& doc);
  void ReadKeyboard(XmlDocument& doc);
  void ReadKey(XmlDocument& doc);
  // Calls `action` for each keyboard view the change mask selects.
  template <typename Action>
  void ForEachView(Action action);

  LayoutModel& m_model;
  LayoutView& m_view;
};

}  // namespace Orvane

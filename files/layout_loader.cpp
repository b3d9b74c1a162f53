#include "files/layout_loader.h"

#include <algorithm>
#include <climits>

#include "files/layout_view.h"
#include "files/xml_document.h"
#include "ui/text.h"

namespace Orvane {
namespace {

constexpr uint32_t kMenuChangeMask = kChangeCustomKey | kChangeConfig;  // 0x41: the pages every model has
constexpr int kCustomKeyTab = 1;
constexpr int kMacroTab = 2;
constexpr int kLightTab = 3;
constexpr char16_t kKeyboardImageFolder[] = u"keyboard\\";

// Numbers of any length saturate at the limits of a 32-bit field rather than
// wrapping into another value.
int32_t ToInt32(long long value) { return static_cast<int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX)); }

int32_t Decimal(const XmlDocument& doc, const char16_t* name) { return ToInt32(Velum::ParseDecimal(doc.GetAttribute(name))); }

// Positions and sizes of the keyboard view and of its keys. Clamped before any
// sum, so that left + width never overflows and no rectangle is negative.
int32_t Coordinate(long long value) { return static_cast<int32_t>(std::clamp<long long>(value, 0, kMaxLayoutCoordinate)); }

int32_t Coordinate(const XmlDocument& doc, const char16_t* name) {
  return Coordinate(Velum::ParseDecimal(doc.GetAttribute(name)));
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

bool ParseRowCol(std::u16string_view text, int& row, int& column) {
  if (text.size() < 3 || !IsDigit(text[0])) return false;
  const std::u16string_view digits = text.substr(text.size() - (text.size() == 3 ? 1 : 2));
  for (char16_t c : digits) {
    if (!IsDigit(c)) return false;
  }
  const int r = text[0] - u'0';
  const int c = static_cast<int>(Velum::ParseDecimal(digits));
  if (r >= kKeyGridRows || c >= kKeyGridColumns) return false;
  row = r;
  column = c;
  return true;
}

Velum::CRect ParseKeyRect(std::u16string_view text) {
  int32_t parts[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4 && !text.empty(); ++i) {
    const size_t end = text.find(u'#');
    parts[i] = Coordinate(Velum::ParseDecimal(text.substr(0, end)));
    text = end == std::u16string_view::npos ? std::u16string_view() : text.substr(end + 1);
  }
  return Velum::CRect(parts[0], parts[1], parts[0] + parts[2], parts[1] + parts[3]);
}

bool LayoutLoader::Load(const std::u16string& path) {
  XmlDocument doc;
  if (!doc.LoadFile(path) || !doc.FindElement(u"device.info")) return false;
  doc.IntoElement();

  if (doc.FindElement(u"menu")) ReadMenu(doc);
  if (doc.FindElement(u"function")) m_model.sleep_time = Decimal(doc, u"sleep_time");
  if (doc.FindElement(u"firmware")) ReadFirmware(doc);
  if (doc.FindElement(u"light")) ReadLight(doc);

  // The key tables start afresh even when the file has no Keyboard element.
  m_model.key_index_map.clear();
  m_model.light_index_map.clear();
  m_model.row_count = 0;
  m_model.col_count = 0;
  m_model.key_grid = EmptyKeyGrid();
  ForEachView([&](KeyboardViewSlot view) { m_view.ClearKeys(view); });

  if (doc.FindElement(u"Keyboard")) ReadKeyboard(doc);
  return true;
}

template <typename Action>
void LayoutLoader::ForEachView(Action action) {
  for (KeyboardViewSlot view : {KeyboardViewSlot::CustomKey, KeyboardViewSlot::Light, KeyboardViewSlot::Config}) {
    if ((m_model.change_mask & static_cast<uint32_t>(view)) != 0) action(view);
  }
}

void LayoutLoader::ReadMenu(XmlDocument& doc) {
  uint32_t mask = kMenuChangeMask;
  if (doc.GetAttribute(u"macro") == u"1") mask |= kChangeMacro;
  if (doc.GetAttribute(u"light_mode") == u"1") mask |= kChangeLight;
  m_model.change_mask = mask;
  m_view.SetTabVisible(kCustomKeyTab, true);
  m_view.SetTabVisible(kMacroTab, (mask & kChangeMacro) != 0);
  m_view.SetTabVisible(kLightTab, (mask & kChangeLight) != 0);
}

void LayoutLoader::ReadFirmware(XmlDocument& doc) {
  m_model.firmware_version = doc.GetAttribute(u"version");
  m_model.firmware_file = doc.GetAttribute(u"file");
  m_model.firmware_url = doc.GetAttribute(u"url");
  m_view.SetFirmwareButtonVisible(!m_model.firmware_version.empty() && !m_model.firmware_file.empty());
}

void LayoutLoader::ReadLight(XmlDocument& doc) {
  m_model.rgb_keyboard = doc.GetAttribute(u"rgb_keyboard") == u"1";
  m_model.default_mode = Decimal(doc, u"default_mode");
  m_model.default_brightness = Decimal(doc, u"default_brightness");
  m_model.default_speed = Decimal(doc, u"default_speed");
  m_model.brightness_max = Decimal(doc, u"brightness_max");
  m_model.speed_max = Decimal(doc, u"speed_max");
  m_model.effects.clear();
  doc.IntoElement();
  while (doc.FindElement(u"info")) {
    m_model.effects.push_back({doc.GetAttribute(u"name"), Decimal(doc, u"mode"), Decimal(doc, u"attribute")});
  }
  doc.OutOfElement();
}

void LayoutLoader::ReadKeyboard(XmlDocument& doc) {
  const int32_t x = Coordinate(doc, u"xpos");
  const int32_t y = Coordinate(doc, u"ypos");
  const int32_t width = Coordinate(doc, u"width");
  const int32_t height = Coordinate(doc, u"height");
  const std::u16string image = kKeyboardImageFolder + doc.GetAttribute(u"image");
  ForEachView([&](KeyboardViewSlot view) {
    m_view.SetViewRect(view, Velum::CRect(x, y, x + width, y + height));
    m_view.SetKeyboardImage(view, image);
    m_view.SetWidthAndHeight(view, width, height);
  });
  // The counts of the grid in use; the lighting walks the grid by them.
  m_model.row_count = std::clamp(Decimal(doc, u"row_count"), 0, kKeyGridRows);
  m_model.col_count = std::clamp(Decimal(doc, u"col_count"), 0, kKeyGridColumns);

  doc.IntoElement();
  if (doc.FindElement(u"KeyItems")) {
    doc.IntoElement();
    while (doc.FindElement(u"key")) ReadKey(doc);
    doc.OutOfElement();
  }
  doc.OutOfElement();
}

void LayoutLoader::ReadKey(XmlDocument& doc) {
  const int32_t code = ToInt32(Velum::ParseHex(doc.GetAttribute(u"code")));
  const std::u16string name = doc.GetAttribute(u"name");
  const std::u16string desc = doc.GetAttribute(u"desc");
  const int32_t key_index = Decimal(doc, u"key_index");
  // light_index and icon are part of the format but not used: the lighting
  // map takes key_index too, and keys are added without an icon.
  m_model.key_index_map[code] = key_index;
  m_model.light_index_map[code] = key_index;

  // Cells outside the 8 x 32 grid, or codes that do not fit a cell, are left out of the grid only.
  int row = 0;
  int column = 0;
  if (ParseRowCol(doc.GetAttribute(u"row_col"), row, column) && code >= 0 && code <= 0xFF) {
    m_model.key_grid[static_cast<size_t>(row)][static_cast<size_t>(column)] = static_cast<uint8_t>(code);
  }
  const Velum::CRect rect = ParseKeyRect(doc.GetAttribute(u"rect"));
  ForEachView([&](KeyboardViewSlot view) {
    m_view.AddKeyItem(view, name, desc, static_cast<uint32_t>(code), rect, std::u16string());
  });
}

}  // namespace Orvane

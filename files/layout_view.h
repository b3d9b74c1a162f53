// LayoutView: what the catalogue reader and the layout loader do to windows.
//
// The main window implements it over its device list, keyboard views, tab bar,
// texts and firmware button; tests implement it with a recording fake. Called
// on the window thread, in file order, once per element read.
#pragma once

#include <cstdint>
#include <string>

#include "ui/c_rect.h"

namespace Orvane {

// The keyboard views a layout fills, each named by its bit in the change mask.
enum class KeyboardViewSlot : uint32_t {
  CustomKey = 0x01,  // custom key page
  Light = 0x04,      // light page
  Config = 0x40,     // config page
};

class LayoutView {
 public:
  virtual ~LayoutView() = default;

  // CDeviceCtrl::AddDevice on the device list.
  virtual void AddDevice(const std::u16string& name, int32_t first_id, int32_t second_id, int32_t device_type,
                         bool listed) = 0;
  // The home page's version text ("Ver: 1.0.1") and information text.
  virtual void ShowSoftwareVersion(const std::u16string& text) = 0;
  virtual void ShowCopyright(const std::u16string& text) = 0;

  // MTabCtrl::SetItemVisible on the tab bar, by tab position.
  virtual void SetTabVisible(int position, bool visible) = 0;
  // The firmware upgrade button of the config page.
  virtual void SetFirmwareButtonVisible(bool visible) = 0;

  // KeyboardCtrl::ClearItem, MControl::SetRect, KeyboardCtrl::SetKeyboardImage,
  // KeyboardCtrl::SetWidthAndHeight and KeyboardCtrl::AddKeyItem on one view.
  virtual void ClearKeys(KeyboardViewSlot view) = 0;
  virtual void SetViewRect(KeyboardViewSlot view, const Velum::CRect& rect) = 0;
  virtual void SetKeyboardImage(KeyboardViewSlot view, const std::u16string& file) = 0;
  virtual void SetWidthAndHeight(KeyboardViewSlot view, int32_t width, int32_t height) = 0;
  virtual void AddKeyItem(KeyboardViewSlot view, const std::u16string& name, const std::u16string& label,
                          uint32_t code, const Velum::CRect& rect, const std::u16string& image) = 0;
};

}  // namespace Orvane

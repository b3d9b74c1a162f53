// MainLayoutView: what reading the catalogue and a layout does to the main
// window: the device list, the home page texts, the tab bar, the firmware
// button and the keyboard views of the pages. Controls that do not exist
// (yet) are skipped. Window thread only.
#pragma once

#include "files/layout_view.h"

namespace Velum {
class KeyboardCtrl;
}

namespace Orvane {

class HomePage;
class PageSet;
struct KeyboardDef;

class MainLayoutView final : public LayoutView {
 public:
  MainLayoutView(KeyboardDef& def, const PageSet& pages) : def_(def), pages_(pages) {}

  void AddDevice(const std::u16string& name, int32_t first_id, int32_t second_id, int32_t device_type,
                 bool listed) override;
  void ShowSoftwareVersion(const std::u16string& text) override;
  void ShowCopyright(const std::u16string& text) override;
  void SetTabVisible(int position, bool visible) override;
  void SetFirmwareButtonVisible(bool visible) override;
  void ClearKeys(KeyboardViewSlot view) override;
  void SetViewRect(KeyboardViewSlot view, const Velum::CRect& rect) override;
  void SetKeyboardImage(KeyboardViewSlot view, const std::u16string& file) override;
  void SetWidthAndHeight(KeyboardViewSlot view, int32_t width, int32_t height) override;
  void AddKeyItem(KeyboardViewSlot view, const std::u16string& name, const std::u16string& label, uint32_t code,
                  const Velum::CRect& rect, const std::u16string& image) override;

 private:
  Velum::KeyboardCtrl* View(KeyboardViewSlot slot) const;
  HomePage* Home() const;

  KeyboardDef& def_;
  const PageSet& pages_;
};

}  // namespace Orvane

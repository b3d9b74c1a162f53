// HomePage: the supported keyboards and their connection state.
//
// It lies on the window itself, under the page area: the connection status
// (55), the device list (56) on its area (48), the store link (45), and the
// information (57) and software version (58) lines at the foot. Its controls
// show while the tab bar and the page area are hidden. The device list's press
// is the window's to handle (it shows the pages). Window thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/pages/main_page.h"

namespace Velum {
class CArea;
class CDeviceCtrl;
class CTextButton;
class MText;
}  // namespace Velum

namespace Orvane {

class HomePage final : public MainPage {
 public:
  static constexpr unsigned kDeviceAreaId = 48;
  static constexpr unsigned kStoreLinkId = 45;
  static constexpr unsigned kStatusTextId = 55;
  static constexpr unsigned kDeviceListId = 56;
  static constexpr unsigned kInformationTextId = 57;
  static constexpr unsigned kVersionTextId = 58;

  const PageDescription& Description() const override;
  void Build(Velum::MDialog& window, Velum::MTabLayout* container) override;
  void Layout(const Velum::CRect& client, const Velum::CRect& area) override;
  void ApplyTexts() override;

  // The connection status, by its language text.
  void SetStatusText(int text_id);
  int StatusText() const { return status_text_id_; }
  // Shows the home controls (while the pages are hidden) or hides them.
  void ShowControls(bool show);
  // The area behind the device list shows from the first keyboard found on.
  void EnableDeviceArea();
  // The connected models of the last rescan (a flag per catalogue mode).
  void ShowConnected(const std::vector<int32_t>& device_types, const std::vector<bool>& connected);

  Velum::CDeviceCtrl* DeviceList() const { return device_list_; }
  Velum::CTextButton* StoreLink() const { return store_link_; }
  Velum::MText* VersionText() const { return version_text_; }
  Velum::MText* InformationText() const { return information_text_; }

 private:
  Velum::MText* status_text_ = nullptr;
  Velum::CDeviceCtrl* device_list_ = nullptr;
  Velum::CArea* device_area_ = nullptr;
  Velum::MText* version_text_ = nullptr;
  Velum::MText* information_text_ = nullptr;
  Velum::CTextButton* store_link_ = nullptr;
  int status_text_id_ = 61;         // as the last connection update set it
  bool device_area_enabled_ = false;
  bool controls_shown_ = true;
};

}  // namespace Orvane

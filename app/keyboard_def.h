// KeyboardDef: the main window's pointers to its controls.
//
// Plain data: every pointer is null after construction and set while the
// frame (InitUI) and the pages are built. The window's paint manager owns the
// controls; these only point at them. Window thread only.
#pragma once

#include <array>

namespace Velum {
class BatteryCtrl;
class CArea;
class CDeviceCtrl;
class CImageButton;
class CTextButton;
class MControl;
class MPicture;
class MTabCtrl;
class MTabLayout;
class MText;
}  // namespace Velum

namespace Orvane {

// Control ids of the frame and the home page.
namespace FrameId {
inline constexpr unsigned kBackground = 30;
inline constexpr unsigned kBorderTop = 31;
inline constexpr unsigned kBorderLeft = 32;
inline constexpr unsigned kBorderRight = 33;
inline constexpr unsigned kBorderBottom = 34;
inline constexpr unsigned kTabColumn = 35;
inline constexpr unsigned kCaption = 36;
inline constexpr unsigned kLogo = 37;
inline constexpr unsigned kModelText = 38;
inline constexpr unsigned kPageTitle = 39;
inline constexpr unsigned kPageIcon = 40;
inline constexpr unsigned kClose = 41;
inline constexpr unsigned kMinimise = 42;
inline constexpr unsigned kWebsite = 44;
inline constexpr unsigned kStoreLink = 45;
inline constexpr unsigned kBattery = 46;
inline constexpr unsigned kConnectionIcon = 47;
inline constexpr unsigned kDeviceArea = 48;
inline constexpr unsigned kTabBar = 49;
inline constexpr unsigned kFirstPage = 50;  // containers of tab positions 1..4: 50..53
inline constexpr unsigned kStatusText = 55;
inline constexpr unsigned kDeviceList = 56;
inline constexpr unsigned kInformationText = 57;
inline constexpr unsigned kVersionText = 58;
}  // namespace FrameId

inline constexpr char16_t kBackgroundImage[] = u"main_bkg.png";

struct KeyboardDef {
  // ---- frame ----
  Velum::MPicture* background = nullptr;       // 30
  Velum::CArea* border_top = nullptr;          // 31
  Velum::CArea* border_left = nullptr;         // 32
  Velum::CArea* border_right = nullptr;        // 33
  Velum::CArea* border_bottom = nullptr;       // 34
  Velum::CArea* tab_column = nullptr;          // 35
  Velum::CArea* device_area = nullptr;         // 48, behind the device list
  Velum::MPicture* caption = nullptr;          // 36
  Velum::MPicture* logo = nullptr;             // 37
  Velum::MText* model_text = nullptr;          // 38
  Velum::MText* page_title = nullptr;          // 39
  Velum::MPicture* page_icon = nullptr;        // 40
  Velum::BatteryCtrl* battery = nullptr;       // 46, never given a value
  Velum::MPicture* connection_icon = nullptr;  // 47
  Velum::CImageButton* close_button = nullptr;     // 41
  Velum::CImageButton* minimise_button = nullptr;  // 42
  Velum::CImageButton* website_button = nullptr;   // 44
  Velum::MTabCtrl* tab_bar = nullptr;          // 49
  // Page containers by tab position (1 custom key .. 4 config); [0] stays
  // null: the home page lies on the window itself.
  std::array<Velum::MTabLayout*, 5> pages{};

  // ---- home page ----
  Velum::MText* status_text = nullptr;         // 55
  Velum::CDeviceCtrl* device_list = nullptr;   // 56
  Velum::MText* information_text = nullptr;    // 57
  Velum::MText* version_text = nullptr;        // 58
  Velum::CTextButton* store_link = nullptr;    // 45
};

}  // namespace Orvane

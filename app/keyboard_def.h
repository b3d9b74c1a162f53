// KeyboardDef: the main window's pointers to the controls of its frame.
//
// Plain data: every pointer is null after construction and set while the
// frame is built (InitUI). The pages keep the pointers to their own controls
// (app/pages/). The window's paint manager owns the controls; these only point
// at them. Window thread only.
#pragma once

#include <array>

namespace Velum {
class BatteryCtrl;
class CArea;
class CImageButton;
class MPicture;
class MTabCtrl;
class MTabLayout;
class MText;
}  // namespace Velum

namespace Orvane {

// Control ids of the frame (the home page's are in app/pages/home_page.h).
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
inline constexpr unsigned kBattery = 46;
inline constexpr unsigned kConnectionIcon = 47;
inline constexpr unsigned kTabBar = 49;
inline constexpr unsigned kFirstPage = 50;  // containers of tab positions 1..4: 50..53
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
};

}  // namespace Orvane

// MTabCtrl: a strip of tabs, each showing one page control while selected.
//
// Tabs lie side by side (horizontal strip) or stacked with 1 pixel between
// them (vertical strip), from the control's top-left corner plus the
// paddings; hidden tabs take no room. Every tab may carry a picture of
// `frames` equal frames (normal, hover, selected), a text, a small button and
// a page; the page belongs to the caller and is shown exactly while its tab
// is selected. The records (TabItemInfo) stay owned by the strip; a caller
// may move a tab's rectangle after the layout (RefreshItems lays it out
// again).
//
//   event                          result
//   release on the hovered tab     SetSelectItem(tab): code 2 (index, 0)
//   press on a tab's button        button state 2, code 9 (index, 0)
//   pointer onto another tab       hover tab, tooltip of that tab
//   pointer off all tabs           no hover tab, the window's tooltip cleared
//
// The picture cache holds three rows (normal, hover, selected) of the whole
// strip; a paint copies the normal row, then the hovered and the selected
// tab from the hover row, then the tab buttons in their states.
//
// With the change animation on, a selection runs timer 100 every 30 ms: the
// page offset (GetAnimateOffset) travels one tenth of the strip's width
// (height for vertical strips) per tick, forward when the new index is
// greater, and the update rectangle repaints each tick. The new tab's page
// (an MTabLayout) travels with it: it starts a whole strip's width (height)
// away, on the right (below) going forward and on the left (above) going
// back, and comes to rest when the offset has covered the strip.
// Thread: the window's thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/image.h"
#include "ui/m_control_font.h"

namespace Velum {

enum TAB_TYPE : int {
  TAB_HORIZONTAL = 0,
  TAB_VERTICAL = 1,
};

// One tab. Owned by its MTabCtrl; pointers to it stay valid until the tab is
// deleted or the strip goes.
struct TabItemInfo {
  int visible = 1;                  // 1 at insertion; SetItemVisible
  std::shared_ptr<Image> picture;   // from the skin folder, owned; may be null
  int frame_width = 0;              // picture width / frame count
  int picture_height = 0;           // pixels
  int frame_count = 3;
  CRect rect;                       // window coordinates, set by the layout
  std::u16string text;
  unsigned id = 0;                  // the caller's id
  CRect button_rect;                // the tab's button, relative to the control; empty without one
  int button_state = 0;             // 0 normal, 1 hover, 2 pressed
  int tooltip = 0;                  // 1: the tab shows its own tooltip text (SetTabTooltip)
  MControl* page = nullptr;         // shown while selected; not owned
  int width = 0;                    // the tab's own width: InsertItem's, else the frame width
  std::u16string tooltip_text;      // SetTabTooltip
};

class MTabCtrl : public MControlFont {
 public:
  static constexpr UINT kAnimateTimer = 100;
  static constexpr UINT kAnimateIntervalMs = 30;
  static constexpr int kDefaultFrames = 3;
  static constexpr int kPictureTop = 10;     // horizontal strips: picture below the top padding
  static constexpr int kTextBand = 25;       // vertical strips: room below the picture
  static constexpr int kTextGap = 3;         // vertical strips: text band below the picture
  static constexpr int kTextHeight = 20;
  static constexpr uint32_t kSelectedTextColour = 0xFFFF0000;  // ARGB

  MTabCtrl(MObject* parent, unsigned id, CRect rect, int visible = 1, int enabled = 1);
  ~MTabCtrl() override;

  // ---- tabs ----
  // Appends a tab; frames -1 means 3; width 0 means the picture's frame
  // width, or the common tab width without a picture. Lays the strip out
  // again (after reapplying the last SetItemWidth / SetItemHeight). 1.
  int InsertItem(unsigned id, const std::u16string& text, const std::u16string& picture_file, MControl* page,
                 int frames = -1, int width = 0);
  int GetItemCount() const { return static_cast<int>(tabs_.size()); }
  // Null for a bad index.
  TabItemInfo* GetItemInfo(int index);
  // The previously selected index; an invalid index or the current one
  // changes nothing and answers the current index.
  int SetSelectItem(int index);
  int GetSelectItem() const { return select_; }
  int GetHoverItem() const { return hover_; }
  // 0xFFFFFFFF for a bad index.
  unsigned GetItemID(int index) const;
  void SetItemText(int index, const std::u16string& text);
  void SetItemVisible(int index, int visible);
  int GetItemVisible(int index) const;
  // 0 for a bad index, else 1; the page of the deleted tab is hidden.
  int DeleteItem(int index);
  // The layout of the header comment; pages follow the selection.
  void RefreshItems();

  // ---- sizes ----
  void SetTabType(TAB_TYPE type);
  TAB_TYPE GetTabType() const { return type_; }
  void SetTabCtrlWidth(int width);   // strip width of vertical strips
  void SetTabCtrlHeight(int height); // tab height
  int GetCtrlWidth() const { return strip_width_; }
  int GetCtrlHeight() const { return tab_height_; }
  int GetItemWidth() const { return tab_width_; }
  // smallest > 0: the inner width (less both paddings) shared by the tabs,
  // kept within [smallest, largest]; else largest. Lays out again when it
  // changed and refresh is set.
  void SetItemWidth(int largest, int smallest = 0, int refresh = 1);
  // The same for the tab height of vertical strips.
  void SetItemHeight(int largest, int smallest = 0, int refresh = 1);
  void SetLeftRightPading(int left, int right);
  void SetTopBottomPading(int top, int bottom);
  // A picture drawn in every gap between two tabs; empty: none.
  void SetSeparatorImage(const std::u16string& file);
  const std::vector<CRect>& GetSeparatorRects() const { return separators_; }

  // ---- tab buttons ----
  // A small button on every tab from a strip of `frames` (normal, hover,
  // pressed); an empty file removes the buttons.
  void SetTabButtonImage(const std::u16string& file, int frames = 3);
  // Placement 0: 3 pixels inside the tab's right edge, 6 below its top (3 on
  // vertical strips). Placement 1: dx inside the right edge, dy below the top.
  void SetTabButtonPlacement(int placement, int dx, int dy);
  // Whether the window point lies on the tab's button.
  bool PtInTabButton(CPoint point, const TabItemInfo& tab) const;

  // ---- tooltip, balloon, animation ----
  // The tab's tooltip shows `text` instead of the tab's text.
  void SetTabTooltip(int index, const std::u16string& text);
  void ClearTabTooltip() {}
  // While the pointer is inside `rect` (window coordinates) the window's
  // balloon shows `text` below it.
  void SetAirBladderInfo(CRect rect, const std::u16string& text);
  void EnableAnimateChangeTab(int enable) { animate_change_ = enable ? 1 : 0; }
  void SetUpdataRect(CRect rect) { update_rect_ = rect; }
  int GetAnimateOffset() const { return animate_offset_; }
  bool IsAnimating() const { return animating_; }
  int GetPrevSelectItem() const { return prev_select_; }

  // A page control built by class name beside the strip (in the strip's
  // owner); null when the class is unknown there.
  MControl* CreatePanel(const std::u16string& class_name, unsigned id, CRect rect);

  // ---- MControl ----
  void DrawControl(cairo_t* dc, const CRect& clip) override;
  void SetControlRect(CRect rect) override;
  void SetControlEnabled(int enabled) override;
  int OnControlTimer() override;
  int OnControlMouseMove(unsigned flags, CPoint point) override;
  int OnControlLButtonDown(unsigned flags, CPoint point) override;
  int OnControlLButtonUp(unsigned flags, CPoint point) override;

 private:
  bool ValidIndex(int index) const { return index >= 0 && index < GetItemCount(); }
  int TabAt(CPoint point) const;
  int ButtonAt(CPoint point) const;
  int LastVisible() const;
  void ShowPages();
  // Where the sliding page is drawn: the distance the offset has still to
  // travel, towards the side the page comes from; 0 at rest.
  int SlideDistance() const;
  void SlidePage(int index, int distance);
  // Ends a running animation with the page in place.
  void StopAnimation();
  void ApplyItemWidth();
  void ApplyItemHeight();
  void PlaceButton(TabItemInfo& tab) const;
  void UpdateHover(CPoint point);
  void UpdateBalloon(CPoint point);
  void BuildCache(cairo_t* dc);
  void DrawTab(cairo_t* cache, const TabItemInfo& tab, int row, int y0);
  void CopyTab(cairo_t* dc, const TabItemInfo& tab, int row);
  void DrawButtons(cairo_t* dc);

  std::vector<std::unique_ptr<TabItemInfo>> tabs_;  // in strip order
  std::vector<CRect> separators_;                  // one per gap, window coordinates
  TAB_TYPE type_ = TAB_HORIZONTAL;
  int tab_width_ = 0;                 // horizontal strips; 0: each tab's own width
  int strip_width_ = 0;               // vertical strips; 0: the first tab's width
  int tab_height_ = 0;                // 0: each tab's picture height
  int width_largest_ = 0;             // last SetItemWidth
  int width_smallest_ = 0;
  bool width_set_ = false;
  int height_largest_ = 0;            // last SetItemHeight
  int height_smallest_ = 0;
  bool height_set_ = false;
  int pad_left_ = 0;
  int pad_right_ = 0;
  int pad_top_ = 0;
  int pad_bottom_ = 0;
  std::shared_ptr<Image> separator_;  // owned; null: no separators
  int separator_width_ = 0;
  int separator_height_ = 0;
  std::shared_ptr<Image> button_;     // owned; null: no tab buttons
  int button_frames_ = 3;
  int button_width_ = 0;              // one frame
  int button_height_ = 0;
  int button_placement_ = 0;
  int button_dx_ = 3;
  int button_dy_ = 6;
  int pressed_button_ = -1;           // tab whose button is held down
  int hover_ = -1;
  int select_ = -1;
  int prev_select_ = -1;
  int tooltip_tab_ = -1;              // the tab the tooltip speaks for
  int animate_change_ = 0;
  int animate_steps_ = 10;
  int animate_offset_ = 0;            // pixels travelled; negative backwards
  int animate_total_ = 0;             // pixels to travel
  bool animating_ = false;
  CRect update_rect_;                 // repainted by the animation; empty: the strip
  CRect balloon_rect_;                // window coordinates
  std::u16string balloon_text_;
  bool balloon_shown_ = false;
  uint32_t colour_a_ = 0xE1C8C8C8;    // ARGB, kept for callers
  uint32_t colour_b_ = 0xFF191919;
  uint32_t colour_c_ = 0xFFCCCCCC;
};

}  // namespace Velum

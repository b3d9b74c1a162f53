/*
 * Lays out a strip of tabs, horizontally or vertically, and keeps the selected tab's page control
 * visible. Each tab can have a picture strip, text, a page and a small button. Every change of
 * size, padding, separator, button or visibility ends in RefreshItems, which recomputes the
 * absolute tab rects, the separator rects and the button rects, then shows the right page. Drawing
 * renders three rows of the whole strip into a memory bitmap, one per picture frame. It blits row
 * 0 and then copies row 1 over the hovered and selected tabs. A selection change can slide an
 * MTabLayout page in over timer ticks. Mouse moves drive the hover, the tooltip, the balloon and
 * the per-tab button states.
 */
#include "ui/controls/m_tab_ctrl.h"

#include <algorithm>

#include "ui/controls/backdrop.h"
#include "ui/controls/m_panel.h"
#include "ui/controls/m_tab_layout.h"
#include "ui/host/window_system.h"
#include "ui/m_render.h"
#include "ui/notify_codes.h"
#include "ui/paint_manager.h"

namespace Velum {

namespace {

constexpr int kBalloonType = 5;  // the balloon of a hovered control
// Passed to SetAirBladderMsg as the placement argument, together with an anchor at the bottom
// centre of the balloon rect.
constexpr int kBalloonBelow = 3;

}  // namespace

MTabCtrl::MTabCtrl(MObject* parent, unsigned id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, {}, visible, enabled, 1) {
  h_align_ = 1;
  v_align_ = 4;
  image_count_ = kDefaultFrames;
}

// The manager drops the control's timers as it goes.
MTabCtrl::~MTabCtrl() = default;

// ---------------------------------------------------------------------------
// Tabs
// ---------------------------------------------------------------------------

int MTabCtrl::InsertItem(unsigned id, const std::u16string& text, const std::u16string& picture_file,
                         MControl* page, int frames, int width) {
  // A frame count of -1 means kDefaultFrames, and any other value is at least 1. One frame is the
  // picture width divided by the count, so a 300-pixel picture with 3 frames gives 100. The tab
  // width is the explicit width if given, else the frame width, else tab_width_. In vertical mode
  // the first tab fixes the strip width when none is set. The tab sizes are then reshared and
  // re-laid out, and the method always returns 1.
  auto tab = std::make_unique<TabItemInfo>();
  tab->id = id;
  tab->text = text;
  tab->page = page;
  tab->frame_count = frames == -1 ? kDefaultFrames : std::max(frames, 1);
  tab->picture = LoadSkinImage(picture_file);
  if (tab->picture) {
    tab->frame_width = tab->picture->Width() / tab->frame_count;
    tab->picture_height = tab->picture->Height();
  }
  tab->width = width > 0 ? width : (tab->picture ? tab->frame_width : tab_width_);
  if (type_ == TAB_VERTICAL && strip_width_ == 0) strip_width_ = tab->width;
  tabs_.push_back(std::move(tab));
  if (type_ == TAB_HORIZONTAL) {
    ApplyItemWidth();
  } else {
    ApplyItemHeight();
  }
  RefreshItems();
  return 1;
}

TabItemInfo* MTabCtrl::GetItemInfo(int index) { return ValidIndex(index) ? tabs_[index].get() : nullptr; }

// An invalid index yields 0xFFFFFFFF, never a real id.
unsigned MTabCtrl::GetItemID(int index) const { return ValidIndex(index) ? tabs_[index]->id : 0xFFFFFFFFu; }

void MTabCtrl::SetItemText(int index, const std::u16string& text) {
  if (!ValidIndex(index) || tabs_[index]->text == text) return;
  tabs_[index]->text = text;
  // The live tooltip is refreshed only when it belongs to this tab and shows the tab text, because
  // the tab has no tooltip text of its own.
  if (tooltip_tab_ == index && !tabs_[index]->tooltip) SetTooltip(text, tabs_[index]->rect);
  UpdateControl(1);
}

void MTabCtrl::SetItemVisible(int index, int visible) {
  if (!ValidIndex(index)) return;
  tabs_[index]->visible = visible ? 1 : 0;
  RefreshItems();
}

int MTabCtrl::GetItemVisible(int index) const { return ValidIndex(index) ? tabs_[index]->visible : 0; }

int MTabCtrl::DeleteItem(int index) {
  if (!ValidIndex(index)) return 0;
  // The animation is stopped first because it slides the page of select_, and that index may shift
  // below.
  StopAnimation();
  MControl* page = tabs_[index]->page;
  tabs_.erase(tabs_.begin() + index);
  // The selected tab stays selected when a tab before it goes.
  if (select_ > index) --select_;
  if (prev_select_ == index) prev_select_ = -1;
  if (pressed_button_ == index) pressed_button_ = -1;
  hover_ = -1;
  tooltip_tab_ = -1;
  bool still_used = std::any_of(tabs_.begin(), tabs_.end(), [&](const auto& t) { return t->page == page; });
  // A page that another tab still uses stays as it is.
  if (page != nullptr && !still_used) page->SetVisible(0);
  RefreshItems();
  return 1;
}

int MTabCtrl::LastVisible() const {
  for (int i = GetItemCount() - 1; i >= 0; --i) {
    if (tabs_[i]->visible) return i;
  }
  return -1;
}

void MTabCtrl::PlaceButton(TabItemInfo& tab) const {
  if (!button_ || !tab.visible) {
    tab.button_rect = CRect();
    return;
  }
  int dx = button_placement_ == 1 ? button_dx_ : 3;
  int dy = button_placement_ == 1 ? button_dy_ : (type_ == TAB_VERTICAL ? 3 : 6);
  // button_rect is stored relative to the control's top-left, unlike tab.rect. Example: tab right
  // 200, control left 50 and dx 3 give right 147, and a 16-pixel button spans 131 to 147.
  int right = tab.rect.right - dx - rect_.left;
  int top = tab.rect.top + dy - rect_.top;
  tab.button_rect = CRect(right - button_width_, top, right, top + button_height_);
}

void MTabCtrl::RefreshItems() {
  separators_.clear();
  int x = rect_.left + pad_left_;
  int y = rect_.top + pad_top_;
  bool first = true;
  // Horizontal example: control left 10, no padding, 60-pixel tabs and a 2-pixel separator give
  // 10..70, a separator at 70..72, then 72..132. A hidden tab gets an empty rect, and PlaceButton
  // therefore gives it an empty button rect.
  for (auto& tab : tabs_) {
    if (!tab->visible) {
      tab->rect = CRect();
      PlaceButton(*tab);
      continue;
    }
    // A nonzero shared height from SetItemHeight or SetTabCtrlHeight overrides the picture height.
    int height = tab_height_ > 0 ? tab_height_ : tab->picture_height;
    if (type_ == TAB_HORIZONTAL) {
      if (!first && separator_) {
        int sy = y + (height - separator_height_) / 2;
        separators_.emplace_back(x, sy, x + separator_width_, sy + separator_height_);
        x += separator_width_;
      }
      int width = tab_width_ > 0 ? tab_width_ : tab->width;
      tab->rect = CRect(x, y, x + width, y + height);
      x += width;
    } else {
      if (!first) {
        // In vertical mode tabs are one pixel apart, plus the separator when there is one. Each
        // tab is strip_width_ wide.
        y += 1;
        if (separator_) {
          int sx = x + (strip_width_ - separator_width_) / 2;
          separators_.emplace_back(sx, y, sx + separator_width_, y + separator_height_);
          y += separator_height_;
        }
      }
      tab->rect = CRect(x, y, x + strip_width_, y + height);
      y += height;
    }
    PlaceButton(*tab);
    first = false;
  }
  // Only an index past the end is corrected, so a hidden selected tab stays selected.
  if (select_ >= GetItemCount()) select_ = LastVisible();
  if (hover_ >= GetItemCount()) hover_ = -1;
  ShowPages();
  UpdateControl(1);
}

void MTabCtrl::ShowPages() {
  MControl* shown = ValidIndex(select_) ? tabs_[select_]->page : nullptr;
  for (auto& tab : tabs_) {
    // Pages shared with the selected tab are skipped, so a shared page is never hidden and then
    // reshown. With no valid selection every page is hidden.
    if (tab->page != nullptr && tab->page != shown) tab->page->SetVisible(0);
  }
  if (shown != nullptr) shown->SetVisible(1);
}

int MTabCtrl::SetSelectItem(int index) {
  // Returns the previous selection, or the unchanged select_ when the index is invalid or already
  // selected.
  if (!ValidIndex(index) || index == select_) return select_;
  StopAnimation();
  prev_select_ = select_;
  select_ = index;
  hover_ = -1;
  // The click is reported before the pages switch.
  SendMessageW(kNotifyClick, static_cast<unsigned>(index), 0);
  ShowPages();
  if (animate_change_ && manager_ != nullptr && prev_select_ >= 0 && ValidIndex(select_)) {
    animate_total_ = type_ == TAB_HORIZONTAL ? rect_.Width() : rect_.Height();
    animate_offset_ = 0;
    animating_ = animate_total_ > 0;
    if (animating_) {
      manager_->KillTimer(this, kAnimateTimer);
      manager_->SetTimer(this, kAnimateTimer, kAnimateIntervalMs);
      // The new page starts a whole control length away. Example: width 400 and a move from tab 1
      // to tab 3 put it at offset (400, 0); the timer then brings it to 0.
      SlidePage(select_, SlideDistance());
    }
  }
  UpdateControl(0);
  return prev_select_;
}

int MTabCtrl::SlideDistance() const {
  if (!animating_) return 0;
  int left = animate_total_ - std::abs(animate_offset_);
  // Example: total 400 and offset 100 leave 300. The result is positive when moving to a higher
  // index and negative otherwise.
  return select_ > prev_select_ ? left : -left;
}

void MTabCtrl::SlidePage(int index, int distance) {
  if (!ValidIndex(index)) return;
  auto* page = dynamic_cast<MTabLayout*>(tabs_[index]->page);
  // Only MTabLayout pages can slide; other pages just appear.
  if (page == nullptr) return;
  CPoint offset = type_ == TAB_HORIZONTAL ? CPoint(distance, 0) : CPoint(0, distance);
  if (page->GetSlideOffset() == offset) return;
  page->SetSlideOffset(offset);
  // Its children take the window's pixels where they are drawn now.
  page->UpdateControl(1);
}

void MTabCtrl::StopAnimation() {
  if (!animating_) return;
  animating_ = false;
  if (manager_ != nullptr) manager_->KillTimer(this, kAnimateTimer);
  // Putting the page back to offset 0 leaves it resting in place.
  SlidePage(select_, 0);
}

// ---------------------------------------------------------------------------
// Sizes
// ---------------------------------------------------------------------------

void MTabCtrl::SetTabType(TAB_TYPE type) {
  if (type == type_) return;
  type_ = type;
  RefreshItems();
}

void MTabCtrl::SetTabCtrlWidth(int width) {
  // The comparison uses the unclamped width; a negative width is stored as 0.
  if (width == strip_width_) return;
  strip_width_ = std::max(width, 0);
  RefreshItems();
}

void MTabCtrl::SetTabCtrlHeight(int height) {
  if (height == tab_height_) return;
  tab_height_ = std::max(height, 0);
  RefreshItems();
}

namespace {

// Divides the room evenly, then clamps to smallest..largest. Example: room 300, 4 tabs, largest
// 100, smallest 50 give 75; with 8 tabs, 37 is raised to 50. A smallest of 0 or less returns
// largest outright.
int Share(int room, int count, int largest, int smallest) {
  if (smallest <= 0) return largest;
  int share = count > 0 ? room / count : room;
  share = std::max(share, smallest);
  return std::min(share, largest);
}

}  // namespace

void MTabCtrl::ApplyItemWidth() {
  // Has no effect until SetItemWidth has been called once.
  if (!width_set_) return;
  tab_width_ = Share(rect_.Width() - pad_left_ - pad_right_, GetItemCount(), width_largest_, width_smallest_);
}

void MTabCtrl::ApplyItemHeight() {
  if (!height_set_) return;
  tab_height_ = Share(rect_.Height() - pad_top_ - pad_bottom_, GetItemCount(), height_largest_, height_smallest_);
}

void MTabCtrl::SetItemWidth(int largest, int smallest, int refresh) {
  width_largest_ = largest;
  width_smallest_ = smallest;
  width_set_ = true;
  int before = tab_width_;
  ApplyItemWidth();
  // The layout is redone only when the shared width changed and the caller asked for it.
  if (tab_width_ != before && refresh) RefreshItems();
}

void MTabCtrl::SetItemHeight(int largest, int smallest, int refresh) {
  height_largest_ = largest;
  height_smallest_ = smallest;
  height_set_ = true;
  int before = tab_height_;
  ApplyItemHeight();
  if (tab_height_ != before && refresh) RefreshItems();
}

void MTabCtrl::SetLeftRightPading(int left, int right) {
  pad_left_ = left;
  pad_right_ = right;
  RefreshItems();
}

void MTabCtrl::SetTopBottomPading(int top, int bottom) {
  pad_top_ = top;
  pad_bottom_ = bottom;
  RefreshItems();
}

void MTabCtrl::SetSeparatorImage(const std::u16string& file) {
  separator_ = LoadSkinImage(file);
  // With no image the sizes are 0, and RefreshItems adds no separators.
  separator_width_ = separator_ ? separator_->Width() : 0;
  separator_height_ = separator_ ? separator_->Height() : 0;
  RefreshItems();
}

// ---------------------------------------------------------------------------
// Tab buttons, tooltips, balloon, pages
// ---------------------------------------------------------------------------

void MTabCtrl::SetTabButtonImage(const std::u16string& file, int frames) {
  button_ = LoadSkinImage(file);
  button_frames_ = std::max(frames, 1);
  // Each frame is one state: 0 normal, 1 hovered, 2 pressed, as set in OnControlMouseMove.
  button_width_ = button_ ? button_->Width() / button_frames_ : 0;
  button_height_ = button_ ? button_->Height() : 0;
  pressed_button_ = -1;
  RefreshItems();
}

void MTabCtrl::SetTabButtonPlacement(int placement, int dx, int dy) {
  // Any placement other than 1 uses the default offsets in PlaceButton.
  button_placement_ = placement == 1 ? 1 : 0;
  button_dx_ = dx;
  button_dy_ = dy;
  RefreshItems();
}

bool MTabCtrl::PtInTabButton(CPoint point, const TabItemInfo& tab) const {
  if (!button_ || !tab.visible || tab.button_rect.IsRectEmpty()) return false;
  CRect r = tab.button_rect;
  // Moves the stored relative rect back to the absolute coordinates of the pointer.
  r.OffsetRect(rect_.left, rect_.top);
  return r.PtInRect(point);
}

void MTabCtrl::SetTabTooltip(int index, const std::u16string& text) {
  if (!ValidIndex(index)) return;
  tabs_[index]->tooltip_text = text;
  // Empty text makes the tooltip fall back to the tab text. The tooltip on screen is not refreshed
  // here.
  tabs_[index]->tooltip = text.empty() ? 0 : 1;
}

void MTabCtrl::SetAirBladderInfo(CRect rect, const std::u16string& text) {
  balloon_rect_ = rect;
  balloon_text_ = text;
}

MControl* MTabCtrl::CreatePanel(const std::u16string& class_name, unsigned id, CRect rect) {
  // The panel is created as a sibling, through the parent panel when the parent is one, else
  // through the manager. Returns nullptr when neither is available.
  if (auto* panel = dynamic_cast<MPanel*>(parent_)) return panel->CreateControl(class_name, id, rect, u"", 1, 1);
  if (manager_ == nullptr) return nullptr;
  return manager_->CreateControl(parent_, class_name, id, rect, u"", 1, 1);
}

// ---------------------------------------------------------------------------
// Mouse, timer
// ---------------------------------------------------------------------------

int MTabCtrl::TabAt(CPoint point) const {
  // The first visible tab containing the point wins, or -1 when none does.
  for (int i = 0; i < GetItemCount(); ++i) {
    if (tabs_[i]->visible && tabs_[i]->rect.PtInRect(point)) return i;
  }
  return -1;
}

int MTabCtrl::ButtonAt(CPoint point) const {
  for (int i = 0; i < GetItemCount(); ++i) {
    if (PtInTabButton(point, *tabs_[i])) return i;
  }
  return -1;
}

void MTabCtrl::UpdateHover(CPoint point) {
  int tab = TabAt(point);
  if (tab != hover_) {
    hover_ = tab;
    UpdateControl(0);
  }
  // A selection clears the hover tab but not the tooltip, so the tooltip
  // keeps its own record of the tab it speaks for.
  if (tab == tooltip_tab_) return;
  tooltip_tab_ = tab;
  if (tab >= 0) {
    const TabItemInfo& info = *tabs_[tab];
    SetTooltip(info.tooltip ? info.tooltip_text : info.text, info.rect);
  } else if (manager_ != nullptr) {
    manager_->ClearTooltip();
  }
}

void MTabCtrl::UpdateBalloon(CPoint point) {
  if (manager_ == nullptr || balloon_text_.empty()) return;
  // The balloon rect is compared with mouse points directly, so it uses the same coordinates as
  // the mouse points.
  bool inside = balloon_rect_.PtInRect(point);
  // Only entering or leaving the rect changes the balloon.
  if (inside == balloon_shown_) return;
  balloon_shown_ = inside;
  if (inside) {
    POINT anchor{balloon_rect_.CenterPoint().x, balloon_rect_.bottom};
    // The anchor is the bottom centre of the rect, converted to screen coordinates only when a
    // paint window exists.
    if (HWND hwnd = manager_->GetPaintWnd()) Velum::ClientToScreen(hwnd, &anchor);
    manager_->SetAirBladderMsg(balloon_text_, CPoint(anchor.x, anchor.y), kBalloonType, kBalloonBelow);
    manager_->ShowAirBladder(1, static_cast<int>(id_));
  } else {
    manager_->ShowAirBladder(0, static_cast<int>(id_));
  }
}

int MTabCtrl::OnControlMouseMove(unsigned, CPoint point) {
  if (!enabled_) return 0;
  UpdateHover(point);
  UpdateBalloon(point);
  bool changed = false;
  for (int i = 0; i < GetItemCount(); ++i) {
    TabItemInfo& tab = *tabs_[i];
    if (tab.button_rect.IsRectEmpty()) continue;
    // A pressed button keeps state 2 even after the pointer leaves it.
    int state = pressed_button_ == i ? 2 : (PtInTabButton(point, tab) ? 1 : 0);
    if (state != tab.button_state) {
      tab.button_state = state;
      changed = true;
    }
  }
  if (changed) UpdateControl(0);
  // Returns 1 only while the pointer is over a tab.
  return hover_ >= 0 ? 1 : 0;
}

int MTabCtrl::OnControlLButtonDown(unsigned, CPoint point) {
  if (!enabled_ || !rect_.PtInRect(point)) return 0;
  int button = ButtonAt(point);
  if (button >= 0) {
    pressed_button_ = button;
    tabs_[button]->button_state = 2;
    UpdateControl(0);
    // The button reports on press, with the tab index. Tab selection waits for the release.
    SendMessageW(kNotifySubButton, static_cast<unsigned>(button), 0);
  }
  return 1;
}

int MTabCtrl::OnControlLButtonUp(unsigned, CPoint point) {
  if (!enabled_) return 0;
  if (pressed_button_ >= 0) {
    // A press on a tab's button is the button's gesture, not a selection.
    if (ValidIndex(pressed_button_)) {
      TabItemInfo& tab = *tabs_[pressed_button_];
      tab.button_state = PtInTabButton(point, tab) ? 1 : 0;
    }
    pressed_button_ = -1;
    UpdateControl(0);
    return 1;
  }
  int tab = TabAt(point);
  // Selects only when the release lands on the tab that the last move hovered.
  if (tab >= 0 && tab == hover_) SetSelectItem(tab);
  return rect_.PtInRect(point) ? 1 : 0;
}

void MTabCtrl::SetControlEnabled(int enabled) {
  MControlFont::SetControlEnabled(enabled);
  // Clears the hover and button highlights so a disabled strip draws plain.
  if (!enabled_) {
    hover_ = -1;
    pressed_button_ = -1;
    for (auto& tab : tabs_) tab->button_state = 0;
  }
}

void MTabCtrl::SetControlRect(CRect rect) {
  MControlFont::SetControlRect(rect);
  if (type_ == TAB_HORIZONTAL) {
    ApplyItemWidth();
  } else {
    ApplyItemHeight();
  }
  RefreshItems();
}

int MTabCtrl::OnControlTimer() {
  if (!animating_) return 0;
  // Example: total 400 and 8 steps move 50 pixels per tick, so the page arrives after 8 ticks. The
  // step is at least 1.
  int step = std::max(animate_total_ / std::max(animate_steps_, 1), 1);
  int direction = select_ > prev_select_ ? 1 : -1;
  int travelled = std::min(std::abs(animate_offset_) + step, animate_total_);
  animate_offset_ = direction * travelled;
  // Reaching the full distance stops the timer and sets the page back to offset 0.
  if (travelled >= animate_total_) {
    StopAnimation();
  } else {
    SlidePage(select_, SlideDistance());
  }
  // Repaints update_rect_ when it is set, else the whole control.
  UpdateControl(update_rect_.IsRectEmpty() ? rect_ : update_rect_, 0, 0);
  return 1;
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

void MTabCtrl::DrawTab(cairo_t* cache, const TabItemInfo& tab, int row, int y0) {
  CRect box = tab.rect;
  box.OffsetRect(-rect_.left, -rect_.top + y0);
  int frame = 0;
  // The cache row picks the frame: row 0 uses frame 0, row 1 frame 1 and row 2 frame 2, capped at
  // the last frame. Text is in text_colour_ in row 0 and in kSelectedTextColour in the other rows.
  if (tab.frame_count > 1) frame = std::min(row, tab.frame_count - 1);
  uint32_t colour = row == 0 ? text_colour_ : kSelectedTextColour;
  StringFormat format = StringFormat::SingleLine();
  if (type_ == TAB_HORIZONTAL) {
    if (tab.picture) {
      int x = box.left + (box.Width() - tab.frame_width) / 2;
      CRect dst(x, box.top + kPictureTop, x + tab.frame_width, box.top + kPictureTop + tab.picture_height);
      MRender::DrawImage(cache, tab.picture.get(), dst, frame * tab.frame_width, 0, tab.frame_width,
                         tab.picture_height);
    } else if (!tab.text.empty()) {
      // A tab without a picture shows its text instead.
      MRender::DrawString(cache, tab.text, *GetGDIFont(), box, format, colour, rendering_hint_);
    }
    return;
  }
  // In vertical mode the picture, the gap and the text band are centred together as one block.
  int block = tab.picture_height + kTextBand;
  int top = box.top + (box.Height() - block) / 2;
  if (tab.picture) {
    int x = box.left + (box.Width() - tab.frame_width) / 2;
    CRect dst(x, top, x + tab.frame_width, top + tab.picture_height);
    MRender::DrawImage(cache, tab.picture.get(), dst, frame * tab.frame_width, 0, tab.frame_width,
                       tab.picture_height);
  }
  if (!tab.text.empty()) {
    int text_top = top + tab.picture_height + kTextGap;
    CRect band(box.left, text_top, box.right, text_top + kTextHeight);
    MRender::DrawString(cache, tab.text, *GetGDIFont(), band, format, colour, rendering_hint_);
  }
}

void MTabCtrl::BuildCache(cairo_t* dc) {
  int width = rect_.Width();
  int height = rect_.Height();
  // The bitmap is three control heights tall, one band per row.
  cairo_t* cache = UpdateMemDC(width, height * 3);
  MemBitmap().Clear(0);
  for (int row = 0; row < 3; ++row) {
    int y0 = row * height;
    CopyBackdrop(dc, rect_, cache, 0, y0);
    cairo_save(cache);
    cairo_rectangle(cache, 0, y0, width, height);
    // Clipping each row to its band keeps tabs that overhang the control out of the neighbouring
    // row.
    cairo_clip(cache);
    for (const CRect& sep : separators_) {
      CRect dst = sep;
      dst.OffsetRect(-rect_.left, -rect_.top + y0);
      MRender::DrawImage(cache, separator_.get(), dst, 0, 0, separator_width_, separator_height_);
    }
    for (const auto& tab : tabs_) {
      if (tab->visible) DrawTab(cache, *tab, row, y0);
    }
    cairo_restore(cache);
  }
}

void MTabCtrl::CopyTab(cairo_t* dc, const TabItemInfo& tab, int row) {
  // Tabs are clipped to the control, and the copy comes from the same place in the chosen row.
  CRect r = tab.rect.Intersected(rect_);
  if (r.IsRectEmpty()) return;
  MRender::BitBlt(dc, r.left, r.top, r.Width(), r.Height(), MemBitmap().Surface(), r.left - rect_.left,
                  r.top - rect_.top + row * rect_.Height(), RasterOp::kCopy);
}

void MTabCtrl::DrawButtons(cairo_t* dc) {
  if (!button_) return;
  for (const auto& tab : tabs_) {
    if (!tab->visible || tab->button_rect.IsRectEmpty()) continue;
    CRect dst = tab->button_rect;
    dst.OffsetRect(rect_.left, rect_.top);
    // A state beyond the strip's frames uses its last frame.
    int frame = std::min(tab->button_state, button_frames_ - 1);
    MRender::DrawImage(dc, button_.get(), dst, frame * button_width_, 0, button_width_, button_height_);
  }
}

void MTabCtrl::DrawControl(cairo_t* dc, const CRect&) {
  int width = rect_.Width();
  int height = rect_.Height();
  if (width <= 0 || height <= 0) return;
  // The cache is rebuilt only when GetUpdate() returns false. Otherwise the rows built earlier are
  // reused.
  if (!GetUpdate()) BuildCache(dc);
  MemBitmap().Flush();
  // Row 0 first; then row 1 over the hovered tab, and then over the selected tab, so the selected
  // tab's look wins where they overlap.
  MRender::BitBlt(dc, rect_.left, rect_.top, width, height, MemBitmap().Surface(), 0, 0, RasterOp::kCopy);
  if (ValidIndex(hover_) && tabs_[hover_]->visible) CopyTab(dc, *tabs_[hover_], 1);
  if (ValidIndex(select_) && tabs_[select_]->visible) CopyTab(dc, *tabs_[select_], 1);
  // The buttons are drawn last, straight onto the target and not from the cache, so their states
  // show over the tabs.
  DrawButtons(dc);
}

}  // namespace Velum

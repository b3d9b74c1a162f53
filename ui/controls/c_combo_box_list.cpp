/*
 * Holds a drop-down's items under a recursive mutex, maps pointer positions to 30-pixel rows
 * through the vertical bar's scroll position, and paints the rows in view into a cached bitmap.
 * AddItem and DelAllItems resize the bar and request a repaint. The mouse handlers move hover_ and
 * selected_, and a release on the selected row sends the pick to the parent. DrawControl rebuilds
 * the cache only when GetUpdate is false, then always blits it.
 */
#include "ui/controls/c_combo_box_list.h"

#include <algorithm>

#include "ui/controls/backdrop.h"
#include "ui/controls/c_scroll_vertical.h"
#include "ui/m_render.h"
#include "ui/manager.h"
#include "ui/notify_codes.h"

namespace Velum {

namespace {

constexpr int kSwatch = 14;  // pixels, the colour square of a coloured item

}  // namespace

CComboBoxList::CComboBoxList(MObject* parent, unsigned id, CRect rect, int visible, int enabled)
    : MPanel(parent, id, rect, u"", visible, enabled),
      hover_fill_(Manager::GetSelectColor()),
      select_fill_(Manager::GetSelectColor()) {}

CComboBoxList::~CComboBoxList() = default;

// ---------------------------------------------------------------------------
// Items
// ---------------------------------------------------------------------------

void CComboBoxList::AddItem(const std::u16string& text, long data, const std::u16string& image, uint32_t colour) {
  auto item = std::make_unique<ComboItem>();
  item->text = text;
  item->data = data;
  item->image = image;
  item->colour = colour;
  // The picture is loaded before the lock is taken, so loading never holds up readers of items_.
  item->picture = LoadSkinImage(image);
  {
    std::lock_guard lock(mutex_);
    items_.push_back(std::move(item));
  }
  UpdateScrollBar();
  UpdateControl(1);
}

void CComboBoxList::DelAllItems() {
  {
    std::lock_guard lock(mutex_);
    items_.clear();
  }
  // Both indices are reset because any old value would point past the now empty list.
  hover_ = -1;
  selected_ = -1;
  UpdateScrollBar();
  UpdateControl(1);
}

int CComboBoxList::GetItemCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(items_.size());
}

std::u16string CComboBoxList::GetItemText(int index) const {
  std::lock_guard lock(mutex_);
  // An out-of-range index gives an empty string rather than failing.
  return index >= 0 && index < static_cast<int>(items_.size()) ? items_[index]->text : std::u16string();
}

void CComboBoxList::SetTextColor(uint32_t argb) {
  MPanel::SetTextColor(argb);
  // Filled rows follow the normal text colour until something sets highlight_text_ apart.
  highlight_text_ = argb;
  UpdateControl(1);
}

int CComboBoxList::SetCurSel(int index) {
  // -1 is accepted and clears the selection; any other out-of-range index leaves selected_
  // unchanged and returns 0.
  if (index < -1 || index >= GetItemCount()) return 0;
  if (index != selected_) {
    selected_ = index;
    UpdateControl(1);
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Scrolling
// ---------------------------------------------------------------------------

void CComboBoxList::UpdateScrollBar() {
  CScrollVertical* bar = GetVScrollBar();
  if (bar == nullptr) return;
  int total = GetListHeight();
  // The page size is the list's visible height, so the bar's range covers the part that does not
  // fit.
  bar->SetScrollInfo(total, bar->GetScrollCurrentPos(), rect_.Height(), bar->GetLineStep());
  // Uses the same test as RowWidth, so the bar shows exactly when rows are narrowed for it.
  bar->SetVisible(total > rect_.Height() ? 1 : 0);
}

int CComboBoxList::GetScrollOffset() const {
  CScrollVertical* bar = GetVScrollBar();
  if (bar == nullptr || !bar->IsVisible()) return 0;
  int range = bar->GetScrollMaxRange();
  int room = GetListHeight() - rect_.Height();
  if (range <= 0 || room <= 0) return 0;
  // Scales the bar position into pixels. For example, 10 items give 300 pixels; with a 120-pixel
  // list, room is 180, so range 100 at position 50 gives 90. The 64-bit product keeps room * pos
  // from overflowing.
  return static_cast<int>(static_cast<int64_t>(room) * bar->GetScrollCurrentPos() / range);
}

int CComboBoxList::RowWidth() const {
  // Keeps rows and hit tests clear of the scroll bar's strip whenever the rows overflow.
  return rect_.Width() - (GetListHeight() > rect_.Height() ? kScrollThickness : 0);
}

int CComboBoxList::RowAt(CPoint point) const {
  if (!rect_.PtInRect(point) || point.x - rect_.left >= RowWidth()) return -1;
  // For example, a point 40 pixels below the top with offset 90 gives (40+90)/30 = row 4.
  int row = (point.y - rect_.top + GetScrollOffset()) / kRowHeight;
  return row < GetItemCount() ? row : -1;
}

void CComboBoxList::SetControlRect(CRect rect) {
  MPanel::SetControlRect(rect);
  UpdateScrollBar();
}

// ---------------------------------------------------------------------------
// Mouse
// ---------------------------------------------------------------------------

int CComboBoxList::OnControlMouseMove(unsigned, CPoint point) {
  if (!enabled_) return 0;
  int row = RowAt(point);
  if (row != hover_) {
    hover_ = row;
    UpdateControl(1);
  }
  // Any point inside the list is claimed, even over the bar or empty space.
  return rect_.PtInRect(point) ? 1 : 0;
}

int CComboBoxList::OnControlLButtonDown(unsigned, CPoint point) {
  if (!enabled_ || !rect_.PtInRect(point)) return 0;
  hover_ = RowAt(point);
  // A press on empty space sets hover_ to -1 but keeps the old selection.
  if (hover_ >= 0 && hover_ != selected_) {
    selected_ = hover_;
    UpdateControl(1);
  }
  return 1;
}

int CComboBoxList::OnControlLButtonUp(unsigned, CPoint point) {
  if (!enabled_ || !rect_.PtInRect(point)) return 0;
  // Only a row pressed and released on counts: a press on the bar or on
  // empty space picks nothing.
  if (selected_ >= 0 && RowAt(point) == selected_) {
    SendMessageW(kNotifyClick, static_cast<unsigned>(selected_), kPickedLParam);
  }
  return 1;
}

int CComboBoxList::OnControlScroll(int, unsigned flags, CPoint) {
  // Nothing to scroll while every row fits.
  if (!enabled_ || GetListHeight() <= rect_.Height()) return 0;
  CScrollVertical* bar = GetVScrollBar();
  if (bar == nullptr) return 0;
  // The repaint happens only when ScrollRow reports a move.
  if (bar->ScrollRow(flags == 1 ? kWheelSteps : -kWheelSteps)) UpdateControl(1);
  return 1;
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

void CComboBoxList::DrawControl(cairo_t* dc, const CRect&) {
  int width = rect_.Width();
  int height = rect_.Height();
  if (width <= 0 || height <= 0) return;
  // The cache is rebuilt only when GetUpdate is false; otherwise the previous bitmap is blitted
  // unchanged.
  if (!GetUpdate()) {
    cairo_t* cache = UpdateMemDC(width, height);
    MemBitmap().Clear(0);
    CopyBackdrop(dc, rect_, cache);
    // The lock is taken again inside GetScrollOffset and RowWidth through GetItemCount, which the
    // recursive mutex allows.
    std::lock_guard lock(mutex_);
    int count = static_cast<int>(items_.size());
    int offset = GetScrollOffset();
    int row_width = RowWidth();
    // With offset 90, height 120 and 10 items, rows 3 to min(210/30, 9) = 7 are drawn; the last
    // may lie past the bottom and is clipped.
    first_visible_ = count > 0 ? std::min(offset / kRowHeight, count - 1) : -1;
    last_visible_ = count > 0 ? std::min((offset + height) / kRowHeight, count - 1) : -1;
    cairo_save(cache);
    cairo_rectangle(cache, 0, 0, row_width, height);
    // Clipping to the row width keeps fills and text out of the scroll bar's strip.
    cairo_clip(cache);
    StringFormat format{0, 1, true, true, false};
    for (int i = first_visible_; i >= 0 && i <= last_visible_; ++i) {
      const ComboItem& item = *items_[i];
      int top = i * kRowHeight - offset;
      bool filled = i == hover_ || i == selected_;
      if (filled) {
        CRect fill(kFillInset, top, kFillInset + row_width - 4, top + kRowHeight);
        // When a row is both hovered and selected, the hover colour wins.
        MRender::DrawColor(cache, fill, i == hover_ ? hover_fill_ : select_fill_);
      }
      int x = kTextInset;
      if (item.picture) {
        // Centres the picture in the row: a 16-pixel picture starts 7 pixels below the row's top.
        int y = top + (kRowHeight - item.picture->Height()) / 2;
        CRect dst(x, y, x + item.picture->Width(), y + item.picture->Height());
        MRender::DrawImage(cache, item.picture.get(), dst, 0, 0, item.picture->Width(), item.picture->Height());
        x += item.picture->Width() + 6;
      }
      // A zero alpha byte means no swatch, so 0 (the default) draws none.
      if ((item.colour >> 24) != 0) {
        int y = top + (kRowHeight - kSwatch) / 2;
        MRender::DrawColor(cache, CRect(x, y, x + kSwatch, y + kSwatch), item.colour);
        x += kSwatch + 6;
      }
      if (!item.text.empty()) {
        MRender::DrawString(cache, item.text, *GetGDIFont(), CRect(x, top, row_width, top + kRowHeight), format,
                            filled ? highlight_text_ : text_colour_, rendering_hint_);
      }
    }
    cairo_restore(cache);
  }
  MemBitmap().Flush();
  MRender::BitBlt(dc, rect_.left, rect_.top, width, height, MemBitmap().Surface(), 0, 0, RasterOp::kCopy);
}

}  // namespace Velum

/*
 * A list of recorded key actions (text, key down or up, delay) drawn in three fixed columns. Rows
 * live under a mutex so other threads can add them. Each paint computes a RecordListView from the
 * scroll bar, rebuilds a cache of the visible rows only when needed, and blits the scrolled band
 * of it; the row rectangles from that paint drive every hit test. A native edit window edits the
 * delay of the hovered row, and HideEdit parses, stores and announces the value; deletion,
 * swapping, scrolling and losing the focus all commit an open editor first.
 */
#include "ui/controls/c_record_list.h"

#include <algorithm>

#include "ui/controls/c_record_list_edit.h"
#include "ui/controls/c_scroll_vertical.h"
#include "ui/host/window_system.h"
#include "ui/m_render.h"
#include "ui/manager.h"
#include "ui/notify_codes.h"
#include "ui/paint_manager.h"
#include "ui/text.h"

namespace Velum {

namespace {

// Background of the cache; the part below the copied window band keeps this fill.
constexpr COLORREF kCacheFill = 0xFFFFFF;

// Text of the action column; any value other than down or up draws as an empty label.
const char16_t* ActionLabel(int action) {
  switch (action) {
    case CRecordList::kActionDown:
      return u"Key Down";
    case CRecordList::kActionUp:
      return u"Key Up";
    default:
      return u"";
  }
}

// ARGB 0xAARRGGBB to COLORREF 0x00BBGGRR.
COLORREF ToColorRef(uint32_t argb) { return ((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16); }

}  // namespace

// The offset maps the bar position in [0, range] onto the pixel overflow, computed in 64 bits so
// position times overflow cannot overflow int. For example, 20 rows of 20, list 100, range 400 and
// position 200 give offset 200*300/400 = 150, first 7, last min(250/20, 19) = 12, cache height
// max(100, 6*20) = 120, cache offset 150 - 140 = 10. A range below 1 pins the offset to 0.
RecordListView RecordListView::Compute(int rows, int item_height, int list_height, int position, int range) {
  RecordListView v;
  int total = rows * item_height;
  v.offset = range < 1 ? 0 : static_cast<int>(static_cast<int64_t>(position) * (total - list_height) / range);
  v.first = std::max(v.offset / item_height, 0);
  v.last = std::max(std::min((list_height + v.offset) / item_height, rows - 1), 0);
  v.cache_height = std::max(list_height, (v.last - v.first + 1) * item_height);
  v.cache_offset = std::max(v.offset - v.first * item_height, 0);
  return v;
}

// Hover and selection start with the same manager colour; text is centred (alignment 1) and white.
CRecordList::CRecordList(MObject* parent, unsigned id, CRect rect, int visible)
    : MPanel(parent, id, rect, visible),
      hover_colour_(Manager::GetSelectColor()),
      select_colour_(Manager::GetSelectColor()) {
  h_align_ = 1;
  text_colour_ = 0xFFFFFFFF;
}

CRecordList::~CRecordList() = default;

void CRecordList::InitControl(PaintManager* manager) {
  MPanel::InitControl(manager);
  // The bar starts hidden; UpdateScrollBar shows it once the rows overflow the list.
  if (CScrollVertical* bar = GetVScrollBar()) bar->SetVisible(0, 0);
}

// ---------------------------------------------------------------------------
// Rows
// ---------------------------------------------------------------------------

int CRecordList::TotalHeight() const {
  // Virtual height in pixels: rows times item height, counted under the lock.
  std::lock_guard lock(mutex_);
  return static_cast<int>(rows_.size()) * item_height_;
}

// The cache leaves room for the scroll bar and is never narrower than 1 pixel.
int CRecordList::CacheWidth() const { return std::max(rect_.Width() - kScrollThickness, 1); }

// The bar's range is the virtual height in pixels, the same range that Compute maps positions
// from; it is visible only while the rows overflow the list's height.
void CRecordList::UpdateScrollBar() {
  CScrollVertical* bar = GetVScrollBar();
  if (bar == nullptr) return;
  int total = TotalHeight();
  bar->SetVisible(total > rect_.Height() ? 1 : 0);
  bar->SetScrollMaxRange(total);
}

// The row is built outside the lock and appended under it. The bar then jumps to its final
// position so the new row is in view, and the new row's index is returned.
int CRecordList::AddString(const std::u16string& text, int action, int key_code, int delay) {
  int position = 0;
  {
    auto item = std::make_unique<RecordItem>();
    item->text = text;
    item->action = action;
    item->key_code = key_code;
    item->delay = delay;
    std::lock_guard lock(mutex_);
    rows_.push_back(std::move(item));
    position = static_cast<int>(rows_.size()) - 1;
  }
  UpdateScrollBar();
  if (CScrollVertical* bar = GetVScrollBar()) bar->SetScrollFinalPos();
  UpdateControl(1);
  return position;
}

// Only the last row's delay changes; false with no rows.
bool CRecordList::UpdateDelayTime(int delay) {
  {
    std::lock_guard lock(mutex_);
    if (rows_.empty()) return false;
    rows_.back()->delay = delay;
  }
  UpdateControl(1);
  return true;
}

int CRecordList::GetItemCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(rows_.size());
}

// -1 clears the selection, and an index at or past the count returns 0 with nothing changed; a
// repaint happens only on a real change.
int CRecordList::SetCurSel(int row) {
  if (row < -1 || row >= GetItemCount()) return 0;
  if (row != selection_) {
    selection_ = row;
    UpdateControl(1);
  }
  return 1;
}

// An open editor is stored with force before indices move, so its value lands on the row it was
// opened for.
void CRecordList::CommitBeforeChange() {
  if (edited_ >= 0) HideEdit(true);
}

// Selection and hover are cleared because indices shift. The size is checked again under the lock
// in case another thread removed rows after the count was taken.
int CRecordList::DeleteItem(int row) {
  if (row < 0 || row >= GetItemCount()) return 0;
  CommitBeforeChange();
  selection_ = -1;
  hover_ = -1;
  {
    std::lock_guard lock(mutex_);
    if (row < static_cast<int>(rows_.size())) rows_.erase(rows_.begin() + row);
  }
  UpdateScrollBar();
  UpdateControl(1);
  return 1;
}

int CRecordList::DeleteAllItems() {
  CommitBeforeChange();
  {
    std::lock_guard lock(mutex_);
    rows_.clear();
  }
  selection_ = -1;
  hover_ = -1;
  // The view returns to its defaults until the next paint recomputes it from the empty list.
  view_ = RecordListView();
  UpdateScrollBar();
  UpdateControl(1);
  return 1;
}

// Equal or out-of-range indices are ignored, and no repaint is requested.
void CRecordList::SwapItem(int a, int b) {
  int count = GetItemCount();
  if (a == b || a < 0 || b < 0 || a >= count || b >= count) return;
  CommitBeforeChange();
  std::lock_guard lock(mutex_);
  if (a < static_cast<int>(rows_.size()) && b < static_cast<int>(rows_.size())) std::swap(rows_[a], rows_[b]);
}

// The pointers refer to rows the list owns, so they stay valid only until those rows are deleted;
// the lock is released on return, so callers read them without it.
std::vector<RecordItem*> CRecordList::GetRecordItems() const {
  std::lock_guard lock(mutex_);
  std::vector<RecordItem*> items;
  items.reserve(rows_.size());
  for (const auto& row : rows_) items.push_back(row.get());
  return items;
}

int CRecordList::SetImageList(MImageList* images) {
  images_ = images;
  return 1;
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

void CRecordList::DrawControl(cairo_t* dc, const CRect&) {
  int list_height = rect_.Height();
  if (rect_.Width() <= 0 || list_height <= 0) return;
  CScrollVertical* bar = GetVScrollBar();
  // The view is recomputed on every paint from the bar's position and range; without a bar both
  // are 0, which keeps the offset at 0.
  view_ = RecordListView::Compute(GetItemCount(), item_height_, list_height, bar ? bar->GetScrollCurrentPos() : 0,
                                  bar ? bar->GetScrollMaxRange() : 0);
  int width = CacheWidth();
  // The cache is rebuilt when GetUpdate() is false or its width or height no longer match;
  // otherwise the old cache is only blitted again at the new offset.
  if (!GetUpdate() || MemBitmap().Width() != width || MemBitmap().Height() != view_.cache_height) {
    cairo_t* cache = UpdateMemDC(width, view_.cache_height);
    MRender::FillSolidRect(cache, CRect(0, 0, width, view_.cache_height), kCacheFill);
    // The window under the list, placed where the cache is shown from.
    double dx = rect_.left, dy = rect_.top;
    // The list's corner is converted to device coordinates of the target surface so the copy reads
    // the window pixels under the list; flushing first makes pending drawing visible to that read.
    cairo_user_to_device(dc, &dx, &dy);
    cairo_surface_t* target = cairo_get_target(dc);
    cairo_surface_flush(target);
    CRect src(static_cast<int>(dx), static_cast<int>(dy), static_cast<int>(dx) + width,
              static_cast<int>(dy) + list_height);
    // The copied window band is placed at cache_offset, which is exactly the band that the final
    // blit shows.
    MRender::DrawVerticalTransition(cache, target, CRect(0, view_.cache_offset, width, view_.cache_offset + list_height),
                                    src, 0, 0);
    const Font* font = GetGDIFont();
    StringFormat format = StringFormat::SingleLine();
    format.align = h_align_ == 1 ? 1 : (h_align_ == 2 ? 2 : 0);
    std::lock_guard lock(mutex_);
    // Every rectangle is emptied first, so rows that scrolled out of view fail ScreenRect and
    // cannot be hit.
    for (const auto& row : rows_) row->rect.SetRectEmpty();
    // The first visible row sits at cache y 0; the size check skips rows removed after the count
    // was taken.
    for (int i = view_.first; i <= view_.last && i < static_cast<int>(rows_.size()); ++i) {
      RecordItem& item = *rows_[i];
      int top = (i - view_.first) * item_height_;
      item.rect = CRect(0, top, width, top + item_height_);
      // Selection wins over hover when both mark the same row.
      if (i == selection_) {
        MRender::DrawRectangle(cache, CRect(0, top, width - 1, top + item_height_), select_colour_);
      } else if (i == hover_) {
        MRender::DrawRectangle(cache, CRect(0, top, width - 1, top + item_height_), hover_colour_);
      }
      auto column = [&](int left, int column_width) { return CRect(left, top, left + column_width, top + item_height_); };
      if (!item.text.empty()) {
        MRender::DrawString(cache, item.text, *font, column(kTextLeft, kTextWidth), format, text_colour_, rendering_hint_);
      }
      MRender::DrawString(cache, ActionLabel(item.action), *font, column(kActionLeft, kActionWidth), format,
                          text_colour_, rendering_hint_);
      // The delay is printed as a decimal number.
      MRender::DrawString(cache, ToU16(item.delay), *font, column(kDelayLeft, kDelayWidth), format, text_colour_,
                          rendering_hint_);
    }
  }
  MemBitmap().Flush();
  // Blitting from cache_offset hides the scrolled-off part of the first row: in the example above,
  // row 7's top 10 pixels.
  MRender::BitBlt(dc, rect_.left, rect_.top, width, list_height, MemBitmap().Surface(), 0, view_.cache_offset,
                  RasterOp::kCopy);
}

// ---------------------------------------------------------------------------
// Hit testing
// ---------------------------------------------------------------------------

CRect CRecordList::ScreenRect(int row) const {
  // Screen rectangle from the last paint: the cache rectangle moved to the control's origin and up
  // by cache_offset, so in the example row 8, at cache y 20, appears 10 pixels below rect_.top.
  // Rows not drawn give an empty rectangle.
  std::lock_guard lock(mutex_);
  if (row < 0 || row >= static_cast<int>(rows_.size())) return {};
  CRect r = rows_[row]->rect;
  if (r.IsRectEmpty()) return {};
  r.OffsetRect(rect_.left, rect_.top - view_.cache_offset);
  return r;
}

// Only rows from the last paint are searched; with no painted range, nothing is hit.
int CRecordList::RowAt(CPoint point) const {
  if (view_.first < 0) return -1;
  for (int i = view_.first; i <= view_.last; ++i) {
    if (ScreenRect(i).PtInRect(point)) return i;
  }
  return -1;
}

// ---------------------------------------------------------------------------
// Mouse
// ---------------------------------------------------------------------------

int CRecordList::OnControlMouseMove(unsigned, CPoint point) {
  if (GetItemCount() == 0 || !enabled_ || view_.first < 0) return 0;
  int hover = -1;
  if (rect_.PtInRect(point)) {
    // While the pointer stays on the same row, the scan is skipped and 1 is returned.
    if (hover_ >= 0 && ScreenRect(hover_).PtInRect(point)) return 1;
    hover = RowAt(point);
  }
  if (hover != hover_) {
    hover_ = hover;
    UpdateControl(1);
  }
  return 0;
}

// A press selects the row hovered at the last move, so -1 clears the selection. A press in the
// delay column opens the editor; elsewhere HideEdit(false) closes it unless it is already editing
// that row. The press code carries the row, with -1 as its unsigned value.
int CRecordList::OnControlLButtonDown(unsigned, CPoint point) {
  if (!enabled_ || !rect_.PtInRect(point)) return 0;
  int before = selection_;
  selection_ = hover_;
  if (selection_ >= 0) {
    CRect row = ScreenRect(selection_);
    // The delay column of the pressed row, in window coordinates.
    CRect delay(rect_.left + kDelayLeft, row.top, rect_.left + kDelayLeft + kDelayWidth, row.bottom);
    if (delay.PtInRect(point)) {
      ShowEdit();
    } else {
      HideEdit(false);
    }
  }
  SendMessageW(kNotifyPress, static_cast<unsigned>(selection_), 0);
  if (selection_ != before) UpdateControl(1);
  return 1;
}

// The selection takes the hover row even for a release outside the list, but the code is sent only
// for a release inside, over a row.
int CRecordList::OnControlRButtonUp(unsigned, CPoint point) {
  if (!enabled_) return 0;
  int before = selection_;
  selection_ = hover_;
  if (rect_.PtInRect(point) && hover_ >= 0) SendMessageW(kNotifyRightClick, static_cast<unsigned>(selection_), 0);
  if (selection_ != before) UpdateControl(1);
  return 1;
}

// The wheel acts only while rows overflow. Without a bar the event is still consumed, and a scroll
// that moved forces the editor closed because its row moved.
int CRecordList::OnControlScroll(int, unsigned flags, CPoint) {
  if (TotalHeight() <= rect_.Height()) return 0;
  CScrollVertical* bar = GetVScrollBar();
  if (bar == nullptr) return 1;
  // Flags 1: a turn towards the user, which moves the content up.
  if (bar->ScrollRow(flags == 1 ? kWheelRows : -kWheelRows)) {
    HideEdit(true);
    UpdateControl(1);
  }
  return 1;
}

int CRecordList::OnBaseMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) {
  // A dragged bar moves the rows away from the editor.
  if (IsScrollBarId(id) && code == kNotifyScroll) HideEdit(true);
  return MPanel::OnBaseMessage(id, code, wParam, lParam);
}

// Losing the focus commits the editor; gaining it changes nothing here.
int CRecordList::SetControlFocus(int focus) {
  if (!focus) {
    HideEdit(true);
    UpdateControl(1);
  }
  return MPanel::SetControlFocus(focus);
}

// ---------------------------------------------------------------------------
// Delay editor
// ---------------------------------------------------------------------------

HWND CRecordList::GetEditWindow() const { return editor_ ? editor_->GetSafeHwnd() : nullptr; }

void CRecordList::ShowEdit() {
  // The editor opens on the hovered row, which needs editing allowed, an enabled list, a
  // selection, a hover row and a manager.
  if (!edit_allowed_ || !enabled_ || selection_ < 0 || hover_ < 0 || manager_ == nullptr) return;
  // Another row's edit is finished before this one starts, so it is not lost.
  if (edited_ >= 0 && edited_ != hover_) HideEdit(true);
  RecordItem* item = nullptr;
  {
    std::lock_guard lock(mutex_);
    // A hover index past the last row, for example after rows were removed, opens nothing.
    if (hover_ >= static_cast<int>(rows_.size())) return;
    item = rows_[hover_].get();
  }
  HWND host = manager_->GetPaintWnd();
  if (host == nullptr) return;
  bool layered = manager_->IsLayered();
  // The editor is made again when there is none, its window is gone, or its popup kind no longer
  // matches the host's layered state.
  if (!editor_ || !Velum::IsWindow(editor_->GetSafeHwnd()) || editor_->IsPopup() != layered) {
    auto editor = std::make_unique<CRecordListEdit>();
    // If creation fails, no edit opens and any previous editor is kept.
    if (!editor->CreateEditor(host, layered, GetTextFont(), font_size_, ToColorRef(text_colour_))) return;
    editor->SetOnEnter([this] {
      // Enter ends the edit the way leaving the list does.
      if (manager_ != nullptr && manager_->GetFocusControl() == this) {
        manager_->SetFocusControl(nullptr);
      } else {
        HideEdit(true);
      }
    });
    editor_ = std::move(editor);
  }
  // The selection follows the edited row.
  edited_ = hover_;
  selection_ = edited_;
  CRect row = ScreenRect(edited_);
  // The box is centred on the row and nudged up: item height 20 and font 12 give top row.top + 4 -
  // 3 = row.top + 1 and a height of 15.
  int top = row.top + (item_height_ - font_size_) / 2 - 3;
  CRect box(rect_.left + kDelayLeft, top, rect_.left + kDelayLeft + kDelayWidth, top + font_size_ + 3);
  editor_->Open(box, ToU16(item->delay));
  focused_ = 1;
}

void CRecordList::HideEdit(bool force) {
  // Without force, nothing happens while the edited row is still the selected one, including when
  // both are -1.
  if (!force && edited_ == selection_) return;
  focused_ = 0;
  if (editor_ && edited_ >= 0) {
    std::u16string text = editor_->GetText();
    // An empty editor counts as 10, so clearing the text stores 10; "250" stores 250.
    int value = static_cast<int>(ParseDecimal(text.empty() ? u"10" : text));
    RecordItem* item = nullptr;
    {
      std::lock_guard lock(mutex_);
      // If the row has gone, the editor still closes and the value is dropped.
      if (edited_ < static_cast<int>(rows_.size())) item = rows_[edited_].get();
    }
    int row = edited_;
    editor_->Close();
    edited_ = -1;
    // The row is changed, announced with its index in lParam, and repainted only when the value
    // differs.
    if (item != nullptr && value != item->delay) {
      item->delay = value;
      SendMessageW(kNotifyEditClosed, 0, row);
      UpdateControl(1);
    }
    return;
  }
  // With no edit open, any editor window is just closed.
  if (editor_) editor_->Close();
  edited_ = -1;
}

}  // namespace Velum

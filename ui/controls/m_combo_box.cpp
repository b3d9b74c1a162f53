/*
 * Implements the combo box described in its header. The items are owned ComboItem objects in
 * items_, and every item call locks the recursive mutex_. A release inside after a press inside
 * calls OpenDropDown. That maps the box to screen coordinates, places a CComboBoxWnd with
 * DropDownRect, copies the items into its list, and sets open_ so frame 2 shows. The drop-down
 * reports a pick as kNotifyClick with kPickedLParam, and its end as kNotifyDropDownClosed;
 * OnMessage handles both. DrawControl draws the four frames side by side in a cache and copies out
 * the one for the current state.
 */
#include "ui/controls/m_combo_box.h"

#include "ui/controls/backdrop.h"
#include "ui/controls/c_combo_box_wnd.h"
#include "ui/host/window_system.h"
#include "ui/m_render.h"
#include "ui/notify_codes.h"
#include "ui/paint_manager.h"

namespace Velum {

MComboBox::MComboBox(MObject* parent, unsigned id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, {}, visible, enabled, 1) {
  // The picture is handled as a strip of kFrames frames.
  image_count_ = kFrames;
  // The text rectangle starts from the initial size. DrawControl recomputes it while
  // text_rect_set_ is false, so the default follows resizes.
  text_rect_ = DefaultTextRect();
  if (!enabled_) state_ = 3;
}

MComboBox::~MComboBox() {
  if (drop_down_ != nullptr) {
    CComboBoxWnd* wnd = drop_down_;
    // The pointer is copied and cleared before the window is detached and destroyed, because the
    // window deletes itself with its native window.
    drop_down_ = nullptr;
    wnd->Detach();
    // The window deletes itself with its native window.
    if (HWND hwnd = wnd->GetSafeHwnd()) Velum::DestroyWindow(hwnd);
  }
}

// ---------------------------------------------------------------------------
// Items
// ---------------------------------------------------------------------------

int MComboBox::InsertItem(int index, const std::u16string& text, long data, const std::u16string& image,
                          uint32_t colour) {
  int at = 0;
  {
    std::lock_guard lock(mutex_);
    int count = static_cast<int>(items_.size());
    // Valid indexes run from -1 to count - 1, so inserting after the last item needs -1. With 3
    // items, index 3 returns -1 and index 2 inserts before the last item.
    if (index < -1 || index > count - 1) return -1;
    auto item = std::make_unique<ComboItem>();
    item->text = text;
    item->data = data;
    item->image = image;
    item->colour = colour;
    at = index == -1 ? count : index;
    items_.insert(items_.begin() + at, std::move(item));
    // The current item stays the current one.
    if (index != -1 && current_ >= index) ++current_;
  }
  return at;
}

int MComboBox::SetItemData(int index, long data) {
  std::lock_guard lock(mutex_);
  if (!ValidIndex(index)) return 0;
  items_[index]->data = data;
  return 1;
}

long MComboBox::GetItemData(int index) const {
  std::lock_guard lock(mutex_);
  return ValidIndex(index) ? items_[index]->data : 0;
}

int MComboBox::SetItemText(int index, const std::u16string& text) {
  {
    std::lock_guard lock(mutex_);
    if (!ValidIndex(index)) return 0;
    items_[index]->text = text;
  }
  // Only a change to the current item's text refreshes the shown title.
  if (index == current_) ShowCurrent();
  return 1;
}

std::u16string MComboBox::GetItemText(int index) const {
  std::lock_guard lock(mutex_);
  return ValidIndex(index) ? items_[index]->text : std::u16string();
}

int MComboBox::GetItemCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(items_.size());
}

void MComboBox::ShowCurrent() {
  // The title becomes the current item's text, which is empty when current_ is -1 or out of range.
  // Then the font is cleared and the frames are redrawn with refresh 1.
  title_ = GetItemText(current_);
  ClearGDIFont();
  UpdateControl(1);
}

int MComboBox::SetCurSel(int index) {
  // -1 is accepted and clears the selection, showing an empty title. It sends nothing to the
  // owner.
  if (index < -1 || index > GetItemCount() - 1) return 0;
  current_ = index;
  ShowCurrent();
  return 1;
}

int MComboBox::DeleteItem(int index) {
  {
    std::lock_guard lock(mutex_);
    if (!ValidIndex(index)) return 0;
    items_.erase(items_.begin() + index);
  }
  // Deleting the current item clears the selection. Deleting an earlier one shifts it down:
  // current_ 3 and a delete at 1 give 2. A later one leaves it alone.
  if (current_ == index) {
    current_ = -1;
    ShowCurrent();
  } else if (current_ > index) {
    --current_;
  }
  return 1;
}

void MComboBox::DelAllItems() {
  {
    std::lock_guard lock(mutex_);
    items_.clear();
  }
  current_ = -1;
  ShowCurrent();
}

// With no current item, GetItemData(-1) gives 0.
long MComboBox::GetCurData() const { return GetItemData(current_); }

int MComboBox::FindData(long data) const {
  std::lock_guard lock(mutex_);
  // The search is linear and the first match wins, so duplicate data always selects the lowest
  // index.
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i]->data == data) return static_cast<int>(i);
  }
  return -1;
}

int MComboBox::SelectData(long data) {
  int index = FindData(data);
  if (index < 0) return 0;
  // Selecting by data sends no code to the owner, just as SetCurSel does not.
  SetCurSel(index);
  return 1;
}

// ---------------------------------------------------------------------------
// Looks
// ---------------------------------------------------------------------------

void MComboBox::SetBackImage(const std::u16string& file) {
  back_file_ = file;
  // A file and a resource exclude each other: setting one clears the other. back_type_ is kept for
  // the file case.
  back_id_ = 0;
}

void MComboBox::SetBackImage(unsigned resource_id, const std::u16string& type) {
  back_file_.clear();
  back_id_ = resource_id;
  back_type_ = type;
}

void MComboBox::SetScrollResID(unsigned vertical, unsigned horizontal) {
  scroll_v_ = vertical;
  scroll_h_ = horizontal;
}

void MComboBox::SetShowModeMID(int left, int top, int right, int bottom) {
  mode_left_ = left;
  mode_top_ = top;
  mode_right_ = right;
  mode_bottom_ = bottom;
}

// Example: a 200x30 control gives (6, 6, 170, 24).
CRect MComboBox::DefaultTextRect() const { return CRect(6, 6, rect_.Width() - 30, rect_.Height() - 6); }

void MComboBox::SetTextRect(CRect rect) {
  text_rect_ = rect;
  // Once set, the text rectangle no longer follows resizes until ResetTextRect is called.
  text_rect_set_ = true;
  UpdateControl(1);
}

void MComboBox::ResetTextRect() {
  text_rect_set_ = false;
  text_rect_ = DefaultTextRect();
  UpdateControl(1);
}

// ---------------------------------------------------------------------------
// Mouse and state
// ---------------------------------------------------------------------------

void MComboBox::SetState(int state) {
  if (state == state_) return;
  state_ = state;
  // Refresh 0 only selects another cached frame. Unlike the button, no hook or code follows.
  UpdateControl(0);
}

void MComboBox::SetControlEnabled(int enabled) {
  MControlFont::SetControlEnabled(enabled);
  // A press held while disabling cannot open the drop-down on a later release.
  press_inside_ = false;
  state_ = enabled_ ? 0 : 3;
}

int MComboBox::OnControlMouseMove(unsigned, CPoint point) {
  // A held press keeps frame 2 while dragging. Every enabled move returns 1, even one outside.
  if (!enabled_ || state_ == 2) return 0;
  SetState(rect_.PtInRect(point) ? 1 : 0);
  return 1;
}

int MComboBox::OnControlLButtonDown(unsigned, CPoint point) {
  if (!enabled_ || !rect_.PtInRect(point)) return 0;
  press_inside_ = true;
  SetState(2);
  return 1;
}

int MComboBox::OnControlLButtonUp(unsigned, CPoint point) {
  if (!enabled_) return 0;
  bool pressed = press_inside_;
  press_inside_ = false;
  // A release outside clears the press and returns to normal without opening.
  if (!rect_.PtInRect(point)) {
    SetState(0);
    return 1;
  }
  SetState(1);
  // Only a press that began inside opens the drop-down, so pressing elsewhere and releasing here
  // just hovers.
  if (pressed) OpenDropDown();
  return 1;
}

// ---------------------------------------------------------------------------
// Drop-down
// ---------------------------------------------------------------------------

CRect MComboBox::DropDownRect(CRect box, int count, CRect work) {
  // Example: 8 items show 5 rows, so height is 5 * 30 + 12 = 162. For a box (100, 200, 300, 230)
  // with a work bottom of 1040, the result is below: (104, 232, 294, 394). For a box (100, 870,
  // 300, 900), below would end at 1064, so it goes above as (100, 708, 300, 870). No items give a
  // height of 12, and the top of the work area is not checked.
  int shown = count > kMaxShown ? kMaxShown : count;
  int height = shown * kRowHeight + kDropExtra;
  CRect below(box.left + 4, box.bottom + 2, box.right - 6, box.bottom + 2 + height);
  if (below.bottom <= work.bottom) return below;
  return CRect(box.left, box.top - height, box.right, box.top);
}

void MComboBox::CloseDropDown() {
  if (drop_down_ == nullptr) return;
  CComboBoxWnd* wnd = drop_down_;
  // Its destruction reports code 22, which forgets it.
  if (HWND hwnd = wnd->GetSafeHwnd()) Velum::DestroyWindow(hwnd);
  // Clearing here as well means the box forgets the window even when the destruction notice has
  // not arrived yet. open_ false lets the frame fall back to state_.
  drop_down_ = nullptr;
  open_ = false;
}

bool MComboBox::OpenDropDown() {
  // Any earlier drop-down is closed first, so at most one exists.
  CloseDropDown();
  if (manager_ == nullptr || manager_->GetPaintWnd() == nullptr) return false;
  HWND host = manager_->GetPaintWnd();
  POINT top_left{rect_.left, rect_.top};
  POINT bottom_right{rect_.right, rect_.bottom};
  Velum::ClientToScreen(host, &top_left);
  Velum::ClientToScreen(host, &bottom_right);
  MONITORINFO info;
  // The work area starts unbounded, so if the monitor cannot be queried the drop-down always opens
  // below.
  CRect work(0, 0, 0x7FFFFFFF, 0x7FFFFFFF);
  if (Velum::GetMonitorInfo(Velum::MonitorFromWindow(host, MONITOR_DEFAULTTONEAREST), &info)) {
    work = CRect(info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom);
  }
  CRect box(top_left.x, top_left.y, bottom_right.x, bottom_right.y);
  CRect screen = DropDownRect(box, GetItemCount(), work);

  CComboBoxWnd::Look look;
  look.back_file = back_file_;
  look.back_id = back_id_;
  look.back_type = back_type_;
  look.scroll_v = scroll_v_;
  look.scroll_h = scroll_h_;
  auto* wnd = new CComboBoxWnd(this);
  if (!wnd->Open(host, screen, look)) {
    // A window that failed to open is deleted here, since it has no native window to delete itself
    // with.
    delete wnd;
    return false;
  }
  drop_down_ = wnd;
  if (CComboBoxList* list = wnd->GetList()) {
    {
      // The items are copied under the lock so that another thread cannot change the vector during
      // the loop.
      std::lock_guard lock(mutex_);
      for (const auto& item : items_) list->AddItem(item->text, item->data, item->image, item->colour);
    }
    list->SetCurSel(current_);
    list->SetTextColor(text_colour_);
    list->UpdateControl(1);
  }
  wnd->ShowWindow(SW_SHOW);
  // UpdateControl(0) then shows frame 2 without redrawing the cache.
  open_ = drop_down_ != nullptr;
  UpdateControl(0);
  return open_;
}

int MComboBox::OnMessage(unsigned, unsigned code, unsigned wParam, intptr_t lParam) {
  // The picked index comes in wParam. It is selected and forwarded to the owner as kNotifyClick
  // (index, 0). drop_down_ is left for the closed notice to clear.
  if (code == kNotifyClick && lParam == CComboBoxList::kPickedLParam) {
    SetCurSel(static_cast<int>(wParam));
    open_ = false;
    UpdateControl(0);
    SendMessageW(kNotifyClick, wParam, 0);
    return 1;
  }
  if (code == kNotifyDropDownClosed) {
    // The window is already going, so it is forgotten without being destroyed. A repaint happens
    // only if it still showed as open.
    drop_down_ = nullptr;
    if (open_) {
      open_ = false;
      UpdateControl(0);
    }
    return 1;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

void MComboBox::DrawFrame(cairo_t* dc, cairo_t* cache, int frame) {
  int width = rect_.Width();
  int height = rect_.Height();
  // Each frame has its own slot in the strip. With a width of 200, frame 2 occupies x 400 to 600.
  int x = frame * width;
  CopyBackdrop(dc, rect_, cache, x, 0);
  if (image_ != nullptr && image_->image) {
    int frame_width = GetFrameWidth();
    // The picture is stretched nine-part with margins of 10 on the left, top and bottom and 36 on
    // the right.
    MRender::DrawImageFrameMID(cache, image_->image.get(), CRect(x, 0, x + width, height), frame * frame_width, 0,
                               frame_width, image_height_, kMarginSide, kMarginSide, kMarginRight, kMarginSide);
  }
  if (title_.empty()) return;
  StringFormat format{0, 1, true, true, false};
  CRect box(x + text_rect_.left, 0, x + text_rect_.right, height);
  cairo_save(cache);
  // The clip keeps long text inside its own frame slot, so it cannot spill into the next frame.
  cairo_rectangle(cache, x, 0, width, height);
  cairo_clip(cache);
  MRender::DrawString(cache, title_, *GetGDIFont(), box, format, frame == 3 ? kDisabledTextColour : text_colour_,
                      rendering_hint_);
  cairo_restore(cache);
}

void MComboBox::DrawControl(cairo_t* dc, const CRect&) {
  int width = rect_.Width();
  int height = rect_.Height();
  if (width <= 0 || height <= 0) return;
  if (!text_rect_set_) text_rect_ = DefaultTextRect();
  if (!GetUpdate()) {
    // The four-frame strip is redrawn only when GetUpdate() reports no valid cache. Otherwise the
    // cached frames are reused.
    cairo_t* cache = UpdateMemDC(width * kFrames, height);
    MemBitmap().Clear(0);
    for (int frame = 0; frame < kFrames; ++frame) DrawFrame(dc, cache, frame);
  }
  // An open drop-down forces the pressed frame whatever state_ is.
  int frame = open_ ? 2 : state_;
  MemBitmap().Flush();
  MRender::BitBlt(dc, rect_.left, rect_.top, width, height, MemBitmap().Surface(), frame * width, 0, RasterOp::kCopy);
}

}  // namespace Velum

/*
 * Keeps a list of rows (text, icon frame, data) under mutex_ and paints the visible ones into a
 * cached bitmap. Three row marks (hover_, selected_, editing_) track the rows, and a vertical
 * scroll bar's position maps to a pixel offset. The mouse handlers move the marks and send press,
 * click and right-click codes with the row. ShowEdit opens an in-place CEditWindow over the
 * selected row, made on first use; HideEdit closes it, stores its text in the row and reports a
 * change. The list owns the editor's callbacks, so the editor's focus loss and Enter come back
 * here to close it.
 */
#include "ui/controls/c_list_box_base.h"

#include <algorithm>
#include <cmath>

#include "ui/controls/backdrop.h"
#include "ui/controls/c_scroll_vertical.h"
#include "ui/host/window_system.h"
#include "ui/m_render.h"
#include "ui/manager.h"
#include "ui/notify_codes.h"
#include "ui/paint_manager.h"

namespace Velum {

namespace {

// Reorders a 0xAARRGGBB colour into a COLORREF and drops the alpha: 0xFF102030 gives 0x00302010.
COLORREF ToColorref(uint32_t argb) { return ((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16); }

}  // namespace

CListBoxBase::CListBoxBase(MObject* parent, unsigned id, CRect rect, int visible, int row_height,
                           COLORREF editor_back)
    : MPanel(parent, id, rect, visible),
      row_height_(row_height),
      hover_fill_(Manager::GetSelectColor()),
      select_fill_(Manager::GetSelectColor()),
      editor_back_(editor_back) {}

CListBoxBase::~CListBoxBase() {
  // The editor window goes with the list; it must not call back meanwhile.
  DropEditor();
}

void CListBoxBase::DropEditor() {
  if (!editor_) return;
  // editor_ is emptied before the window goes, so callbacks raised while it is destroyed find no
  // editor. editing_ is cleared for the same reason.
  std::unique_ptr<CEditWindow> editor = std::move(editor_);
  editing_ = -1;
  editor.reset();
}

// ---------------------------------------------------------------------------
// Rows
// ---------------------------------------------------------------------------

int CListBoxBase::InsertString(int index, const std::u16string& text, int image, long data) {
  int last = 0;
  {
    std::lock_guard lock(mutex_);
    int count = static_cast<int>(rows_.size());
    // Only -1 (append) or an existing index is accepted: with 3 rows, 3 is refused. Into an empty
    // list only -1 works.
    if (index < -1 || index > count - 1) return -1;
    auto row = std::make_unique<ListRow>();
    row->text = text;
    row->image = image;
    row->data = data;
    if (index == -1) {
      rows_.push_back(std::move(row));
    } else {
      rows_.insert(rows_.begin() + index, std::move(row));
      // The rows at and after the insertion move down one: so do the marks.
      for (std::atomic<int>* mark : {&hover_, &selected_, &editing_}) {
        // Marks at -1 stay -1, because index is at least 0 here. With 3 rows, inserting at 1 moves
        // a selection on row 2 to row 3 and leaves row 0 where it is.
        if (mark->load() >= index) ++*mark;
      }
    }
    // The answer is the index of the last row, not of the inserted one: inserting at 1 into 3 rows
    // answers 3.
    last = static_cast<int>(rows_.size()) - 1;
  }
  // After any insertion the bar is asked for its final position.
  UpdateScrollBar(true);
  UpdateControl(1);
  return last;
}

int CListBoxBase::DeleteItem(int index) {
  {
    std::lock_guard lock(mutex_);
    if (!ValidIndex(index)) return 0;
    rows_.erase(rows_.begin() + index);
  }
  // An open editor's row may have gone or moved: it closes without storing.
  if (editing_ >= 0 && editor_) editor_->HideEditor();
  // All marks are dropped rather than shifted, so none can point past the shrunk list.
  editing_ = -1;
  hover_ = -1;
  selected_ = -1;
  UpdateScrollBar(false);
  UpdateControl(1);
  return 1;
}

int CListBoxBase::DeleteAllItems() {
  {
    std::lock_guard lock(mutex_);
    rows_.clear();
  }
  if (editing_ >= 0 && editor_) editor_->HideEditor();
  editing_ = -1;
  hover_ = -1;
  selected_ = -1;
  // The visible range is worked out again on the next redraw.
  first_visible_ = -1;
  last_visible_ = -1;
  UpdateScrollBar(false);
  UpdateControl(1);
  return 1;
}

int CListBoxBase::GetItemCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(rows_.size());
}

int CListBoxBase::SetItemData(int index, long data) {
  std::lock_guard lock(mutex_);
  if (!ValidIndex(index)) return 0;
  rows_[index]->data = data;
  return 1;
}

long CListBoxBase::GetItemData(int index) const {
  std::lock_guard lock(mutex_);
  return ValidIndex(index) ? rows_[index]->data : 0;
}

int CListBoxBase::ModifyItemString(int index, const std::u16string& text) {
  std::lock_guard lock(mutex_);
  if (!ValidIndex(index)) return 0;
  rows_[index]->text = text;
  return 1;
}

std::u16string CListBoxBase::GetItemText(int index) const {
  std::lock_guard lock(mutex_);
  return ValidIndex(index) ? rows_[index]->text : std::u16string();
}

int CListBoxBase::FindString(const std::u16string& text) const {
  std::lock_guard lock(mutex_);
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i]->text == text) return static_cast<int>(i);
  }
  return -1;
}

int CListBoxBase::FindItemData(long data) const {
  std::lock_guard lock(mutex_);
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i]->data == data) return static_cast<int>(i);
  }
  return -1;
}

int CListBoxBase::SetCurSel(int index) {
  {
    std::lock_guard lock(mutex_);
    // -1 clears the selection. Any other index out of range answers 0 and changes nothing.
    if (index < -1 || index > static_cast<int>(rows_.size()) - 1) return 0;
  }
  // Selecting the current row again does not repaint.
  if (index != selected_) {
    selected_ = index;
    UpdateControl(1);
  }
  return 1;
}

int CListBoxBase::GetCurSel() const { return selected_; }

int CListBoxBase::SetCurData(long data) {
  int index = FindItemData(data);
  // Answers the row found, or -1 with the selection untouched.
  if (index >= 0) SetCurSel(index);
  return index;
}

long CListBoxBase::GetCurData() const {
  std::lock_guard lock(mutex_);
  // A selection of -1 answers 0.
  return ValidIndex(selected_) ? rows_[selected_]->data : 0;
}

void CListBoxBase::SwapItem(int a, int b) {
  std::lock_guard lock(mutex_);
  // Only the row contents swap. The marks keep their indexes, and nothing repaints here.
  if (!ValidIndex(a) || !ValidIndex(b) || a == b) return;
  std::swap(rows_[a], rows_[b]);
}

// ---------------------------------------------------------------------------
// Scrolling and geometry
// ---------------------------------------------------------------------------

bool CListBoxBase::RowsFit() const { return GetItemCount() * row_height_ <= rect_.Height(); }

void CListBoxBase::UpdateScrollBar(bool to_end) {
  if (!IsUiThread()) {
    // The bar belongs to the window's thread: the next paint brings it up to date.
    bar_stale_.store(true);
    if (to_end) bar_to_end_.store(true);
    return;
  }
  bar_stale_.store(false);
  // A to-end request saved off the UI thread is honoured by the first call that runs on it.
  to_end = bar_to_end_.exchange(false) || to_end;
  CScrollVertical* bar = GetVScrollBar();
  if (bar == nullptr) return;
  int virtual_height = GetItemCount() * row_height_;
  // The bar's range is the total height of the rows and its page is the list's height. It shows
  // only when the rows overflow: 20 rows of 20 pixels in a 100-pixel list give a range of 400 and
  // a visible bar.
  bar->SetScrollInfo(virtual_height, bar->GetScrollCurrentPos(), rect_.Height(), bar->GetLineStep());
  bar->SetVisible(virtual_height > rect_.Height() ? 1 : 0);
  if (to_end) bar->SetScrollFinalPos();
}

int CListBoxBase::GetScrollOffset() const {
  CScrollVertical* bar = GetVScrollBar();
  if (bar == nullptr || !bar->IsVisible()) return 0;
  int range = bar->GetScrollMaxRange();
  int room = GetItemCount() * row_height_ - rect_.Height();
  if (range <= 0 || room <= 0) return 0;
  // Scales the bar position onto the overflow in pixels, with the product taken in 64 bits. For
  // example, 20 rows of 20 in 100 pixels give 300 of room; with a range of 150 at position 75, the
  // offset is 150.
  return static_cast<int>(static_cast<int64_t>(room) * bar->GetScrollCurrentPos() / range);
}

int CListBoxBase::RowWidth() const {
  CScrollVertical* bar = GetVScrollBar();
  bool shown = bar != nullptr && bar->IsVisible() && !RowsFit();
  // The bar's column is taken out of the rows only while the bar is visible and the rows overflow.
  return rect_.Width() - (shown ? kScrollThickness : 0);
}

int CListBoxBase::RowAt(CPoint point) const {
  // Points in the bar's column or below the last row answer -1.
  if (!rect_.PtInRect(point) || point.x - rect_.left >= RowWidth() || row_height_ <= 0) return -1;
  // With the list at top 0, an offset of 150 and 20-pixel rows, y = 35 hits row (35 + 150) / 20 =
  // 9.
  int row = (point.y - rect_.top + GetScrollOffset()) / row_height_;
  return row < GetItemCount() ? row : -1;
}

void CListBoxBase::SetItemHeight(int height) {
  // Zero, negative and unchanged heights are ignored.
  if (height <= 0 || height == row_height_) return;
  row_height_ = height;
  UpdateScrollBar(false);
  UpdateControl(1);
}

int CListBoxBase::SetImage(const std::u16string& file, int frames) {
  icon_ = LoadSkinImage(file);
  // At least one frame, so the frame width in DrawRow never divides by zero.
  icon_frames_ = std::max(frames, 1);
  UpdateControl(1);
  return icon_ ? 1 : 0;
}

void CListBoxBase::SetControlRect(CRect rect) {
  MPanel::SetControlRect(rect);
  UpdateScrollBar(false);
  // An open editor follows its row to the new place.
  if (editing_ >= 0 && editor_) editor_->MoveEditor(GetEditRect(editing_));
}

void CListBoxBase::SetControlEnabled(int enabled) {
  MPanel::SetControlEnabled(enabled);
  if (!enabled_) {
    hover_ = -1;
    // Disabling closes the editor and keeps its text.
    HideEdit(1);
  }
}

// ---------------------------------------------------------------------------
// Mouse
// ---------------------------------------------------------------------------

int CListBoxBase::OnControlMouseMove(unsigned, CPoint point) {
  if (!enabled_ || GetItemCount() == 0) return 0;
  int row = RowAt(point);
  // Repaints only when the hovered row changes. A point off the rows makes it -1.
  if (row != hover_) {
    hover_ = row;
    UpdateControl(1);
  }
  return rect_.PtInRect(point) ? 1 : 0;
}

int CListBoxBase::OnControlLButtonDown(unsigned, CPoint point) {
  if (!enabled_ || GetItemCount() == 0 || !rect_.PtInRect(point)) return 0;
  // A press inside the list but off the rows clears the hover and changes nothing else.
  hover_ = RowAt(point);
  if (hover_ >= 0) {
    selected_ = hover_.load();
    SendMessageW(kNotifyPress, static_cast<unsigned>(selected_), 0);
    // The press is reported before HideEdit(0) runs. That call closes the editor, storing its
    // text, only when the pressed row differs from the edited one.
    HideEdit(0);
  }
  UpdateControl(1);
  return 1;
}

int CListBoxBase::OnControlLButtonUp(unsigned, CPoint point) {
  if (!enabled_ || GetItemCount() == 0 || !rect_.PtInRect(point)) return 0;
  // hover_ follows the pointer, so a click is reported only when the release lands on the row that
  // hover_ names.
  if (hover_ >= 0 && hover_ == RowAt(point)) {
    if (selected_ != hover_) {
      selected_ = hover_.load();
      UpdateControl(1);
    }
    SendMessageW(kNotifyClick, static_cast<unsigned>(selected_), 0);
  }
  return 1;
}

int CListBoxBase::OnControlRButtonUp(unsigned, CPoint point) {
  if (!enabled_ || GetItemCount() == 0) return 0;
  bool changed = selected_ != hover_;
  // The hovered row becomes the selection, even -1, which drops it. The code goes out only for a
  // release inside the list.
  selected_ = hover_.load();
  bool inside = rect_.PtInRect(point);
  if (inside) SendMessageW(kNotifyRightClick, static_cast<unsigned>(selected_), 0);
  if (changed) UpdateControl(1);
  return inside ? 1 : 0;
}

int CListBoxBase::OnControlScroll(int, unsigned flags, CPoint) {
  // There is nothing to scroll while all rows fit.
  if (!enabled_ || GetItemCount() == 0 || RowsFit()) return 0;
  CScrollVertical* bar = GetVScrollBar();
  if (bar == nullptr) return 0;
  // flags 1: a turn towards the user, which scrolls down.
  if (bar->ScrollRow(flags == 1 ? kWheelSteps : -kWheelSteps)) {
    // The editor would stay behind at the row's old place.
    HideEdit(1);
    UpdateControl(1);
  }
  return 1;
}

int CListBoxBase::OnMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) {
  // Any scroll-bar move closes the editor and stores its text.
  if (IsScrollBarId(id) && code == kNotifyScroll) HideEdit(1);
  return MPanel::OnMessage(id, code, wParam, lParam);
}

std::unique_ptr<Bitmap> CListBoxBase::GetControlDropBitmap() {
  if (hover_ < 0) return nullptr;
  // Dragging a row also selects it.
  selected_ = hover_.load();
  std::u16string text = GetItemText(hover_);
  Font larger(Manager::GetFontName(), font_size_ + 2, font_style_);
  SizeF size = MRender::GetTextBounds(larger, StringFormat::SingleLine(), text);
  // The width covers the indent, the text in a font two pixels larger and kDragExtra, capped by
  // kDragMaxWidth and by the row width.
  int width = std::min(indent_ + static_cast<int>(std::ceil(size.width)) + kDragExtra, kDragMaxWidth);
  width = std::min(width, RowWidth());
  auto picture = std::make_unique<Bitmap>(width, row_height_);
  if (!picture->IsValid()) return nullptr;
  // The row as the list shows it, from the last paint.
  int top = (hover_ * row_height_) - offset_;
  if (MemBitmap().IsValid() && top >= 0 && top + row_height_ <= MemBitmap().Height()) {
    MemBitmap().Flush();
    MRender::BitBlt(picture->Context(), 0, 0, width, row_height_, MemBitmap().Surface(), 0, top, RasterOp::kCopy);
  } else {
    MRender::DrawColor(picture->Context(), CRect(0, 0, width, row_height_), select_fill_);
    StringFormat format{0, 1, true, true, false};
    MRender::DrawString(picture->Context(), text, *GetGDIFont(), CRect(indent_, 0, width, row_height_), format,
                        text_colour_, rendering_hint_);
  }
  return picture;
}

// ---------------------------------------------------------------------------
// Focus and in-place editing
// ---------------------------------------------------------------------------

// Whether the message being handled is a button press on this list. The
// window takes the focus from a control before it hands it a press, so a
// press on another row would otherwise close the editor before the list
// could report the row it was pressed on.
bool CListBoxBase::PressLandsHere() const {
  if (manager_ == nullptr || manager_->GetPaintWnd() == nullptr) return false;
  // The high bit of a key state means that button is down now.
  bool button = (Velum::GetKeyState(VK_LBUTTON) & 0x8000) || (Velum::GetKeyState(VK_RBUTTON) & 0x8000);
  if (!button) return false;
  DWORD pos = Velum::GetMessagePos();
  // The message position is in screen coordinates. It is taken to the host's client coordinates,
  // where rect_ lives.
  POINT p{GET_X_LPARAM(static_cast<LPARAM>(pos)), GET_Y_LPARAM(static_cast<LPARAM>(pos))};
  Velum::ScreenToClient(manager_->GetPaintWnd(), &p);
  return visible_ && rect_.PtInRect(CPoint(p.x, p.y));
}

int CListBoxBase::SetControlFocus(int focus) {
  // Gaining the focus needs nothing here and answers 0.
  if (focus) return 0;
  MPanel::SetControlFocus(0);
  // A press on this list keeps the editor open; the press handler then decides, through
  // HideEdit(0), whether it closes.
  if (editing_ >= 0 && PressLandsHere()) return 0;
  // Otherwise the editor closes and stores its text, and the focus mark is dropped.
  if (editing_ >= 0 || focused_) {
    HideEdit(1);
    focused_ = 0;
    UpdateControl(1);
  }
  return 0;
}

CRect CListBoxBase::GetEditRect(int row) const {
  int top = rect_.top + row * row_height_ - GetScrollOffset();
  int size = font_size_;
  int height = size + 6;
  int raise = 0;
  // Font sizes 8, 14 and 16 get their own heights and raises. Every other size takes size + 6.
  if (size == 8) {
    height = size + 4;
  } else if (size == 14) {
    raise = 1;
  } else if (size == 16) {
    height = size + 8;
    raise = 1;
  }
  // The box is centred in the row, then raised. With a 24-pixel row and size 12, the box is 18
  // high and starts 3 pixels below the row's top.
  int y = top + (row_height_ - height) / 2 - raise;
  // The box runs from the indent to kEditRightInset short of the row width.
  return CRect(rect_.left + indent_, y, rect_.left + RowWidth() - kEditRightInset, y + height);
}

void CListBoxBase::ShowEdit() {
  if (!show_edit_ || !enabled_ || manager_ == nullptr) return;
  // Only the selected row can be edited, and its text is copied under the lock.
  int row = selected_;
  std::u16string text;
  {
    std::lock_guard lock(mutex_);
    if (!ValidIndex(row)) return;
    text = rows_[row]->text;
  }
  HWND host = manager_->GetPaintWnd();
  if (host == nullptr) return;
  // An editor open on another row closes first and stores that row's text.
  if (editing_ >= 0 && editing_ != row) HideEdit(1);
  CRect rect = GetEditRect(row);
  if (!editor_) {
    auto editor = std::make_unique<CEditWindow>(this);
    // The editor is made on first use, with the default style, and as a pop-up when the host is
    // layered. If creation fails, no editor is kept and nothing opens.
    if (!editor->CreateEditor(host, rect, CEditWindow::Style{}, manager_->IsLayered())) return;
    editor_ = std::move(editor);
  } else {
    editor_->MoveEditor(rect);
  }
  EditFont font;
  font.face = Manager::GetFontName();
  font.pixels = font_size_;
  // Only bold, italic and underline pass to the editor.
  font.style = font_style_ & (kFontStyleBold | kFontStyleItalic | kFontStyleUnderline);
  editor_->SetEditFont(font);
  editing_ = row;
  // The text goes in before the window shows, and the caret then goes to its end.
  editor_->SetText(text);
  editor_->ShowEditor();
  editor_->SetSel(static_cast<int>(text.size()), static_cast<int>(text.size()));
  editor_->Focus();
  focused_ = 1;
  // The list holds the window's focus while its editor is open, so that a
  // press anywhere else closes the editor.
  if (manager_->GetFocusControl() != this) manager_->SetFocusControl(this);
  UpdateControl(1);
}

void CListBoxBase::HideEdit(int force) {
  // Nothing is open.
  if (editing_ < 0) return;
  // With force 0, the editor stays open while its row is still the selection.
  if (editing_ == selected_ && !force) return;
  int row = editing_;
  // editing_ is cleared before the window hides, so a kill-focus callback that arrives meanwhile
  // finds nothing open and returns at once.
  editing_ = -1;
  focused_ = 0;
  bool changed = false;
  if (editor_ && editor_->IsEditorVisible()) {
    // The text is read before hiding. An editor that is already hidden stores nothing.
    std::u16string text = editor_->GetText();
    editor_->HideEditor();
    if (editor_->HasFocus() && manager_ != nullptr && manager_->GetPaintWnd() != nullptr) {
      // If the editor held the focus, the focus returns to the host window.
      Velum::SetFocus(manager_->GetPaintWnd());
    }
    std::lock_guard lock(mutex_);
    // The lock is released at the end of this block, before the notification goes out.
    if (ValidIndex(row) && rows_[row]->text != text) {
      rows_[row]->text = text;
      changed = true;
    }
  }
  // kNotifyEditClosed carries the row in lParam and goes out only when the text changed.
  if (changed) SendMessageW(kNotifyEditClosed, 0, row);
  UpdateControl(1);
}

std::u16string CListBoxBase::GetEditText() const {
  // Empty while no editor is shown.
  return editing_ >= 0 && editor_ && editor_->IsEditorVisible() ? editor_->GetText() : std::u16string();
}

void CListBoxBase::OnEditKillFocus(CEditWindow*) { HideEdit(1); }

bool CListBoxBase::OnEditReturn(CEditWindow*) {
  // Enter stores the text and closes the editor, and it is reported as taken.
  HideEdit(1);
  return true;
}

bool CListBoxBase::GetEditColors(CEditWindow*, EditColors* colours) {
  // The editor is opaque, with the back colour given at construction and the list's text colour.
  colours->back = editor_back_;
  colours->text = ToColorref(text_colour_);
  colours->transparent = false;
  return true;
}

void CListBoxBase::OnEditDestroyed(CEditWindow*) {
  // The host window went first; the editor's text is gone with it.
  editing_ = -1;
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

bool CListBoxBase::DrawEditRow(cairo_t*, const CRect&) { return false; }

void CListBoxBase::DrawRow(cairo_t* cache, int index, const ListRow& row) {
  const CRect& r = row.rect;
  // DrawEditRow lets a derived list draw the edited row itself. Answering false, as here, draws
  // the row as usual.
  bool edit_row = show_edit_ && index == editing_ && DrawEditRow(cache, r);
  if (!edit_row) {
    // Hover takes precedence over selection, and the fill starts one pixel in.
    if (index == hover_) {
      MRender::DrawColor(cache, CRect(r.left + 1, r.top, r.right, r.bottom), hover_fill_);
    } else if (index == selected_) {
      MRender::DrawColor(cache, CRect(r.left + 1, r.top, r.right, r.bottom), select_fill_);
    }
    if (icon_) {
      int frame_width = icon_->Width() / icon_frames_;
      int height = icon_->Height();
      // The icon frame is centred in the indent: a 40-pixel strip of 2 frames in a 30-pixel indent
      // sits 5 pixels in.
      int x = r.left + (indent_ - frame_width) / 2;
      int y = r.top + (r.Height() - height) / 2;
      // The selected row shows frame 1 when the strip has more than one frame.
      int frame = index == selected_ && icon_frames_ > 1 ? 1 : 0;
      MRender::DrawImage(cache, icon_.get(), CRect(x, y, x + frame_width, y + height), frame * frame_width, 0,
                         frame_width, height);
    }
    if (!row.text.empty()) {
      StringFormat format{0, 1, true, true, false};
      MRender::DrawString(cache, row.text, *GetGDIFont(), CRect(r.left + indent_, r.top, r.right, r.bottom),
                          format, text_colour_, rendering_hint_);
    }
  }
}

void CListBoxBase::DrawControl(cairo_t* dc, const CRect&) {
  int width = rect_.Width();
  int height = rect_.Height();
  if (width <= 0 || height <= 0) return;
  // A bar change deferred off the UI thread is applied here.
  if (bar_stale_.load()) UpdateScrollBar(false);
  // When GetUpdate answers true, the last cache goes on screen as it stands.
  if (!GetUpdate()) {
    cairo_t* cache = UpdateMemDC(width, height);
    MemBitmap().Clear(0);
    // The cache starts from the backdrop under the list.
    CopyBackdrop(dc, rect_, cache);
    std::lock_guard lock(mutex_);
    int count = static_cast<int>(rows_.size());
    offset_ = GetScrollOffset();
    int row_width = RowWidth();
    if (count == 0 || row_height_ <= 0) {
      first_visible_ = last_visible_ = -1;
    } else {
      // With an offset of 150, a height of 100 and 20-pixel rows, rows 7 to 12 are drawn, clamped
      // to the last row.
      first_visible_ = std::min(offset_ / row_height_, count - 1);
      last_visible_ = std::min((offset_ + height) / row_height_, count - 1);
      cairo_save(cache);
      cairo_rectangle(cache, 0, 0, row_width, height);
      // Rows are clipped to the row width, so they stay out of the bar's column.
      cairo_clip(cache);
      for (int i = first_visible_; i <= last_visible_; ++i) {
        int top = i * row_height_ - offset_;
        // Each row's rect is kept in cache coordinates for DrawRow.
        rows_[i]->rect = CRect(0, top, row_width, top + row_height_);
        DrawRow(cache, i, *rows_[i]);
      }
      cairo_restore(cache);
    }
  }
  MemBitmap().Flush();
  MRender::BitBlt(dc, rect_.left, rect_.top, width, height, MemBitmap().Surface(), 0, 0, RasterOp::kCopy);
}

}  // namespace Velum

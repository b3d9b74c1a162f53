/*
 * Builds and shows a fixed catalogue of clickable cells: a row of function icons above a keyboard
 * of text cells, each cell carrying a code. The constructor fills the item list from the static
 * table. Mouse moves track the hovered cell, its hand cursor and its tooltip; a press makes the
 * hovered cell the clicked one and notifies the owner. The owner then reads that cell back or
 * marks an assigned code. Painting renders every cell into a cached bitmap with a frame picked
 * from the checked, clicked and hover indexes. All access to the item list goes through
 * items_mutex_.
 */
#include "ui/controls/key_func_control.h"

#include <cairo.h>

#include "ui/controls/backdrop.h"
#include "ui/font.h"
#include "ui/host/messages.h"
#include "ui/m_render.h"
#include "ui/manager.h"
#include "ui/notify_codes.h"
#include "ui/paint_manager.h"

namespace Velum {

namespace {

// One table row per built-in cell; exactly one of label and icon is set, so a cell draws either
// text or an image.
struct CatalogueCell {
  const char16_t* label;  // text cells; null for the icon row
  int code;
  CRect rect;             // control coordinates
  const char16_t* icon;   // icon row; null for text cells
};

// The built-in catalogue: the icon row of function codes 232..249, then the
// keyboard, whose codes are the keys' USB HID usages. 903 x 236 pixels.
const CatalogueCell kCatalogue[] = {
    {nullptr, 249, {0, 0, 43, 28}, u"icon//icon_pc.png"},
    {nullptr, 242, {50, 0, 93, 28}, u"icon//icon_cal.png"},
    {nullptr, 240, {100, 0, 143, 28}, u"icon//icon_email.png"},
    {nullptr, 232, {150, 0, 193, 28}, u"icon//icon_multimedia.png"},
    {nullptr, 238, {200, 0, 243, 28}, u"icon//icon_playpause.png"},
    {nullptr, 236, {250, 0, 293, 28}, u"icon//icon_stop.png"},
    {nullptr, 237, {300, 0, 343, 28}, u"icon//icon_pre.png"},
    {nullptr, 239, {350, 0, 393, 28}, u"icon//icon_next.png"},
    {nullptr, 233, {400, 0, 443, 28}, u"icon//icon_vol_down.png"},
    {nullptr, 234, {450, 0, 493, 28}, u"icon//icon_vol_up.png"},
    {nullptr, 235, {500, 0, 543, 28}, u"icon//icon_vol_mute.png"},
    {nullptr, 241, {550, 0, 593, 28}, u"icon//icon_home.png"},
    {nullptr, 246, {600, 0, 643, 28}, u"icon//icon_web_refresh.png"},
    {nullptr, 245, {650, 0, 693, 28}, u"icon//icon_web_stop.png"},
    {nullptr, 243, {700, 0, 743, 28}, u"icon//icon_web_backward.png"},
    {nullptr, 244, {750, 0, 793, 28}, u"icon//icon_web_foreward.png"},
    {nullptr, 248, {800, 0, 843, 28}, u"icon//icon_favorites.png"},
    {nullptr, 247, {850, 0, 893, 28}, u"icon//icon_web_search.png"},
    {u"Esc", 41, {0, 38, 36, 66}, nullptr},
    {u"F1", 58, {78, 38, 114, 66}, nullptr},
    {u"F2", 59, {117, 38, 153, 66}, nullptr},
    {u"F3", 60, {156, 38, 192, 66}, nullptr},
    {u"F4", 61, {195, 38, 231, 66}, nullptr},
    {u"F5", 62, {260, 38, 296, 66}, nullptr},
    {u"F6", 63, {299, 38, 335, 66}, nullptr},
    {u"F7", 64, {338, 38, 374, 66}, nullptr},
    {u"F8", 65, {377, 38, 413, 66}, nullptr},
    {u"F9", 66, {442, 38, 478, 66}, nullptr},
    {u"F10", 67, {481, 38, 517, 66}, nullptr},
    {u"F11", 68, {520, 38, 556, 66}, nullptr},
    {u"F12", 69, {559, 38, 595, 66}, nullptr},
    {u"Print", 70, {616, 38, 652, 66}, nullptr},
    {u"Scroll Lock", 71, {655, 38, 691, 66}, nullptr},
    {u"Pause", 72, {694, 38, 730, 66}, nullptr},
    {u"~", 53, {0, 76, 36, 104}, nullptr},
    {u"1", 30, {39, 76, 75, 104}, nullptr},
    {u"2", 31, {78, 76, 114, 104}, nullptr},
    {u"3", 32, {117, 76, 153, 104}, nullptr},
    {u"4", 33, {156, 76, 192, 104}, nullptr},
    {u"5", 34, {195, 76, 231, 104}, nullptr},
    {u"6", 35, {234, 76, 270, 104}, nullptr},
    {u"7", 36, {273, 76, 309, 104}, nullptr},
    {u"8", 37, {312, 76, 348, 104}, nullptr},
    {u"9", 38, {351, 76, 387, 104}, nullptr},
    {u"0", 39, {390, 76, 426, 104}, nullptr},
    {u"-", 45, {429, 76, 465, 104}, nullptr},
    {u"=", 46, {468, 76, 504, 104}, nullptr},
    {u"Back", 42, {507, 76, 595, 104}, nullptr},
    {u"Ins", 73, {616, 76, 652, 104}, nullptr},
    {u"Home", 74, {655, 76, 691, 104}, nullptr},
    {u"PgUp", 75, {694, 76, 730, 104}, nullptr},
    {u"NumLock", 83, {750, 76, 786, 104}, nullptr},
    {u"/", 84, {789, 76, 825, 104}, nullptr},
    {u"*", 85, {828, 76, 864, 104}, nullptr},
    {u"-", 86, {867, 76, 903, 104}, nullptr},
    {u"Tab", 43, {0, 109, 75, 137}, nullptr},
    {u"Q", 20, {78, 109, 114, 137}, nullptr},
    {u"W", 26, {117, 109, 153, 137}, nullptr},
    {u"E", 8, {156, 109, 192, 137}, nullptr},
    {u"R", 21, {195, 109, 231, 137}, nullptr},
    {u"T", 23, {234, 109, 270, 137}, nullptr},
    {u"Y", 28, {273, 109, 309, 137}, nullptr},
    {u"U", 24, {312, 109, 348, 137}, nullptr},
    {u"I", 12, {351, 109, 387, 137}, nullptr},
    {u"O", 18, {390, 109, 426, 137}, nullptr},
    {u"P", 19, {429, 109, 465, 137}, nullptr},
    {u"[", 47, {468, 109, 503, 137}, nullptr},
    {u"]", 48, {507, 109, 542, 137}, nullptr},
    {u"\\", 49, {546, 109, 595, 137}, nullptr},
    {u"Del", 76, {616, 109, 652, 137}, nullptr},
    {u"End", 77, {655, 109, 691, 137}, nullptr},
    {u"PgDn", 78, {694, 109, 730, 137}, nullptr},
    {u"7", 95, {750, 109, 786, 137}, nullptr},
    {u"8", 96, {789, 109, 825, 137}, nullptr},
    {u"9", 97, {828, 109, 864, 137}, nullptr},
    {u"+", 87, {867, 109, 903, 170}, nullptr},
    {u"Caps", 57, {0, 142, 85, 170}, nullptr},
    {u"A", 4, {88, 142, 124, 170}, nullptr},
    {u"S", 22, {127, 142, 163, 170}, nullptr},
    {u"D", 7, {166, 142, 202, 170}, nullptr},
    {u"F", 9, {205, 142, 241, 170}, nullptr},
    {u"G", 10, {244, 142, 280, 170}, nullptr},
    {u"H", 11, {283, 142, 319, 170}, nullptr},
    {u"J", 13, {322, 142, 358, 170}, nullptr},
    {u"K", 14, {361, 142, 397, 170}, nullptr},
    {u"L", 15, {400, 142, 436, 170}, nullptr},
    {u";", 51, {439, 142, 475, 170}, nullptr},
    {u"'", 52, {478, 142, 514, 170}, nullptr},
    {u"Enter", 40, {517, 142, 595, 170}, nullptr},
    {u"4", 92, {750, 142, 786, 170}, nullptr},
    {u"5", 93, {789, 142, 825, 170}, nullptr},
    {u"6", 94, {828, 142, 864, 170}, nullptr},
    {u"Shift", 225, {0, 175, 101, 203}, nullptr},
    {u"Z", 29, {104, 175, 140, 203}, nullptr},
    {u"X", 27, {143, 175, 179, 203}, nullptr},
    {u"C", 6, {182, 175, 218, 203}, nullptr},
    {u"V", 25, {221, 175, 257, 203}, nullptr},
    {u"B", 5, {260, 175, 296, 203}, nullptr},
    {u"N", 17, {299, 175, 335, 203}, nullptr},
    {u"M", 16, {338, 175, 374, 203}, nullptr},
    {u",<", 54, {377, 175, 413, 203}, nullptr},
    {u".>", 55, {416, 175, 452, 203}, nullptr},
    {u"/?", 56, {455, 175, 491, 203}, nullptr},
    {u"Shift", 229, {494, 175, 595, 203}, nullptr},
    {u"Up", 82, {655, 175, 691, 203}, nullptr},
    {u"1", 89, {750, 175, 786, 203}, nullptr},
    {u"2", 90, {789, 175, 825, 203}, nullptr},
    {u"3", 91, {828, 175, 864, 203}, nullptr},
    {u"Enter", 88, {867, 175, 903, 236}, nullptr},
    {u"Ctrl", 224, {0, 208, 50, 236}, nullptr},
    {u"Win", 227, {53, 208, 103, 236}, nullptr},
    {u"Alt", 226, {106, 208, 156, 236}, nullptr},
    {u"Space", 44, {159, 208, 383, 236}, nullptr},
    {u"Alt", 230, {386, 208, 436, 236}, nullptr},
    {u"Win", 231, {439, 208, 489, 236}, nullptr},
    {u"App", 101, {492, 208, 542, 236}, nullptr},
    {u"Ctrl", 228, {545, 208, 595, 236}, nullptr},
    {u"Left", 80, {616, 208, 652, 236}, nullptr},
    {u"Down", 81, {655, 208, 691, 236}, nullptr},
    {u"Right", 79, {694, 208, 730, 236}, nullptr},
    {u"0", 98, {750, 208, 786, 236}, nullptr},
    {u".", 99, {789, 208, 864, 236}, nullptr},
};
// Ties the table's length to kItemCount (18 icon cells plus 104 text cells), so adding a row
// without updating the constant fails to compile.
static_assert(sizeof(kCatalogue) / sizeof(kCatalogue[0]) == KeyFuncControl::kItemCount);

}  // namespace

KeyFuncControl::KeyFuncControl(MObject* parent, unsigned id, CRect rect, int visible)
    : MPanel(parent, id, rect, visible) {
  // The list is full from construction on, before the control is attached to a window.
  InitItemInfo();
}

KeyFuncControl::~KeyFuncControl() = default;

// Images are loaded and items built without the lock, which is held only for the swap. The lock
// guard is destroyed before `items`, so the old items are freed after the lock is released.
void KeyFuncControl::InitItemInfo() {
  std::vector<std::unique_ptr<Item>> items;
  items.reserve(kItemCount);
  for (const CatalogueCell& cell : kCatalogue) {
    auto item = std::make_unique<Item>();
    if (cell.label != nullptr) item->desc = cell.label;
    item->item_data = cell.code;
    item->rect = cell.rect;
    if (cell.icon != nullptr) item->icon = LoadSkinImage(cell.icon);
    items.push_back(std::move(item));
  }
  std::lock_guard lock(items_mutex_);
  items_.swap(items);
}

// The old items are freed when `gone` leaves scope, outside the lock. The indexes are reset so
// none points into the now empty list; no repaint is done.
void KeyFuncControl::ClearItems() {
  std::vector<std::unique_ptr<Item>> gone;
  {
    std::lock_guard lock(items_mutex_);
    gone.swap(items_);
  }
  hover_ = clicked_ = checked_ = tooltip_index_ = -1;
}

// Linear search in catalogue order; an unknown code changes nothing.
void KeyFuncControl::SetItemDesc(int item_data, const std::u16string& desc) {
  std::lock_guard lock(items_mutex_);
  for (auto& item : items_) {
    if (item->item_data == item_data) {
      item->desc = desc;
      return;
    }
  }
}

// Both marks are cleared even when no item matches, so a zero or unknown code leaves nothing
// highlighted. Example: (240, 0, 0) checks index 2, the third icon cell.
void KeyFuncControl::SetItemCheckByItemData(int item_data, int second, int third) {
  clicked_ = -1;
  checked_ = -1;
  if (item_data != 0) {
    std::lock_guard lock(items_mutex_);
    for (size_t i = 0; i < items_.size(); ++i) {
      const Item& item = *items_[i];
      if (item.item_data == item_data && item.second_key == second && item.third_key == third) {
        checked_ = static_cast<int>(i);
        break;
      }
    }
  }
  Repaint();
}

bool KeyFuncControl::GetCurItemData(int&, int& item_data, int& second, int& third, std::u16string& desc) const {
  std::lock_guard lock(items_mutex_);
  // Covers clicked_ == -1, which is set by a press on no cell, by SetItemCheckByItemData and by
  // ClearItems.
  if (clicked_ < 0 || clicked_ >= static_cast<int>(items_.size())) return false;
  const Item& item = *items_[static_cast<size_t>(clicked_)];
  item_data = item.item_data;
  second = item.second_key;
  third = item.third_key;
  desc = item.desc;
  return true;
}

int KeyFuncControl::GetItemCount() const {
  std::lock_guard lock(items_mutex_);
  return static_cast<int>(items_.size());
}

bool KeyFuncControl::GetItem(int index, Item& out) const {
  std::lock_guard lock(items_mutex_);
  if (index < 0 || index >= static_cast<int>(items_.size())) return false;
  // The copy's icon is a shared_ptr and shares the same image.
  out = *items_[static_cast<size_t>(index)];
  return true;
}

// ---------------------------------------------------------------------------
// Mouse
// ---------------------------------------------------------------------------

CRect KeyFuncControl::ScreenRect(const Item& item) const {
  // Catalogue rectangles are relative to the control. Example: control at (10, 20) with no scroll
  // turns Esc {0,38,36,66} into {10,58,46,86}.
  CRect r = item.rect;
  r.OffsetRect(rect_.left, rect_.top - GetVScrollOffset());
  return r;
}

// Catalogue order decides overlaps: the first containing cell wins. The caller must hold
// items_mutex_.
int KeyFuncControl::HitTest(CPoint point) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    if (ScreenRect(*items_[i]).PtInRect(point)) return static_cast<int>(i);
  }
  return -1;
}

int KeyFuncControl::OnControlMouseMove(unsigned, CPoint point) {
  if (!enabled_) return 0;
  // Kept so the repaint at the end happens only when the hovered cell changed.
  int old = hover_;
  // Tooltips are shared by the window; this control clears one only while the manager says the
  // tooltip belongs to this id.
  bool ours = manager_ != nullptr && manager_->GetTooltipCtrlID() == id_;
  if (PtInRect(point)) {
    std::unique_lock lock(items_mutex_);
    // Fast path: the pointer is still on the same cell, so no hit test is needed.
    if (hover_ >= 0 && hover_ < static_cast<int>(items_.size()) &&
        ScreenRect(*items_[static_cast<size_t>(hover_)]).PtInRect(point)) {
      const Item& item = *items_[static_cast<size_t>(hover_)];
      if (manager_ != nullptr) manager_->SetCursor(IDC_HAND);
      // Only function cells explain themselves; text cells carry their label.
      if (item.item_data >= kFunctionCodeMin && !item.desc.empty() && tooltip_index_ != hover_) {
        tooltip_index_ = hover_;
        // Text and rect are copied so they stay valid after the lock is released; SetTooltip then
        // runs without the list lock.
        std::u16string text = item.desc;
        CRect tool = ScreenRect(item);
        lock.unlock();
        SetTooltip(text, tool);
      }
      // The hovered cell is unchanged, so no repaint.
      return 0;
    }
    bool had = hover_ >= 0 || tooltip_index_ >= 0;
    hover_ = -1;
    tooltip_index_ = -1;
    if (manager_ != nullptr) {
      manager_->SetCursor(IDC_ARROW);
      if (had && ours) manager_->ClearTooltip();
    }
    // Still under the lock taken above. A newly found cell gets its hand cursor and tooltip only
    // on the next move.
    hover_ = HitTest(point);
  } else {
    if (manager_ != nullptr) {
      manager_->SetCursor(IDC_ARROW);
      if (ours) manager_->ClearTooltip();
    }
    // When another control owns the tooltip, tooltip_index_ is left as it is.
    if (ours) tooltip_index_ = -1;
    hover_ = -1;
  }
  // Returning 1 reports that the hover change caused a repaint.
  if (hover_ == old) return 0;
  Repaint();
  return 1;
}

int KeyFuncControl::OnControlLButtonDown(unsigned, CPoint point) {
  if (!enabled_) return 0;
  if (PtInRect(point)) {
    {
      // The press itself decides, also when no move came before it.
      std::lock_guard lock(items_mutex_);
      // hover_ is refreshed here rather than trusted from the last move.
      hover_ = HitTest(point);
    }
    clicked_ = hover_;
    // An empty spot sends -1 cast to unsigned (0xFFFFFFFF). A press outside the control sends
    // nothing and leaves clicked_ as it was.
    SendMessageW(kNotifyPress, static_cast<unsigned>(clicked_), 0);
  }
  Repaint();
  return 1;
}

// Returns 1 without moving, so the wheel is consumed and the view never scrolls.
int KeyFuncControl::OnControlScroll(int, unsigned, CPoint) { return 1; }

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

void KeyFuncControl::DrawControl(cairo_t* dc, const CRect&) {
  int width = rect_.Width();
  int height = rect_.Height();
  if (width <= 0 || height <= 0) return;
  // The cache is rebuilt when GetUpdate() is false or the control's size no longer matches it;
  // otherwise only the blit at the end runs.
  if (!GetUpdate() || MemBitmap().Width() != width || MemBitmap().Height() != height) {
    cairo_t* cache = UpdateMemDC(width, height);
    CopyBackdrop(dc, rect_, cache);
    const FontFamily* family = GetFontFamily(font_name_);
    // Falls back to the manager's font name when font_name_ is not a known family.
    Font font = family != nullptr ? Font(*family, font_size_, kFontStyleRegular)
                                  : Font(Manager::GetFontName(), font_size_, kFontStyleRegular);
    StringFormat format = StringFormat::SingleLine();
    int scroll = GetVScrollOffset();
    std::lock_guard lock(items_mutex_);
    for (size_t i = 0; i < items_.size(); ++i) {
      const Item& item = *items_[i];
      int index = static_cast<int>(i);
      CRect r = item.rect;
      // Cache coordinates are control-relative, so only the scroll is applied, unlike ScreenRect.
      r.OffsetRect(0, -scroll);
      // Checked or clicked wins over hover. Example: a hovered cell that is also clicked draws
      // frame 2.
      int frame = index == checked_ || index == clicked_ ? 2 : index == hover_ ? 1 : 0;
      // Example: Esc (36 wide) and icon cells (43 wide) get the stretched frame; Space (224 wide)
      // gets the nine-part frame with 8-pixel corners.
      DrawImageFrame(cache, frame, r, r.Width() <= kStretchMaxWidth ? 0 : kFrameCorner);
      if (item.icon) {
        // Centres the 20-pixel icon. Example: a 43 x 28 icon cell puts it 11 pixels from the left
        // and 4 from the top.
        int x = r.left + (r.Width() - kIconSize) / 2;
        int y = r.top + (r.Height() - kIconSize) / 2;
        MRender::DrawImage(cache, item.icon.get(), CRect(x, y, x + kIconSize, y + kIconSize), 0, 0,
                           item.icon->Width(), item.icon->Height());
      } else if (!item.desc.empty()) {
        MRender::DrawString(cache, item.desc, font, r, format, text_colour_, rendering_hint_);
      }
    }
    // Flushed before the surface is used as a blit source.
    MemBitmap().Flush();
  }
  MRender::BitBlt(dc, rect_.left, rect_.top, width, height, MemBitmap().Surface(), 0, 0, RasterOp::kCopy);
}

}  // namespace Velum

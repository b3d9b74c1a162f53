// MComboBox: a box showing one of its items, with a drop-down list to pick
// another.
//
//   state  frame     when
//   0      normal    the pointer is outside
//   1      hover     the pointer is inside (or after a release inside)
//   2      pressed   a press inside is held, or the drop-down is open
//   3      disabled  the control is disabled
//
// A release inside after a press inside opens the drop-down (CComboBoxWnd)
// below the box: from 4 pixels inside its left edge to 6 inside its right,
// 2 pixels below it, as high as the items shown (all, at most 5) x 30 + 12.
// A drop-down that would pass the bottom of the work area opens above the
// box instead, as wide as the box. Picking an item there closes the
// drop-down, then selects the item and sends code 2 (index, 0) to the owner,
// which may open a modal box or remove the combo while it handles it.
//
// The picture is a strip of 4 frames, each stretched nine-part with margins
// of 10 pixels (36 on the right, where the arrow is); the current item's text
// sits left-aligned in the text rectangle (6 pixels in from the left, top and
// bottom, 30 from the right), grey on the disabled frame. Items are kept
// under the control's lock. Thread: the window's thread; items from any.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ui/controls/c_combo_box_list.h"
#include "ui/m_control_font.h"

namespace Velum {

class CComboBoxWnd;

class MComboBox : public MControlFont {
 public:
  static constexpr int kFrames = 4;
  static constexpr int kMaxShown = 5;          // rows of the drop-down
  static constexpr int kRowHeight = 30;
  static constexpr int kDropExtra = 12;        // drop-down height beyond its rows
  static constexpr int kMarginSide = 10;       // picture margins
  static constexpr int kMarginRight = 36;
  static constexpr uint32_t kDisabledTextColour = 0xFF808080;

  MComboBox(MObject* parent, unsigned id, CRect rect, int visible = 1, int enabled = 1);
  ~MComboBox() override;

  // ---- items ----
  int AddItem(const std::u16string& text, long data = 0, const std::u16string& image = {}, uint32_t colour = 0) {
    return InsertItem(-1, text, data, image, colour);
  }
  // -1 appends, another index inserts before that item; the new item's
  // index, or -1 for an index below -1 or beyond the last item.
  int InsertItem(int index, const std::u16string& text, long data = 0, const std::u16string& image = {},
                 uint32_t colour = 0);
  int SetItemData(int index, long data);
  long GetItemData(int index) const;
  int SetItemText(int index, const std::u16string& text);
  std::u16string GetItemText(int index) const;
  int GetItemCount() const;
  // 0 for an index below -1 or beyond the last item, else 1.
  int SetCurSel(int index);
  int GetCurSel() const { return current_; }
  int DeleteItem(int index);
  void DelAllItems();
  // The current item's data, 0 when none.
  long GetCurData() const;
  int FindData(long data) const;
  // Selects the first item with the data: 1, or 0 when none has it.
  int SelectData(long data);

  // ---- looks ----
  void SetBackImage(const std::u16string& file);
  void SetBackImage(unsigned resource_id, const std::u16string& type);
  void SetScrollResID(unsigned vertical, unsigned horizontal);
  // Stored only: the frames keep their fixed margins.
  void SetShowModeMID(int left, int top, int right, int bottom);
  // Relative to the control.
  void SetTextRect(CRect rect);
  void ResetTextRect();
  CRect GetTextRect() const { return text_rect_; }
  int GetState() const { return state_; }

  // ---- drop-down ----
  bool IsDropDownOpen() const { return open_; }
  CComboBoxWnd* GetDropDown() const { return drop_down_; }
  // Opens the drop-down (closing an open one first); false when it cannot.
  bool OpenDropDown();
  // Where the drop-down of `count` items goes, in screen coordinates, for a
  // box at `box` (screen) inside the work area `work`.
  static CRect DropDownRect(CRect box, int count, CRect work);

  // ---- MControl ----
  void DrawControl(cairo_t* dc, const CRect& clip) override;
  void SetControlEnabled(int enabled) override;
  int OnMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) override;
  int OnControlMouseMove(unsigned flags, CPoint point) override;
  int OnControlLButtonDown(unsigned flags, CPoint point) override;
  int OnControlLButtonUp(unsigned flags, CPoint point) override;

 private:
  bool ValidIndex(int index) const { return index >= 0 && index < static_cast<int>(items_.size()); }
  CRect DefaultTextRect() const;
  void SetState(int state);
  void ShowCurrent();
  void CloseDropDown();
  void DrawFrame(cairo_t* dc, cairo_t* cache, int frame);

  mutable std::recursive_mutex mutex_;          // guards items_
  std::vector<std::unique_ptr<ComboItem>> items_;
  int current_ = -1;
  int state_ = 0;                               // see the table above
  bool press_inside_ = false;                   // the current press began inside
  CComboBoxWnd* drop_down_ = nullptr;           // deletes itself; told when this goes
  bool open_ = false;
  std::u16string back_file_;                    // drop-down background
  unsigned back_id_ = 0;
  std::u16string back_type_ = u"PNG";
  unsigned scroll_v_ = 0;                       // drop-down scroll pictures, 0: defaults
  unsigned scroll_h_ = 0;
  int mode_left_ = 8;                           // SetShowModeMID, stored only
  int mode_top_ = 8;
  int mode_right_ = 36;
  int mode_bottom_ = 8;
  CRect text_rect_;                             // relative to the control
  bool text_rect_set_ = false;
};

}  // namespace Velum

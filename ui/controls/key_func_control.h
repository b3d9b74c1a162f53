// KeyFuncControl: the key function picker, a row of eighteen media and
// application functions drawn as icons above a virtual keyboard of 104
// labelled cells; each cell carries a function code.
//
// A left press inside reports code 1 with the item under the mouse (-1 when
// none), which becomes the clicked item that GetCurItemData reads. The owner
// marks the assigned code with SetItemCheckByItemData and translates the
// function cells' descriptions (their tooltips) with SetItemDesc. Cells show
// frame 2 of the control's image strip when checked or clicked, frame 1 when
// hovered, frame 0 otherwise; cells up to 60 pixels wide get the frame
// stretched, wider ones a nine-part frame with 8-pixel corners. The wheel is
// swallowed.
//
// Threads: the window's thread; the item list has its own lock.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ui/c_rect.h"
#include "ui/controls/m_panel.h"
#include "ui/image.h"

namespace Velum {

class KeyFuncControl : public MPanel {
 public:
  struct Item {
    std::u16string desc;           // label of a text cell; tooltip of a function cell
    int item_data = 0;             // the cell's function code
    int second_key = 0;            // 0 for the built-in cells
    int third_key = 0;             // 0 for the built-in cells
    std::shared_ptr<Image> icon;   // owned; null for text cells
    CRect rect;                    // control coordinates
  };

  static constexpr int kItemCount = 122;       // built-in cells
  static constexpr int kFunctionCodeMin = 232; // codes above 231 are function cells
  static constexpr int kStretchMaxWidth = 60;  // wider cells are drawn nine-part
  static constexpr int kFrameCorner = 8;       // pixels
  static constexpr int kIconSize = 20;         // pixels

  KeyFuncControl(MObject* parent, unsigned id, CRect rect, int visible = 1);
  ~KeyFuncControl() override;

  // Deletes every item and builds the catalogue, row by row, left to right.
  // No repaint.
  void InitItemInfo();
  void ClearItems();
  // The description of the first item with the code; no repaint.
  void SetItemDesc(int item_data, const std::u16string& desc);
  // Clears the clicked and checked marks; a non-zero code then checks the
  // first item whose code and extra keys all match. Repaints.
  void SetItemCheckByItemData(int item_data, int second, int third);
  // The clicked item's code, extra keys and description; false (outputs
  // untouched) when nothing has been clicked. `unused` is never written.
  bool GetCurItemData(int& unused, int& item_data, int& second, int& third, std::u16string& desc) const;

  int GetItemCount() const;
  // A copy of item `index`; false when out of range.
  bool GetItem(int index, Item& out) const;
  int GetHoverIndex() const { return hover_; }
  int GetClickedIndex() const { return clicked_; }
  int GetCheckedIndex() const { return checked_; }
  int GetTooltipIndex() const { return tooltip_index_; }

  // ---- MControl ----
  void DrawControl(cairo_t* dc, const CRect& clip) override;
  int OnControlMouseMove(unsigned flags, CPoint point) override;
  int OnControlLButtonDown(unsigned flags, CPoint point) override;
  int OnControlScroll(int delta, unsigned flags, CPoint point) override;

 private:
  // The item's rectangle in client coordinates.
  CRect ScreenRect(const Item& item) const;
  int HitTest(CPoint point) const;  // list lock held; -1 when none
  void Repaint() { UpdateControl(1, 0); }

  mutable std::mutex items_mutex_;            // guards items_
  std::vector<std::unique_ptr<Item>> items_;  // in catalogue order
  int hover_ = -1;                            // item under the mouse
  int clicked_ = -1;                          // item of the last press
  int checked_ = -1;                          // item marked by SetItemCheckByItemData
  int tooltip_index_ = -1;                    // item the window's tooltip speaks for
};

}  // namespace Velum

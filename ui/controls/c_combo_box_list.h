// CComboBoxList: the list inside a combo box's drop-down window.
//
// A panel of 30-pixel rows holding copies of the combo's items; its vertical
// bar shows when they do not fit. The pointer's row is filled (2 pixels in
// from the left, 4 pixels narrower than the list), as is the selected row,
// and filled rows show their text in the highlighted colour. A press makes
// the hovered row the selected one; a release with a selected row sends
// code 2 (row, 19) to the drop-down window, which hands it to the combo.
// The wheel moves 2 line steps (down for a turn towards the user).
// Thread: the window's thread; items may be added from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ui/controls/m_panel.h"
#include "ui/image.h"

namespace Velum {

// One entry of a combo box and of its drop-down list.
struct ComboItem {
  std::u16string text;
  std::u16string image;            // picture file (skin folder); empty: none
  uint32_t colour = 0;             // ARGB; a swatch before the text unless transparent
  long data = 0;                   // the caller's item data
  std::shared_ptr<Image> picture;  // the loaded image (drop-down list only)
};

class CComboBoxList : public MPanel {
 public:
  static constexpr int kRowHeight = 30;
  static constexpr unsigned kPickedLParam = 19;  // lParam of code 2 to the drop-down window
  static constexpr int kWheelSteps = 2;
  static constexpr int kFillInset = 2;           // pixels in from the left
  static constexpr int kTextInset = 10;          // pixels before the text

  CComboBoxList(MObject* parent, unsigned id, CRect rect, int visible = 1, int enabled = 1);
  ~CComboBoxList() override;

  void AddItem(const std::u16string& text, long data, const std::u16string& image = {}, uint32_t colour = 0);
  void DelAllItems();
  int GetItemCount() const;
  std::u16string GetItemText(int index) const;
  // The rows' whole height.
  int GetListHeight() const { return GetItemCount() * kRowHeight; }
  // Both the normal and the highlighted text colour.
  void SetTextColor(uint32_t argb) override;
  uint32_t GetHighlightTextColor() const { return highlight_text_; }
  // The row shown as chosen (-1 none); 0 for a bad index.
  int SetCurSel(int index);
  int GetCurSel() const { return selected_; }
  int GetHoverItem() const { return hover_; }
  int GetScrollOffset() const;

  // ---- MControl ----
  void DrawControl(cairo_t* dc, const CRect& clip) override;
  void SetControlRect(CRect rect) override;
  int OnControlMouseMove(unsigned flags, CPoint point) override;
  int OnControlLButtonDown(unsigned flags, CPoint point) override;
  int OnControlLButtonUp(unsigned flags, CPoint point) override;
  int OnControlScroll(int delta, unsigned flags, CPoint point) override;

 private:
  int RowAt(CPoint point) const;
  int RowWidth() const;
  void UpdateScrollBar();

  mutable std::recursive_mutex mutex_;          // guards items_
  std::vector<std::unique_ptr<ComboItem>> items_;
  int hover_ = -1;
  int selected_ = -1;
  int first_visible_ = -1;                      // rows drawn by the last paint
  int last_visible_ = -1;
  uint32_t highlight_text_ = 0xFFFFFFFF;        // ARGB, on filled rows
  uint32_t hover_fill_;                         // ARGB
  uint32_t select_fill_;                        // ARGB
};

}  // namespace Velum

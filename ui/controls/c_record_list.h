// CRecordList: the events of one macro as a scrolling list of rows.
//
// Each row shows its text (x 0, 160 wide), its action ("Key Down" for 2,
// "Key Up" for 3; x 180, 100 wide) and the delay after it in milliseconds
// (x 300, 120 wide). The program appends rows while recording, sets the delay
// of the newest row as time passes, swaps and deletes rows and reads them back
// with GetRecordItems; the user selects rows and edits a delay in place by
// pressing its delay column.
//
// Scrolling (every repaint), with the panel's vertical bar holding the
// position in [0, total height]:
//   offset       = position x (total - list height) / range (0 when range < 1)
//   first, last  = offset / item height, (list height + offset) / item height,
//                  clamped to the rows
//   cache        = (width - bar) x max(list height, (last - first + 1) rows)
//   cache offset = offset - first x item height (at least 0)
// The visible rows are drawn from the top of the cache, which is shown from
// the cache offset down. Appending a row scrolls to the newest.
//
// Delay editor: digits only, at most 5; an empty text reads as 10; closing
// sends code 29 (lParam the row) only when the delay changed.
//
// Thread: the window's thread. The rows are walked and changed under the
// list's own lock; a row handed out (GetRecordItems) is read and written
// without it, so rows must not be deleted while another thread holds one.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ui/controls/m_panel.h"

namespace Velum {

class CRecordListEdit;
class MImageList;

struct RecordItem {
  std::u16string text;  // first column
  int action = 0;       // 2 "Key Down", 3 "Key Up", else nothing
  int key_code = 0;     // the program's key code; not drawn
  int delay = 0;        // milliseconds
  CRect rect;           // the row inside the drawing cache, refreshed on every repaint
};

// The visible range of a list (see the table in the class comment).
struct RecordListView {
  int offset = 0;        // pixels the content is scrolled
  int first = -1;        // first visible row
  int last = -1;         // last visible row
  int cache_height = 0;  // pixels
  int cache_offset = 0;  // pixels of the cache above the list's top edge

  static RecordListView Compute(int rows, int item_height, int list_height, int position, int range);
};

class CRecordList : public MPanel {
 public:
  static constexpr int kTextLeft = 0, kTextWidth = 160;
  static constexpr int kActionLeft = 180, kActionWidth = 100;
  static constexpr int kDelayLeft = 300, kDelayWidth = 120;
  static constexpr int kWheelRows = 10;      // scroll steps per wheel notch
  static constexpr int kEmptyDelay = 10;     // what a cleared editor stores
  static constexpr int kActionDown = 2;
  static constexpr int kActionUp = 3;

  CRecordList(MObject* parent, unsigned id, CRect rect, int visible = 1);
  ~CRecordList() override;

  // Appends a row and scrolls to it; returns its position.
  int AddString(const std::u16string& text, int action, int key_code, int delay);
  // The delay of the last row; false for an empty list.
  bool UpdateDelayTime(int delay);
  int GetItemCount() const;
  // 0 for a row below -1 or beyond the last; 1 otherwise.
  int SetCurSel(int row);
  int GetCurSel() const { return selection_; }
  int GetHoverItem() const { return hover_; }
  void SetItemHeight(int height) { item_height_ = height > 0 ? height : 1; }
  int GetItemHeight() const { return item_height_; }
  // 0 when the row does not exist.
  int DeleteItem(int row);
  int DeleteAllItems();
  // Exchanges two existing, different rows; no repaint.
  void SwapItem(int a, int b);
  // The rows in order; they stay owned by the list.
  std::vector<RecordItem*> GetRecordItems() const;
  int SetImageList(MImageList* images);
  void EnableEdit(int allowed) { edit_allowed_ = allowed ? 1 : 0; }
  // Opens the delay editor on the selected row.
  void ShowEdit();
  // Closes the editor; without `force` nothing happens while the edited row
  // is the selection.
  void HideEdit(bool force);
  int GetEditItem() const { return edited_; }
  bool IsEditing() const { return edited_ >= 0; }
  // The editor's window, null until first opened.
  HWND GetEditWindow() const;

  void SetHoverColor(uint32_t argb) { hover_colour_ = argb; }
  void SetSelectColor(uint32_t argb) { select_colour_ = argb; }
  RecordListView GetView() const { return view_; }
  int GetFirstVisible() const { return view_.first; }
  int GetLastVisible() const { return view_.last; }

  // ---- MObject ----
  int OnBaseMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) override;

  // ---- MControl ----
  void InitControl(PaintManager* manager) override;
  void DrawControl(cairo_t* dc, const CRect& clip) override;
  int SetControlFocus(int focus) override;
  int OnControlMouseMove(unsigned flags, CPoint point) override;
  int OnControlLButtonDown(unsigned flags, CPoint point) override;
  int OnControlRButtonUp(unsigned flags, CPoint point) override;
  int OnControlScroll(int delta, unsigned flags, CPoint point) override;

 private:
  int CacheWidth() const;
  int TotalHeight() const;
  // Shows the bar while the rows do not fit and gives it their height as range.
  void UpdateScrollBar();
  // The row (first visible first) whose drawn rectangle, moved to the window,
  // holds the point; -1 when none.
  int RowAt(CPoint point) const;
  // A row's drawn rectangle in the window; empty when it is not drawn.
  CRect ScreenRect(int row) const;
  // Closes the editor when it edits a row that is about to move or go.
  void CommitBeforeChange();

  mutable std::mutex mutex_;                        // guards rows_
  std::vector<std::unique_ptr<RecordItem>> rows_;  // in order
  int item_height_ = 41;                            // pixels
  int selection_ = -1;
  int hover_ = -1;
  RecordListView view_;                             // of the last repaint
  int edit_allowed_ = 1;
  int edited_ = -1;                                 // row whose delay is edited
  std::unique_ptr<CRecordListEdit> editor_;         // created on first use
  uint32_t hover_colour_;                           // ARGB frame colours
  uint32_t select_colour_;
  MImageList* images_ = nullptr;                    // stored; rows draw no images
};

}  // namespace Velum

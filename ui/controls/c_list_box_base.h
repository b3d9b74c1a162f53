// CListBoxBase: the scrolling row list behind DListBox and MListBox.
//
// Rows are (text, image index, item data) records owned by the list and kept
// under its lock, so other threads may add or change rows while the window
// thread paints. The list's virtual height is rows x row height; the panel's
// vertical bar (id 1) shows exactly while that exceeds the list's height,
// with the virtual height as its range, and every insertion scrolls to the
// end. Nothing reacts while the list is disabled or empty.
//
//   gesture                        result
//   pointer over a row             hover row (fill), -1 outside the list
//   left press on a row            selected, code 1 (row, 0); the editor
//                                  closes unless it edits that row
//   left release on a row          selected, code 2 (row, 0)
//   right release inside           the hover row (maybe -1) selected, code 5
//   wheel, rows not fitting        10 line steps (down towards the user)
//   focus lost                     the editor closes (forced)
//
// In-place editing (EnableShowEdit(1), then ShowEdit()): a native edit
// window (CEditWindow) over the selected row's text. It closes when another
// row is pressed, when the list or the editor loses the focus, on Enter, on
// scrolling, or by HideEdit(1); a changed text replaces the row's and code
// 29 (0, row) follows. Deleting rows drops an open editor without storing.
// Thread: the window's thread; row operations from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ui/controls/c_edit_window.h"
#include "ui/controls/m_panel.h"
#include "ui/image.h"

namespace Velum {

class MImageList;

// One row of a list.
struct ListRow {
  std::u16string text;
  int image = -1;   // index into the caller's image list; not drawn
  long data = 0;    // the caller's item data
  CRect rect;       // where the last paint put it, relative to the list
};

class CListBoxBase : public MPanel, public EditWindowOwner {
 public:
  static constexpr int kTextIndent = 50;       // pixels before the text
  static constexpr int kWheelSteps = 10;       // line steps per wheel notch
  static constexpr int kEditRightInset = 10;   // editor ends this far inside the row
  static constexpr int kDragExtra = 10;        // drag picture: past the text
  static constexpr int kDragMaxWidth = 300;

  ~CListBoxBase() override;

  // ---- rows ----
  int AddString(const std::u16string& text, int image = -1) { return InsertString(-1, text, image, 0); }
  int AddString(const std::u16string& text, long data, int image) { return InsertString(-1, text, image, data); }
  // -1 appends; another index inserts before that row. -1 for an index below
  // -1 or beyond the last row, else the index of the last row.
  int InsertString(int index, const std::u16string& text, int image = -1, long data = 0);
  // 0 for a bad index, 1 after removing the row.
  int DeleteItem(int index);
  int DeleteAllItems();
  int GetItemCount() const;
  int SetItemData(int index, long data);
  long GetItemData(int index) const;
  // 0 for a bad index, else 1; no repaint.
  int ModifyItemString(int index, const std::u16string& text);
  std::u16string GetItemText(int index) const;
  int FindString(const std::u16string& text) const;
  int FindItemData(long data) const;
  // 0 for an index below -1 or beyond the last row, else 1; a change repaints.
  int SetCurSel(int index);
  int GetCurSel() const;
  // Selects the first row with the data: its index, or -1 (nothing changes).
  int SetCurData(long data);
  // The selected row's data; 0 with no selection (test GetCurSel first).
  long GetCurData() const;
  // Swaps two valid, different rows; no repaint.
  void SwapItem(int a, int b);
  CRect GetItemRect(int) const { return CRect(); }
  int GetHoverItem() const { return hover_; }
  int GetFirstVisible() const { return first_visible_; }
  int GetLastVisible() const { return last_visible_; }
  // Pixels the rows are scrolled up.
  int GetScrollOffset() const;

  // ---- looks ----
  void SetItemHeight(int height);
  int GetItemHeight() const { return row_height_; }
  void SetImageList(MImageList* list) { image_list_ = list; }
  MImageList* GetImageList() const { return image_list_; }
  // The row icon: one picture of `frames` frames for all rows (frame 1 on
  // the selected row), from the skin folder. 1 when it loaded.
  using MPanel::SetImage;
  int SetImage(const std::u16string& file, int frames) override;

  // ---- in-place editing ----
  void EnableShowEdit(int enable) { show_edit_ = enable ? 1 : 0; }
  int IsShowEdit() const { return show_edit_; }
  // Opens the editor over the selected row (enabled list, editing on).
  void ShowEdit();
  // Closes the editor when the edited row is no longer the selected one, or
  // always with `force`; a changed text is stored and code 29 sent.
  void HideEdit(int force);
  int GetEditItem() const { return editing_; }
  bool IsEditing() const { return editing_ >= 0; }
  // The editor's text while it is open, else empty.
  std::u16string GetEditText() const;
  CEditWindow* GetEditor() const { return editor_.get(); }
  void SetEditBKColor(COLORREF colour) { editor_back_ = colour; }
  COLORREF GetEditBKColor() const { return editor_back_; }
  // Where the editor of `row` lies, in the window's client coordinates.
  CRect GetEditRect(int row) const;

  // ---- MControl ----
  void DrawControl(cairo_t* dc, const CRect& clip) override;
  int SetControlFocus(int focus) override;
  void SetControlRect(CRect rect) override;
  void SetControlEnabled(int enabled) override;
  std::unique_ptr<Bitmap> GetControlDropBitmap() override;
  int OnControlMouseMove(unsigned flags, CPoint point) override;
  int OnControlLButtonDown(unsigned flags, CPoint point) override;
  int OnControlLButtonUp(unsigned flags, CPoint point) override;
  int OnControlRButtonUp(unsigned flags, CPoint point) override;
  int OnControlScroll(int delta, unsigned flags, CPoint point) override;
  int OnMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) override;

  // ---- EditWindowOwner ----
  void OnEditKillFocus(CEditWindow* editor) override;
  bool OnEditReturn(CEditWindow* editor) override;
  bool GetEditColors(CEditWindow* editor, EditColors* colours) override;
  void OnEditDestroyed(CEditWindow* editor) override;

 protected:
  CListBoxBase(MObject* parent, unsigned id, CRect rect, int visible, int row_height, COLORREF editor_back);

  // Draws the editing row's background (DListBox: the edit picture); false
  // draws it as any other row.
  virtual bool DrawEditRow(cairo_t* cache, const CRect& row);

  int RowAt(CPoint point) const;  // the visible row under a window point, or -1
  bool RowsFit() const;

 private:
  bool ValidIndex(int index) const { return index >= 0 && index < static_cast<int>(rows_.size()); }
  int RowWidth() const;
  void UpdateScrollBar(bool to_end);
  void DrawRow(cairo_t* cache, int index, const ListRow& row);
  void DropEditor();
  bool PressLandsHere() const;

  mutable std::recursive_mutex mutex_;       // guards rows_
  std::vector<std::unique_ptr<ListRow>> rows_;
  // Row marks; an insertion from another thread moves them.
  std::atomic<int> hover_{-1};
  std::atomic<int> selected_{-1};
  std::atomic<int> editing_{-1};
  int row_height_;                           // pixels
  MImageList* image_list_ = nullptr;         // not owned
  uint32_t hover_fill_;                      // ARGB
  uint32_t select_fill_;                     // ARGB
  int indent_ = kTextIndent;
  int first_visible_ = -1;                   // rows drawn by the last paint
  int last_visible_ = -1;
  int offset_ = 0;                           // scroll offset of the last paint
  int show_edit_ = 0;
  std::unique_ptr<CEditWindow> editor_;      // created on first use
  COLORREF editor_back_;
  std::shared_ptr<Image> icon_;              // row icon, owned; may be null
  int icon_frames_ = 1;
  std::atomic<bool> bar_stale_{false};       // rows changed off the window's thread
  std::atomic<bool> bar_to_end_{false};      // ... by an insertion
};

}  // namespace Velum

// MScroll: the thumb logic of a panel's scroll bar.
//
// A bar maps a position in [0, maximum range] onto a thumb that slides along
// its track (the bar's length less an arrow size at each end). The page size
// (0 = automatic: the bar's length, or a tenth of the range when ten bars do
// not cover it) sets the thumb's share of the track, and the bar shows itself
// only while that page is smaller than the range; a hidden bar neither draws
// nor takes the mouse. Dragging the thumb, or pressing beside it to move it by
// a page, recomputes the position and reports code 8 (position, 0) to the
// owner, with IsChangeing() true while that report runs.
//
// Thumb length (track = length - 2 x arrow):
//   larger of arrow / 2 and page / maximum x track; below 100 it becomes 100,
//   or track - 50 on tracks of 150 pixels or less; never below
//   min(track, kMinThumb), so that short tracks keep a thumb one can grab.
//
// The picture is the manager's scroll resource (four frames: normal, hover,
// pressed thumb, then the track) when one is set, else the skin's one-frame
// "img_scroll_v.png" or "img_scroll_h.png" (thumb only). CScrollVertical and
// CScrollHorizontal choose the axis. UI thread only.
#pragma once

#include <cstdint>

#include "ui/m_control_font.h"

namespace Velum {

class MScroll : public MControlFont {
 public:
  static constexpr int kMinThumb = 8;  // pixels; floor for very short tracks

  // A vertical bar.
  MScroll(MObject* parent, unsigned id, CRect rect, int visible = 1);
  ~MScroll() override;

  // ---- range and position ----
  // Sets everything at once (no report); the position is clamped to [0, max].
  void SetScrollInfo(int max, int pos, int page, int step);
  void SetScrollMaxRange(int max);
  int GetScrollMaxRange() const { return max_; }
  // Moves the position (clamped) without a report.
  void SetScrollCurrentPos(int pos);
  // The same, then code 8 when the position changed.
  void SetScrollCurrentPosEx(int pos);
  int GetScrollCurrentPos() const { return pos_; }
  // Page 0 = automatic.
  void SetScrollSize(int page, int step);
  // Scrolls to the end of the range.
  void SetScrollFinalPos();
  // Moves the position by rows x line step, clamped; 1 when it changed (no report).
  int ScrollRow(int rows);
  // 1 while the bar's own code 8 is being delivered.
  int IsChangeing() const { return changing_; }

  int GetPageSize() const;  // the page in effect (automatic resolved)
  int GetSetPageSize() const { return page_; }
  int GetLineStep() const { return step_; }
  void SetArrowSize(int arrow);
  int GetArrowSize() const { return arrow_; }
  CRect GetThumbRect() const { return thumb_; }
  bool IsHorizontal() const { return horizontal_; }
  // Thumb frame: 0 normal, 1 hover, 2 pressed or dragged.
  int GetThumbState() const { return state_; }
  // Whether the bar shows at all: visible, and the page smaller than the range
  // (unless visible-when-needed is off).
  bool IsScrollShown() const;
  void SetVisibleWhenNeeded(int on);

  // Thumb length on a track of `track` pixels (rules in the header comment).
  static int ThumbLength(int track, int page, int max, int arrow);

  // ---- MControl ----
  void InitControl(PaintManager* manager) override;
  bool PtInRect(CPoint point) override;
  void DrawControl(cairo_t* dc, const CRect& clip) override;
  void SetControlRect(CRect rect) override;
  void SetControlEnabled(int enabled) override;
  int OnControlMouseMove(unsigned flags, CPoint point) override;
  int OnControlLButtonDown(unsigned flags, CPoint point) override;
  int OnControlLButtonUp(unsigned flags, CPoint point) override;

 protected:
  MScroll(MObject* parent, unsigned id, CRect rect, int visible, bool horizontal);

  // The one-frame skin picture used without a scroll resource.
  virtual const char16_t* SkinPictureName() const;

 private:
  int Length() const { return horizontal_ ? rect_.Width() : rect_.Height(); }
  int Start() const { return horizontal_ ? rect_.left : rect_.top; }
  int Along(CPoint p) const { return horizontal_ ? p.x : p.y; }
  int Track() const { return Length() - 2 * arrow_; }
  // Recomputes the thumb from the position.
  void Layout();
  // Places the thumb's start (clamped to the track), recomputes the position
  // from it and reports; false when the thumb did not move.
  bool MoveThumbTo(int thumb_start);
  void PlaceThumb(int thumb_start, int thumb_length);
  void SetState(int state);
  void LoadPicture();

  bool horizontal_ = false;
  int max_ = 1000;            // maximum range
  int pos_ = 0;               // in [0, max_]
  int page_ = 0;              // 0 = automatic
  int step_ = 10;             // line step of ScrollRow
  int arrow_ = 0;             // pixels at each end outside the track
  CRect thumb_;               // client coordinates
  int when_needed_ = 1;       // show only while the page is smaller than the range
  int changing_ = 0;          // 1 while code 8 is delivered
  int state_ = 0;             // thumb frame: 0 normal, 1 hover, 2 pressed
  bool dragging_ = false;     // the thumb follows the pointer
  int drag_point_ = 0;        // pointer along the axis when the drag started
  int drag_thumb_ = 0;        // thumb start when the drag started
  unsigned picture_res_ = 0;  // resource id the picture came from, 0 = skin file
};

}  // namespace Velum

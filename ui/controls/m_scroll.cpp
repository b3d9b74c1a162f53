/*
 * Keeps a scroll position pos_ in [0, max_] and a thumb rectangle in step both ways. The setters
 * clamp the position and call Layout, which derives the thumb from the position. Dragging or
 * pressing beside the thumb goes through MoveThumbTo, which derives the position from the thumb
 * and reports kNotifyScroll with changing_ set. DrawControl reloads the picture whenever the
 * manager's scroll resource id no longer matches picture_res_.
 */
#include "ui/controls/m_scroll.h"

#include <algorithm>

#include "ui/notify_codes.h"
#include "ui/paint_manager.h"

namespace Velum {

// Delegates with horizontal false, so this public constructor always makes a vertical bar.
MScroll::MScroll(MObject* parent, unsigned id, CRect rect, int visible) : MScroll(parent, id, rect, visible, false) {}

MScroll::MScroll(MObject* parent, unsigned id, CRect rect, int visible, bool horizontal)
    : MControlFont(parent, id, rect, {}, visible, 1, 1), horizontal_(horizontal) {
  // Places the thumb from the field defaults (range 1000, position 0, automatic page).
  Layout();
}

MScroll::~MScroll() = default;

const char16_t* MScroll::SkinPictureName() const { return horizontal_ ? u"img_scroll_h.png" : u"img_scroll_v.png"; }

// ---------------------------------------------------------------------------
// Range and position
// ---------------------------------------------------------------------------

void MScroll::SetScrollInfo(int max, int pos, int page, int step) {
  max_ = max;
  // A negative page becomes 0, the automatic page. A negative max clamps the position to 0; max
  // 500 with pos 700 gives 500.
  page_ = std::max(page, 0);
  step_ = step;
  pos_ = std::clamp(pos, 0, std::max(max_, 0));
  Layout();
  UpdateControl(1);
}

void MScroll::SetScrollMaxRange(int max) {
  max_ = max;
  // Shrinking the range pulls the position down with it; no report is sent.
  pos_ = std::clamp(pos_, 0, std::max(max_, 0));
  Layout();
  UpdateControl(1);
}

void MScroll::SetScrollCurrentPos(int pos) {
  pos = std::clamp(pos, 0, std::max(max_, 0));
  // An unchanged position returns before Layout and the redraw.
  if (pos == pos_) return;
  pos_ = pos;
  Layout();
  UpdateControl(1);
}

void MScroll::SetScrollCurrentPosEx(int pos) {
  int before = pos_;
  SetScrollCurrentPos(pos);
  // Compares with the earlier value, so a request that clamps to the current position sends
  // nothing.
  if (pos_ != before) SendMessageW(kNotifyScroll, static_cast<unsigned>(pos_), 0);
}

void MScroll::SetScrollSize(int page, int step) {
  page_ = std::max(page, 0);
  step_ = step;
  Layout();
  UpdateControl(1);
}

void MScroll::SetScrollFinalPos() { SetScrollCurrentPos(max_); }

int MScroll::ScrollRow(int rows) {
  // Computed in 64 bits so that rows times step cannot overflow; position 40, rows -3, step 10
  // gives 10.
  int64_t target = static_cast<int64_t>(pos_) + static_cast<int64_t>(rows) * step_;
  int before = pos_;
  SetScrollCurrentPos(static_cast<int>(std::clamp<int64_t>(target, 0, std::max(max_, 0))));
  return pos_ != before ? 1 : 0;
}

int MScroll::GetPageSize() const {
  if (page_ > 0) return page_;
  int length = std::max(Length(), 0);
  // The automatic page is the bar's length unless ten lengths fall short of the range. Length 200
  // with max 5000 gives 500; with max 1000 it gives 200.
  if (static_cast<int64_t>(length) * 10 < max_) return max_ / 10;
  return length;
}

void MScroll::SetArrowSize(int arrow) {
  arrow_ = std::max(arrow, 0);
  Layout();
  UpdateControl(1);
}

bool MScroll::IsScrollShown() const {
  if (!visible_) return false;
  return !when_needed_ || GetPageSize() < max_;
}

void MScroll::SetVisibleWhenNeeded(int on) {
  when_needed_ = on ? 1 : 0;
  UpdateControl(1);
}

// ---------------------------------------------------------------------------
// Thumb geometry
// ---------------------------------------------------------------------------

int MScroll::ThumbLength(int track, int page, int max, int arrow) {
  if (track <= 0) return 0;
  // The page's share of the track; a range of 0 or less gives the whole track.
  int64_t share = max > 0 ? static_cast<int64_t>(page) * track / max : track;
  int length = static_cast<int>(std::max<int64_t>(arrow / 2, share));
  // Any thumb under 100 pixels becomes min(track - 50, 100). Track 400, page 200, max 5000 gives
  // share 16, so 100; track 120 gives 70.
  if (length < 100) length = track - 50 <= 100 ? track - 50 : 100;
  // The rule above leaves no thumb on tracks of 50 pixels or less.
  length = std::max(length, std::min(track, kMinThumb));
  return std::min(length, track);
}

void MScroll::PlaceThumb(int thumb_start, int thumb_length) {
  if (horizontal_) {
    thumb_ = CRect(thumb_start, rect_.top, thumb_start + thumb_length, rect_.bottom);
  } else {
    thumb_ = CRect(rect_.left, thumb_start, rect_.right, thumb_start + thumb_length);
  }
}

void MScroll::Layout() {
  int track = Track();
  int start = Start();
  int end = start + Length();
  int thumb = ThumbLength(track, GetPageSize(), max_, arrow_);
  int room = track - thumb;
  // Track 260 with a thumb of 100 leaves room 160, and position 500 of 1000 then gives offset 80
  // past the start arrow.
  int64_t offset = max_ > 0 && room > 0 ? static_cast<int64_t>(pos_) * room / max_ : 0;
  int low = start + arrow_;
  int high = std::max(low, end - arrow_ - arrow_ / 2);
  int thumb_start = std::clamp(static_cast<int>(low + offset), low, high);
  // Keeps the thumb's far edge at or before end - arrow_. When it is pulled back, pos_ is
  // recomputed from the new start so that position and thumb agree.
  if (thumb_start + thumb > end - arrow_) {
    // Pulled back to the end of the track; the position follows the thumb.
    thumb_start = std::max(low, end - arrow_ - thumb);
    if (room > 0 && max_ > 0) pos_ = static_cast<int>(static_cast<int64_t>(thumb_start - low) * max_ / room);
  }
  PlaceThumb(thumb_start, thumb);
}

bool MScroll::MoveThumbTo(int thumb_start) {
  int track = Track();
  // Keeps the thumb's current length and moves only its start.
  int thumb = horizontal_ ? thumb_.Width() : thumb_.Height();
  int low = Start() + arrow_;
  int room = track - thumb;
  thumb_start = std::clamp(thumb_start, low, low + std::max(room, 0));
  int current = horizontal_ ? thumb_.left : thumb_.top;
  // A thumb that did not move sends no report.
  if (thumb_start == current) return false;
  PlaceThumb(thumb_start, thumb);
  // The inverse of Layout: start 100 with low 20, room 160 and max 1000 gives position 500.
  pos_ = room > 0 && max_ > 0 ? static_cast<int>(static_cast<int64_t>(thumb_start - low) * max_ / room) : 0;
  UpdateControl(1);
  // Set only around the report, so an owner reacting to it can use IsChangeing to tell this report
  // from its own position changes.
  changing_ = 1;
  SendMessageW(kNotifyScroll, static_cast<unsigned>(pos_), 0);
  changing_ = 0;
  return true;
}

// ---------------------------------------------------------------------------
// MControl
// ---------------------------------------------------------------------------

void MScroll::InitControl(PaintManager* manager) {
  MControlFont::InitControl(manager);
  LoadPicture();
}

void MScroll::LoadPicture() {
  if (manager_ == nullptr) return;
  unsigned res = horizontal_ ? manager_->GetHScrollResID() : manager_->GetVScrollResID();
  // Tries the manager's four-frame resource first and remembers its id. Without one, it falls back
  // to the one-frame skin file and sets picture_res_ to 0.
  if (res != 0 && SetImage(res, u"PNG", 4)) {
    picture_res_ = res;
    return;
  }
  picture_res_ = 0;
  SetImage(SkinPictureName(), 1);
}

// A hidden bar takes no hits, so clicks reach whatever lies beneath it.
bool MScroll::PtInRect(CPoint point) { return IsScrollShown() && rect_.PtInRect(point); }

void MScroll::SetControlRect(CRect rect) {
  MControlFont::SetControlRect(rect);
  // Track and thumb depend on the rectangle, so the thumb is placed again.
  Layout();
}

void MScroll::SetControlEnabled(int enabled) {
  MControlFont::SetControlEnabled(enabled);
  if (!enabled) {
    // Disabling ends any drag and drops the hover or pressed frame.
    dragging_ = false;
    state_ = 0;
  }
}

void MScroll::DrawControl(cairo_t* dc, const CRect&) {
  if (!IsScrollShown()) return;
  if (manager_ != nullptr) {
    unsigned res = horizontal_ ? manager_->GetHScrollResID() : manager_->GetVScrollResID();
    if (res != picture_res_ || image_ == nullptr) LoadPicture();
  }
  if (image_ == nullptr) return;
  int frame_w = GetFrameWidth();
  // Corner size for the frame drawing: half of the smaller of frame width and picture height, at
  // least 1.
  int corner = std::max(1, std::min(frame_w, image_height_) / 2);
  // Only a picture with four or more frames has a track frame (index 3).
  if (image_count_ >= 4) DrawImageFrame(dc, 3, rect_, corner);
  // With fewer than three frames the thumb always uses frame 0.
  if (!thumb_.IsRectEmpty()) DrawImageFrame(dc, image_count_ >= 3 ? state_ : 0, thumb_, corner);
}

void MScroll::SetState(int state) {
  if (state == state_) return;
  state_ = state;
  UpdateControl(1);
}

int MScroll::OnControlMouseMove(unsigned, CPoint point) {
  if (!IsScrollShown() || !enabled_) return 0;
  if (dragging_) {
    // The thumb moves by the pointer's travel since the press. A press at 150 with the thumb at
    // 100, then a pointer at 170, asks for 120.
    MoveThumbTo(drag_thumb_ + Along(point) - drag_point_);
    return 1;
  }
  SetState(thumb_.PtInRect(point) ? 1 : 0);
  return rect_.PtInRect(point) ? 1 : 0;
}

int MScroll::OnControlLButtonDown(unsigned, CPoint point) {
  if (!IsScrollShown() || !enabled_ || !rect_.PtInRect(point)) return 0;
  int thumb_start = horizontal_ ? thumb_.left : thumb_.top;
  if (thumb_.PtInRect(point)) {
    dragging_ = true;
    drag_point_ = Along(point);
    drag_thumb_ = thumb_start;
    SetState(2);
    return 1;
  }
  // A press beside the thumb moves it by the page's share of the track in pixels. Track 260, page
  // 300 and max 1000 give 78.
  int jump = max_ > 0 ? static_cast<int>(static_cast<int64_t>(Track()) * GetPageSize() / max_) : 0;
  MoveThumbTo(Along(point) < thumb_start ? thumb_start - jump : thumb_start + jump);
  return 1;
}

int MScroll::OnControlLButtonUp(unsigned, CPoint point) {
  bool was = dragging_;
  // The drag ends on every release, even when the bar is hidden. The result is 1 only when a drag
  // was ended.
  dragging_ = false;
  if (!IsScrollShown()) return 0;
  SetState(thumb_.PtInRect(point) ? 1 : 0);
  return was ? 1 : 0;
}

}  // namespace Velum

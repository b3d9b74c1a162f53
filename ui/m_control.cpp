/*
 * Gives a control its base behaviour in a tree: each MControl owns two lists, areas_ drawn before
 * it and children_ drawn after it, and only children_ receives mouse, key, scroll and timer
 * events. Mouse dispatch remembers a hot_child_, which gets later moves while pressed or pointed
 * at, as well as button-ups, double clicks and scrolls. Redraw requests climb through
 * parent_->OnControlUpdate and notifications through OnBaseMessage. The PaintManager set by
 * SetManager keeps focus, cursor, tooltip and the deferral of off-thread updates; with no manager
 * those features do nothing.
 */
#include "ui/m_control.h"

#include "ui/notify_codes.h"
#include "ui/paint_manager.h"

namespace Velum {

// The library's own cursor names; SetCursorEx compares pointers, not texts.
const char16_t* const kCursorArrow = u"arrow";
const char16_t* const kCursorWait = u"wait";
const char16_t* const kCursorCross = u"cross";
const char16_t* const kCursorSizeWE = u"sizewe";
const char16_t* const kCursorSizeNS = u"sizens";
const char16_t* const kCursorHand = u"hand";
const char16_t* const kCursorHelp = u"help";

// parent_control_ is null when the parent is not a control; the flags are stored as 0 or 1.
MControl::MControl(MObject* parent, unsigned id, CRect rect, int visible, int enabled, int response)
    : parent_(parent), parent_control_(dynamic_cast<MControl*>(parent)), id_(id), rect_(rect),
      visible_(visible ? 1 : 0), enabled_(enabled ? 1 : 0), response_(response ? 1 : 0) {}

MControl::~MControl() {
  // The children go first; the manager is then told to forget this control so it keeps no pointer
  // to it.
  RemoveAllControl();
  if (manager_ != nullptr) manager_->ForgetControl(this);
}

const char16_t* MControl::GetClassNameW() { return u"FSControl"; }

// ---------------------------------------------------------------------------
// Default virtual operations
// ---------------------------------------------------------------------------

void MControl::InitControl(PaintManager*) {}

// A hidden control is never hit.
bool MControl::PtInRect(CPoint point) { return visible_ && rect_.PtInRect(point); }

void MControl::DrawSubControls(cairo_t* dc, const CRect& clip) {
  children_.ForEach([&](MControl* c) {
    if (c->IsVisible()) c->Draw(dc, clip);
  });
}

bool MControl::IsDraw(CPoint) { return false; }

void MControl::SetUpdate(int update, uint32_t colour) {
  // An atomic store, so another thread can read the flag. Only children overlapping this control's
  // rectangle are marked.
  update_.store(update ? 1 : 0, std::memory_order_release);
  children_.ForEach([&](MControl* c) {
    if (c->GetRect().Intersects(rect_)) c->SetUpdate(update, colour);
  });
}

int MControl::SetControlFocus(int focus) {
  // Losing focus clears it from every child; gaining focus changes nothing here.
  if (!focus) children_.ForEach([](MControl* c) { c->SetControlFocus(0); });
  return 0;
}

void MControl::InitUI(CRect) {}

bool MControl::OnMousePointChange(CPoint point, CPoint& out) {
  // No translation: false makes the children get the original point.
  out = point;
  return false;
}

bool MControl::OnCheckMouseResponse(unsigned, CPoint) { return true; }

int MControl::OnWindowMessage(UINT, WPARAM, LPARAM) { return 0; }

int MControl::OnMessage(unsigned, unsigned, unsigned, intptr_t) { return 0; }

void MControl::SetControlRect(CRect rect) {
  rect_ = rect;
  OnPositionChange();
}

void MControl::SetControlVisible(int visible) { visible_ = visible ? 1 : 0; }
void MControl::SetControlWndVisible(int) {}
void MControl::SetControlEnabled(int enabled) { enabled_ = enabled ? 1 : 0; }

int MControl::OnControlTimer() { return 0; }

std::unique_ptr<Bitmap> MControl::GetControlDropBitmap() { return nullptr; }

int MControl::OnControlMouseMove(unsigned, CPoint) { return 0; }

int MControl::OnControlSetCursor(unsigned, CPoint point) {
  // A cursor_ of 0 means none was set; the cursor is set only while the point lies inside the
  // rectangle.
  if (cursor_ == 0 || !rect_.PtInRect(point) || manager_ == nullptr) return 0;
  manager_->SetCursor(cursor_);
  return 1;
}

int MControl::OnControlLButtonDown(unsigned, CPoint) { return 0; }
int MControl::OnControlLButtonUp(unsigned, CPoint) { return 0; }
int MControl::OnControlLButtonDblClk(unsigned, CPoint) { return 0; }
int MControl::OnControlScroll(int, unsigned, CPoint) { return 0; }
int MControl::OnControlRButtonDown(unsigned, CPoint) { return 0; }
int MControl::OnControlRButtonUp(unsigned, CPoint) { return 0; }
int MControl::OnControlRButtonDblClk(unsigned, CPoint) { return 0; }

int MControl::OnControlKeyDown(unsigned key, unsigned, unsigned flags) {
  // An accelerator matches only when both the key and the exact flags match.
  return accel_key_ != 0 && key == accel_key_ && flags == accel_flags_ ? 1 : 0;
}

void MControl::OnPositionChange() {}

void MControl::InvalidateRect(const CRect& rect, int erase) {
  if (manager_ == nullptr) return;
  // A layered window invalidates its whole client rectangle, whatever rectangle is asked for.
  manager_->InvalidateRect(manager_->IsLayered() ? manager_->GetClientRect() : rect, erase);
}

// ---------------------------------------------------------------------------
// Tree and manager
// ---------------------------------------------------------------------------

void MControl::SetManager(PaintManager* manager) {
  manager_ = manager;
  // InitControl runs each time a manager is set.
  InitControl(manager);
}

void MControl::AddControl(std::unique_ptr<MControl> control, unsigned list) {
  if (!control) return;
  // A child starts with the manager of its owner.
  if (control->GetManager() == nullptr && manager_ != nullptr) control->SetManager(manager_);
  // List 0 is areas_; any other value is children_.
  if (list == 0) {
    areas_.Add(std::move(control));
  } else {
    children_.Add(std::move(control));
  }
}

// Searches depth first, children_ before areas_, and each child's subtree through its own
// GetControl. This control's own id is not checked, and the first match wins.
MControl* MControl::GetControl(unsigned id) {
  auto search = [id](const ControlList& list) -> MControl* {
    MControl* found = nullptr;
    list.FindIf([&](MControl* c) {
      if (c->GetControlID() == id) {
        found = c;
      } else {
        found = c->GetControl(id);
      }
      return found != nullptr;
    });
    return found;
  };
  if (MControl* c = search(children_)) return c;
  return search(areas_);
}

bool MControl::RemoveControl(MControl* control) {
  if (control == nullptr) return false;
  // Focus and the hot child are released before removal, so neither the manager nor the dispatch
  // keeps pointing at the control. Only the two direct lists are searched.
  if (manager_ != nullptr && manager_->GetFocusControl() == control) {
    control->SetControlFocus(0);
    manager_->ForgetFocus();
  }
  if (hot_child_ == control) hot_child_ = nullptr;
  return children_.Remove(control) || areas_.Remove(control);
}

void MControl::RemoveAllControl() {
  // hot_child_ is cleared before the lists, so it never points into a cleared list.
  hot_child_ = nullptr;
  areas_.Clear();
  children_.Clear();
}

// ---------------------------------------------------------------------------
// Geometry and state
// ---------------------------------------------------------------------------

void MControl::SetRect(CRect rect) {
  CRect old = rect_;
  SetControlRect(rect);
  // The union covers the old place too. Moving from (0,0,10,10) to (20,0,30,10) redraws
  // (0,0,30,10).
  if (visible_) RequestRedraw(old.United(rect_), 1);
}

// Width and height become right and bottom: x 5 with width 10 gives right 15.
void MControl::SetRect(int x, int y, int width, int height) { SetRect(CRect(x, y, x + width, y + height)); }

void MControl::SetVisible(int visible) { SetVisible(visible, 1); }

void MControl::SetVisible(int visible, int redraw) {
  // Compared as truth values, so 2 after 1 changes nothing. Becoming hidden redraws too, clearing
  // the old area.
  if ((visible != 0) == (visible_ != 0)) return;
  SetControlVisible(visible);
  if (redraw) RequestRedraw(rect_, 1);
}

void MControl::SetParent(MObject* parent) {
  parent_ = parent;
  parent_control_ = dynamic_cast<MControl*>(parent);
}

// The walk ends at the first owner that is not a control: a dialog, or any
// other window object (menu, popup), which has no visible flag of its own to
// consult. Ticks run it on the timer thread, so it touches no window object:
// one may be in its destructor.
int MControl::IsParentVisible() const {
  // A parent that is not a control makes the loop run zero times, giving 1. An owner chain cut off
  // at a control with no parent gives 0.
  if (parent_ == nullptr) return 0;
  int visible = 1;
  for (const MControl* c = parent_control_; c != nullptr; c = c->parent_control_) {
    visible = visible && c->IsVisible();
    if (c->parent_ == nullptr) return 0;
  }
  return visible;
}

void MControl::SetEnabled(int enabled) {
  if ((enabled != 0) == (enabled_ != 0)) return;
  SetControlEnabled(enabled);
  // Redrawn only when visible.
  if (visible_) RequestRedraw(rect_, 1);
}

// ---------------------------------------------------------------------------
// Cursor and tooltip
// ---------------------------------------------------------------------------

int MControl::SetCursorEx(const char16_t* name) {
  static const struct {
    const char16_t* const* name;
    UINT cursor;
  } kCursors[] = {
      {&kCursorArrow, IDC_ARROW}, {&kCursorWait, IDC_WAIT},     {&kCursorCross, IDC_CROSS},
      {&kCursorSizeWE, IDC_SIZEWE}, {&kCursorSizeNS, IDC_SIZENS}, {&kCursorHand, IDC_HAND},
      {&kCursorHelp, IDC_HELP},
  };
  // Only the seven names in the table are known; any other pointer returns 0 and leaves cursor_ as
  // it was.
  for (const auto& entry : kCursors) {
    if (name == *entry.name) {
      cursor_ = entry.cursor;
      return 1;
    }
  }
  return 0;
}

void MControl::SetTooltip(const std::u16string& text, CRect rect) {
  if (manager_ == nullptr) return;
  // tooltip_ is not changed; the manager records this control's id as the tooltip's owner.
  manager_->SetTooltip(text, rect);
  manager_->SetTooltipCtrlID(id_);
}

void MControl::ClearTooltip() {
  tooltip_.clear();
  // The manager's tooltip is cleared only when this control's id owns it.
  if (manager_ != nullptr && manager_->GetTooltipCtrlID() == id_) manager_->ClearTooltip();
}

void MControl::SetTooltipCtrlID(unsigned id) {
  if (manager_ != nullptr) manager_->SetTooltipCtrlID(id);
}

unsigned MControl::GetTooltipCtrlID() const { return manager_ ? manager_->GetTooltipCtrlID() : 0; }

// ---------------------------------------------------------------------------
// Dispatch
// ---------------------------------------------------------------------------

CPoint MControl::ChildPoint(const MControl* child, CPoint original, CPoint translated, bool changed) const {
  // Without a translation every child gets the original point, and children with id 1 or 2 get it
  // even with one.
  if (!changed) return original;
  unsigned id = child->GetControlID();
  return id == 1 || id == 2 ? original : translated;
}

int MControl::OnMouseMove(unsigned flags, CPoint point) {
  if (!AcceptsMouse()) return 0;
  CPoint moved;
  bool changed = OnMousePointChange(point, moved);
  MControl* had = hot_child_;
  if (hot_child_ != nullptr) {
    CPoint cp = ChildPoint(hot_child_, point, moved, changed);
    // While the button is down the hot child keeps every move, even outside its rectangle.
    if (pressed_ || (hot_child_->PtInRect(cp) && hot_child_->OnCheckMouseResponse(flags, cp))) {
      return hot_child_->OnMouseMove(flags, cp);
    }
  }
  // No hot child kept the move, so the tooltip, cursor and own handler see it. Then each child is
  // offered it when no button is down, and the last child that takes it while holding the point
  // becomes hot.
  hot_child_ = nullptr;
  bool inside = PtInRect(point);
  if (!tooltip_.empty() && inside && OnCheckMouseResponse(flags, point) && manager_ != nullptr &&
      manager_->GetTooltipCtrlID() != id_) {
    manager_->SetTooltip(tooltip_, rect_);
    manager_->SetTooltipCtrlID(id_);
  }
  OnControlSetCursor(flags, point);
  int own = OnControlMouseMove(flags, point);
  if (track_leave_) outside_ = inside ? 0 : 1;
  if (!pressed_) {
    children_.ForEach([&](MControl* c) {
      CPoint cp = ChildPoint(c, point, moved, changed);
      if (c->OnMouseMove(flags, cp) && c->PtInRect(cp)) hot_child_ = c;
    });
  }
  // Reports 1 when a child is hot now or was before, so leaving a child also counts as handled.
  return hot_child_ != nullptr || had != nullptr ? 1 : own;
}

int MControl::DispatchButtonDown(unsigned flags, CPoint point, bool right) {
  if (!AcceptsMouse()) return 0;
  CPoint moved;
  bool changed = OnMousePointChange(point, moved);
  // pressed_ is set only for presses inside this control's own rectangle.
  pressed_ = rect_.PtInRect(point) ? 1 : 0;
  // The last matching child in list order is the one drawn last, on top of the others.
  hot_child_ = children_.FindLastIf([&](MControl* c) {
    return c->PtInRect(ChildPoint(c, point, moved, changed)) && c->IsVisible() && c->IsEnabled() &&
           c->GetRresponse();
  });
  if (hot_child_ != nullptr) {
    CPoint cp = ChildPoint(hot_child_, point, moved, changed);
    return right ? hot_child_->OnRButtonDown(flags, cp) : hot_child_->OnLButtonDown(flags, cp);
  }
  // Only when no child takes the press does this control take focus.
  if (manager_ != nullptr) {
    manager_->SetFocusControl(this);
  } else {
    SetControlFocus(1);
  }
  return right ? OnControlRButtonDown(flags, point) : OnControlLButtonDown(flags, point);
}

int MControl::DispatchButtonUp(unsigned flags, CPoint point, bool right) {
  if (!AcceptsMouse()) return 0;
  CPoint moved;
  bool changed = OnMousePointChange(point, moved);
  // pressed_ is cleared before forwarding; hot_child_ stays for the moves that follow.
  pressed_ = 0;
  if (hot_child_ != nullptr) {
    CPoint cp = ChildPoint(hot_child_, point, moved, changed);
    return right ? hot_child_->OnRButtonUp(flags, cp) : hot_child_->OnLButtonUp(flags, cp);
  }
  return right ? OnControlRButtonUp(flags, point) : OnControlLButtonUp(flags, point);
}

int MControl::DispatchDblClk(unsigned flags, CPoint point, bool right) {
  if (!AcceptsMouse()) return 0;
  CPoint moved;
  bool changed = OnMousePointChange(point, moved);
  pressed_ = rect_.PtInRect(point) ? 1 : 0;
  if (hot_child_ != nullptr) {
    MControl* child = hot_child_;
    CPoint cp = ChildPoint(child, point, moved, changed);
    int result = right ? child->OnRButtonDblClk(flags, cp) : child->OnLButtonDblClk(flags, cp);
    // A child that ignores the double click and has no double-click flag gets it as a second
    // press, so quick clicks still register.
    if (!result && !child->GetDblClk()) {
      result = right ? child->OnRButtonDown(flags, cp) : child->OnLButtonDown(flags, cp);
    }
    return result;
  }
  // Without its own double-click flag, this control treats the double click as a press.
  if (!dbl_clk_) return right ? OnControlRButtonDown(flags, point) : OnControlLButtonDown(flags, point);
  if (notify_dbl_clk_ && rect_.PtInRect(point)) {
    SendMessageW(kNotifyDblClick, flags, reinterpret_cast<intptr_t>(&point));
  }
  return right ? OnControlRButtonDblClk(flags, point) : OnControlLButtonDblClk(flags, point);
}

int MControl::OnLButtonDown(unsigned flags, CPoint point) { return DispatchButtonDown(flags, point, false); }
int MControl::OnRButtonDown(unsigned flags, CPoint point) { return DispatchButtonDown(flags, point, true); }
int MControl::OnLButtonUp(unsigned flags, CPoint point) { return DispatchButtonUp(flags, point, false); }
int MControl::OnRButtonUp(unsigned flags, CPoint point) { return DispatchButtonUp(flags, point, true); }
int MControl::OnLButtonDblClk(unsigned flags, CPoint point) { return DispatchDblClk(flags, point, false); }
int MControl::OnRButtonDblClk(unsigned flags, CPoint point) { return DispatchDblClk(flags, point, true); }

int MControl::OnScroll(int delta, unsigned flags, CPoint point) {
  // Unlike the moves, scrolls check the flags directly.
  if (!visible_ || !response_ || !enabled_) return 0;
  CPoint moved;
  bool changed = OnMousePointChange(point, moved);
  if (hot_child_ != nullptr) {
    CPoint cp = ChildPoint(hot_child_, point, moved, changed);
    if (hot_child_->PtInRect(cp) && hot_child_->OnCheckMouseResponse(flags, cp)) {
      return hot_child_->OnScroll(delta, flags, cp);
    }
  }
  if (!rect_.PtInRect(point)) return 0;
  // This control's own handler comes before its children; the first child in list order that takes
  // the scroll ends the search.
  if (OnControlScroll(delta, flags, point)) return 1;
  MControl* taker = children_.FindIf([&](MControl* c) {
    CPoint cp = ChildPoint(c, point, moved, changed);
    return c->PtInRect(cp) && c->OnScroll(delta, flags, cp);
  });
  return taker != nullptr ? 1 : 0;
}

// Keys go down the chain of focused children; at the deepest level the hot
// child, the control itself and then every child may take the key. Hidden or
// disabled controls take no keys (their accelerators included).
int MControl::OnKeyDown(unsigned key, unsigned repeat, unsigned flags) {
  if (!visible_ || !enabled_) return 0;
  // key_down_ is set even when no one takes the key, and the notification is sent whether the key
  // was taken or not.
  key_down_ = 1;
  int taken = 0;
  if (MControl* focused = children_.FindIf([](MControl* c) { return c->IsFocused() != 0; })) {
    taken = focused->OnKeyDown(key, repeat, flags) ? 1 : 0;
  } else if (hot_child_ != nullptr && hot_child_->OnKeyDown(key, repeat, flags)) {
    taken = 1;
  } else if (OnControlKeyDown(key, repeat, flags)) {
    taken = 1;
  } else if (children_.FindIf([&](MControl* c) { return c->OnKeyDown(key, repeat, flags) != 0; })) {
    taken = 1;
  }
  if (notify_key_) SendMessageW(kNotifyKey, key, flags);
  return taken;
}

int MControl::OnKeyUp(unsigned key, unsigned repeat, unsigned flags) {
  // No visibility check here, so a control hidden while a key is down still clears its flag.
  key_down_ = 0;
  if (MControl* focused = children_.FindIf([](MControl* c) { return c->IsFocused() != 0; })) {
    return focused->OnKeyUp(key, repeat, flags);
  }
  return 0;
}

// Runs on the multimedia timer thread too: the children are skipped for this
// tick when the window thread is changing the list.
int MControl::OnTimer() {
  // The control's own tick runs whatever its visibility; children run only when visible and
  // flagged to run timers.
  int changed = OnControlTimer() ? 1 : 0;
  children_.TryForEach([&](MControl* c) {
    if (c->IsVisible() && c->IsRunTimer() && c->OnTimer()) changed = 1;
  });
  return changed;
}

void MControl::Draw(cairo_t* dc, const CRect& clip) {
  // Areas are drawn only where they overlap this control's rectangle; then the control itself,
  // then its children.
  if (!visible_ || !rect_.Intersects(clip)) return;
  areas_.ForEach([&](MControl* a) {
    if (a->GetRect().Intersects(rect_)) a->Draw(dc, clip);
  });
  DrawControl(dc, clip);
  DrawSubControls(dc, clip);
}

// ---------------------------------------------------------------------------
// Caches, focus, timers, redraw requests
// ---------------------------------------------------------------------------

namespace {

// The cached context is reused between draws, so the clip, matrix and operator left from the last
// use are reset.
cairo_t* PrepareCache(Bitmap& bitmap, int width, int height) {
  bitmap.Resize(width, height);
  cairo_t* cr = bitmap.Context();
  if (cr != nullptr) {
    cairo_reset_clip(cr);
    cairo_identity_matrix(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  }
  return cr;
}

}  // namespace

cairo_t* MControl::UpdateMemDC(int width, int height) {
  // Asking for the memory cache also marks the control for update.
  update_.store(1, std::memory_order_release);
  return PrepareCache(mem_, width, height);
}

cairo_t* MControl::UpdateAnimateDC(int width, int height) { return PrepareCache(animate_cache_, width, height); }

bool MControl::IsFocusControl() const { return manager_ != nullptr && manager_->GetFocusControl() == this; }

MControl* MControl::GetNextFocusableControl() {
  // Searches only the direct children, starting from the manager's focused control.
  return NextFocusable(children_, manager_ ? manager_->GetFocusControl() : nullptr);
}

MControl* MControl::GetPrevFocusableControl() {
  return PrevFocusable(children_, manager_ ? manager_->GetFocusControl() : nullptr);
}

void MControl::AddMTimer() {
  if (manager_ != nullptr) manager_->AddMTimer(this);
}

void MControl::RequestRedraw(CRect rect, int refresh) {
  // Without a parent, the request is dropped.
  if (parent_ != nullptr) parent_->OnControlUpdate(rect, refresh, this);
}

// Off the window's thread the rectangle, the visible flag and the owners'
// state belong to the window's thread: the request waits for it there.
void MControl::UpdateControl(int refresh, int force) {
  // true means the manager queued the request for the window's thread. force redraws even a hidden
  // control.
  if (manager_ != nullptr && manager_->DeferControlUpdate(this, nullptr, refresh, force)) return;
  if (visible_ || force) RequestRedraw(rect_, refresh);
}

void MControl::UpdateControl(CRect rect, int refresh, int force) {
  if (manager_ != nullptr && manager_->DeferControlUpdate(this, &rect, refresh, force)) return;
  if (visible_ || force) RequestRedraw(rect, refresh);
}

void MControl::UpdateAControl(int frame, int force) {
  // The flag is inverted: frame 0 stores 1.
  animate_.store(frame ? 0 : 1, std::memory_order_release);
  if (manager_ != nullptr && manager_->DeferControlUpdate(this, nullptr, 0, force)) return;
  if (visible_ || force) RequestRedraw(rect_, 0);
}

int MControl::SendMessageW(unsigned code, unsigned wParam, intptr_t lParam) {
  // The parent gets this control's id; without a parent the result is 0.
  return parent_ != nullptr ? parent_->OnBaseMessage(id_, code, wParam, lParam) : 0;
}

// Mode 0 offsets from low, or from high when counting from the far end: low 10, high 110, value 20
// gives 30 or 90. Mode 2 takes a percentage of the span: 50 gives 60, and 150 gives 160, clamped
// to 110; there is no clamp at low. Any other mode gives 0.
int MControl::PositionItem2Value(const PositionItem& item, int low, int high) {
  switch (item.mode) {
    case 0:
      return static_cast<int>(item.from_far ? high - item.value : low + item.value);
    case 1: {
      // The half pixel of an odd span counts before truncation.
      float centre = low + (high - low) / 2.0f;
      // For example, low 10 and high 21 give a centre of 15.5, so value 2 gives 17, or 13 from the
      // far end.
      return static_cast<int>(item.from_far ? centre - item.value : centre + item.value);
    }
    case 2: {
      int value = static_cast<int>(low + (high - low) * item.value / 100.0f);
      return value > high ? high : value;
    }
    default:
      return 0;
  }
}

}  // namespace Velum

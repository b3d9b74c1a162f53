/*
 * A scrolling container control that owns two scroll bars as ordinary children, found again by
 * their ids 1 and 2 whenever they are needed. The bars are made in the constructor and re-placed
 * along the right and bottom edges each time the panel's rectangle changes. Each axis's pixel
 * offset is derived on demand from its bar's range, page and position. Drawing, mouse points and
 * redraw requests for the other children are shifted by that offset. Children are created by class
 * name through the control factory and put in either the areas list or the children list.
 */
#include "ui/controls/m_panel.h"

#include <algorithm>
#include <memory>

#include "ui/control_factory.h"
#include "ui/controls/c_scroll_horizontal.h"
#include "ui/controls/c_scroll_vertical.h"
#include "ui/notify_codes.h"

namespace Velum {

MPanel::MPanel(MObject* parent, unsigned id, CRect rect, int visible)
    : MControlFont(parent, id, rect, {}, visible, 1, 1) {
  // The bars exist from construction onward, so GetVScrollBar and GetHScrollBar find them before
  // any other child is added.
  CreateScrollBars();
}

MPanel::MPanel(MObject* parent, unsigned id, CRect rect, const std::u16string& title, int visible, int enabled)
    : MControlFont(parent, id, rect, title, visible, enabled, 1) {
  CreateScrollBars();
}

MPanel::~MPanel() = default;

void MPanel::CreateScrollBars() {
  // The bars start with an empty rectangle and a 0 flag; PlaceScrollBars gives them their real
  // edges straight after.
  AddControl(std::make_unique<CScrollVertical>(this, kVScrollId, CRect(), 0));
  AddControl(std::make_unique<CScrollHorizontal>(this, kHScrollId, CRect(), 0));
  PlaceScrollBars();
}

void MPanel::PlaceScrollBars() {
  if (CScrollVertical* v = GetVScrollBar()) {
    // For a panel at (0,0,200,100), the vertical bar gets (193,0,200,100) and the horizontal one
    // gets (0,93,200,100). Both run the full length of their edge, so they overlap in the
    // bottom-right corner.
    v->SetControlRect(CRect(rect_.right - kScrollThickness, rect_.top, rect_.right, rect_.bottom));
  }
  if (CScrollHorizontal* h = GetHScrollBar()) {
    h->SetControlRect(CRect(rect_.left, rect_.bottom - kScrollThickness, rect_.right, rect_.bottom));
  }
}

CScrollVertical* MPanel::GetVScrollBar() const {
  // The search is by id only, so a child with id 1 that is not a CScrollVertical makes the cast
  // return null.
  MControl* c = children_.FindIf([](MControl* c) { return c->GetControlID() == kVScrollId; });
  return dynamic_cast<CScrollVertical*>(c);
}

CScrollHorizontal* MPanel::GetHScrollBar() const {
  MControl* c = children_.FindIf([](MControl* c) { return c->GetControlID() == kHScrollId; });
  return dynamic_cast<CScrollHorizontal*>(c);
}

namespace {

// The offset is (max - page) x pos / max, computed in 64 bits so that large ranges cannot
// overflow. With max 1000, page 200 and pos 500, room is 800 and the offset is 400. A hidden bar,
// a non-positive range, or a page that fills the range gives 0.
int Offset(const MScroll* bar) {
  if (bar == nullptr || !bar->IsScrollShown()) return 0;
  int max = bar->GetScrollMaxRange();
  int room = max - bar->GetPageSize();
  if (max <= 0 || room <= 0) return 0;
  return static_cast<int>(static_cast<int64_t>(room) * bar->GetScrollCurrentPos() / max);
}

}  // namespace

int MPanel::GetVScrollOffset() const { return Offset(GetVScrollBar()); }
int MPanel::GetHScrollOffset() const { return Offset(GetHScrollBar()); }

// ---------------------------------------------------------------------------
// Creation by class name
// ---------------------------------------------------------------------------

MControl* MPanel::CreateControl(unsigned list, MObject* parent, const std::u16string& class_name, unsigned id,
                                CRect rect, const std::u16string& title, int a, int b) {
  // Every control made here gets the panel's manager if the panel has one. Children made before
  // that point receive it in InitControl.
  std::unique_ptr<MControl> control =
      ControlFactory::Create(ControlLevel::kPanel, parent, class_name, id, rect, title, a, b);
  if (!control) return nullptr;
  if (manager_ != nullptr) control->SetManager(manager_);
  MControl* raw = control.get();
  // List 0 is the areas list and list 1 is the children list. For either list the panel keeps
  // ownership and the returned pointer only borrows.
  if (list == 0) {
    areas_.Add(std::move(control));
  } else if (list == 1) {
    children_.Add(std::move(control));
  } else {
    control.release();  // unlisted: the caller owns it
  }
  return raw;
}

MControl* MPanel::CreateArea(const std::u16string& class_name, unsigned id, CRect rect, const std::u16string& title,
                             int a, int b) {
  return CreateControl(0, this, class_name, id, rect, title, a, b);
}

MControl* MPanel::CreateControl(const std::u16string& class_name, unsigned id, CRect rect, const std::u16string& title,
                                int a, int b) {
  return CreateControl(1, this, class_name, id, rect, title, a, b);
}

// ---------------------------------------------------------------------------
// Messages and redraw requests
// ---------------------------------------------------------------------------

int MPanel::OnBaseMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) {
  // A scroll notification from either bar repaints the whole panel, because every shifted child
  // moves. The message is then passed to OnMessage like any other.
  if (IsScrollBarId(id) && code == kNotifyScroll) UpdateControl(1);
  return OnMessage(id, code, wParam, lParam);
}

int MPanel::OnMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) {
  return parent_ != nullptr ? parent_->OnBaseMessage(id, code, wParam, lParam) : 0;
}

int MPanel::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // FindIf stops at the first child that returns nonzero, so later children never see a message
  // that was already taken.
  return children_.FindIf([&](MControl* c) { return c->OnWindowMessage(msg, wParam, lParam) != 0; }) != nullptr ? 1 : 0;
}

// On the window's thread: requests made elsewhere wait in the manager's queue
// until it takes them, so the bars' positions are read where they change. The
// timer thread may be walking the children for a tick; rather than wait for
// it, the whole panel is repainted then.
int MPanel::OnControlUpdate(CRect rect, int refresh, MControl* control) {
  if (parent_ == nullptr) return 0;
  // Redraw requests from the bars, or with no control given, go up unshifted. Other children's
  // rectangles are in content coordinates and must be moved into view.
  if (control != nullptr && !IsScrollBarId(control->GetControlID())) {
    int dx = 0;
    int dy = 0;
    bool known = children_.TryForEach([&](MControl* c) {
      if (c->GetControlID() == kVScrollId) dy = Offset(dynamic_cast<MScroll*>(c));
      if (c->GetControlID() == kHScrollId) dx = Offset(dynamic_cast<MScroll*>(c));
    });
    if (!known) {
      rect = rect_;
    } else if (dx != 0 || dy != 0) {
      // With dy 40, a child's rectangle (10,50,60,70) becomes (10,10,60,30) and is then cut to the
      // panel.
      rect.OffsetRect(-dx, -dy);
      rect = rect.Intersected(rect_);
      if (rect.IsRectEmpty()) {
        // Out of view: only the child's cache needs dropping.
        if (refresh) control->SetUpdate(0, 0);
        return 0;
      }
    }
  }
  return parent_->OnControlUpdate(rect, refresh, control);
}

// ---------------------------------------------------------------------------
// MControl
// ---------------------------------------------------------------------------

void MPanel::InitControl(PaintManager* manager) {
  MControlFont::InitControl(manager);
  // Children made before the panel had a manager (its bars among them) get it now.
  children_.ForEach([&](MControl* c) {
    if (c->GetManager() == nullptr) c->SetManager(manager);
  });
  areas_.ForEach([&](MControl* c) {
    if (c->GetManager() == nullptr) c->SetManager(manager);
  });
}

void MPanel::DrawControl(cairo_t*, const CRect&) {}

// The clip is cut to the panel and moved into content coordinates for the children. With dy 40, a
// clip of (0,0,100,100) becomes the view (0,40,100,140), matching the cairo translation by -40.
void MPanel::DrawSubControls(cairo_t* dc, const CRect& clip) {
  int dx = GetHScrollOffset();
  int dy = GetVScrollOffset();
  CRect view = clip.Intersected(rect_);
  view.OffsetRect(dx, dy);
  bool moved = dx != 0 || dy != 0;
  if (moved) {
    cairo_save(dc);
    cairo_rectangle(dc, rect_.left, rect_.top, rect_.Width(), rect_.Height());
    cairo_clip(dc);
    cairo_translate(dc, -dx, -dy);
  }
  children_.ForEach([&](MControl* c) {
    // Bars are skipped here because the translation and the shifted view would misplace them.
    if (c->IsVisible() && !IsScrollBarId(c->GetControlID())) c->Draw(dc, moved ? view : clip);
  });
  if (moved) cairo_restore(dc);
  // The bars lie over the content.
  children_.ForEach([&](MControl* c) {
    if (c->IsVisible() && IsScrollBarId(c->GetControlID())) c->Draw(dc, clip);
  });
}

bool MPanel::OnMousePointChange(CPoint point, CPoint& out) {
  int dx = GetHScrollOffset();
  int dy = GetVScrollOffset();
  // Adding the offsets turns a window point into content coordinates, the reverse of the drawing
  // shift. The return value tells whether the point changed at all.
  out = CPoint(point.x + dx, point.y + dy);
  return dx != 0 || dy != 0;
}

void MPanel::SetControlRect(CRect rect) {
  MControlFont::SetControlRect(rect);
  // Runs after the base class has stored the new rectangle, since PlaceScrollBars reads rect_.
  PlaceScrollBars();
}

}  // namespace Velum

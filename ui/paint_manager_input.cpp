// PaintManager: mouse, wheel and keys turned into the control dispatch.
//
// The hover control is the top-level control under the pointer; it takes the
// moves while it still holds the point, and every move during a left press
// (so that a dragged thumb keeps following the pointer outside its control).
// A press on no control, or one the control declines, drags the window.
#include <cstdlib>

#include "ui/drag_session.h"
#include "ui/host/window_system.h"
#include "ui/m_control.h"
#include "ui/paint_manager.h"

namespace Velum {

bool PaintManager::HoverTakes(UINT flags, CPoint point) const {
  return hover_ != nullptr && hover_->IsVisible() && hover_->GetRresponse() && hover_->PtInRect(point) &&
         hover_->OnCheckMouseResponse(flags, point);
}

LRESULT PaintManager::OnMouseMove(UINT flags, CPoint point) {
  if (!tracking_ && hwnd_ != nullptr) {
    TRACKMOUSEEVENT tme;
    tme.dwFlags = TME_LEAVE | TME_HOVER;
    tme.hwndTrack = hwnd_;
    tme.dwHoverTime = 400;
    Velum::TrackMouseEvent(&tme);
    tracking_ = true;
  }
  if (drag_armed_ && (flags & MK_LBUTTON)) {
    // The drag starts on a move that stays close to the previous one along
    // at least one axis: a deliberate pull rather than a jump.
    bool near = std::abs(point.x - drag_origin_.x) < 3 || std::abs(point.y - drag_origin_.y) < 3;
    bool moved = point.x != drag_origin_.x || point.y != drag_origin_.y;
    drag_origin_ = point;
    if (near && moved) {
      StartDrag(point);
      return 1;
    }
  }
  if (hover_ != nullptr && (pressing_ || (hover_->PtInRect(point) && hover_->OnCheckMouseResponse(flags, point)))) {
    return hover_->OnMouseMove(flags, point);
  }
  ClearTooltip();
  if (pressing_) return 0;
  MControl* found = nullptr;
  controls_.ForEach([&](MControl* c) {
    c->OnMouseMove(flags, point);
    if (c->PtInRect(point) && c->GetRresponse()) found = c;
  });
  hover_ = found;
  return found != nullptr ? 1 : 0;
}

LRESULT PaintManager::OnMouseLeave() {
  ClearTooltip();
  tracking_ = false;
  if (!pressing_ && hover_ != nullptr) {
    MControl* left = hover_;
    hover_ = nullptr;
    left->OnMouseMove(0, CPoint(-1, -1));
  }
  return 1;
}

LRESULT PaintManager::OnLButtonDown(UINT flags, CPoint point, LPARAM lParam) {
  if (focus_ != nullptr && focus_ != hover_) {
    focus_->SetControlFocus(0);
    focus_ = nullptr;
  }
  int handled = 0;
  if (HoverTakes(flags, point)) {
    MControl* target = hover_;
    if (target->IsDragDrop() && target->IsEnabled()) {
      drag_bitmap_ = target->GetDropBitmap();
      drag_armed_ = drag_bitmap_ != nullptr;
      drag_origin_ = point;
    }
    pressing_ = true;
    SetFocusControl(target);
    handled = target->OnLButtonDown(flags, point);
    if (hwnd_ != nullptr && Velum::GetCapture() != hwnd_) Velum::SetCapture(hwnd_);
    if (handled) return 1;
    // Declined: the gesture becomes a window move, which takes the button
    // away from us, so the control's press is ended here.
    pressing_ = false;
    drag_armed_ = false;
    if (hover_ == target) target->OnLButtonUp(flags, CPoint(-1, -1));
  }
  if (wnd_drag_ && hwnd_ != nullptr) {
    Velum::ReleaseCapture();
    POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    Velum::ClientToScreen(hwnd_, &screen);
    Velum::SendMessage(hwnd_, WM_NCLBUTTONDOWN, static_cast<WPARAM>(HTCAPTION), PointToLParam(screen.x, screen.y));
  }
  return handled;
}

LRESULT PaintManager::OnLButtonUp(UINT flags, CPoint point) {
  ReleaseCapture();
  pressing_ = false;
  drag_armed_ = false;
  drag_bitmap_.reset();
  if (hover_ == nullptr || !hover_->IsVisible() || !hover_->GetRresponse()) return 0;
  MControl* target = hover_;
  CRect before = target->GetRect();
  int result = target->OnLButtonUp(flags, point);
  // The control may be gone now (a click can close a page): hover_ was
  // cleared then.
  if (hover_ == target && !before.PtInRect(point)) hover_ = nullptr;
  return result;
}

LRESULT PaintManager::OnLButtonDblClk(UINT flags, CPoint point) {
  if (focus_ != nullptr && focus_ != hover_) {
    focus_->SetControlFocus(0);
    focus_ = nullptr;
  }
  if (!HoverTakes(flags, point)) return 0;
  MControl* target = hover_;
  pressing_ = true;
  SetFocusControl(target);
  int result = target->OnLButtonDblClk(flags, point);
  if (hwnd_ != nullptr && Velum::GetCapture() != hwnd_) Velum::SetCapture(hwnd_);
  return result;
}

LRESULT PaintManager::OnRButton(UINT msg, UINT flags, CPoint point) {
  if (msg == WM_RBUTTONUP) {
    ReleaseCapture();
    if (hover_ == nullptr || !hover_->IsVisible() || !hover_->GetRresponse()) return 0;
    MControl* target = hover_;
    CRect before = target->GetRect();
    int result = target->OnRButtonUp(flags, point);
    if (hover_ == target && !before.PtInRect(point)) hover_ = nullptr;
    return result;
  }
  if (focus_ != nullptr && focus_ != hover_) {
    focus_->SetControlFocus(0);
    focus_ = nullptr;
  }
  if (!HoverTakes(flags, point)) return 0;
  MControl* target = hover_;
  SetFocusControl(target);
  int result = msg == WM_RBUTTONDOWN ? target->OnRButtonDown(flags, point) : target->OnRButtonDblClk(flags, point);
  if (hwnd_ != nullptr && Velum::GetCapture() != hwnd_) Velum::SetCapture(hwnd_);
  return result;
}

// Each notch is offered as OnScroll(1, direction, point): direction 1 for a
// turn towards the user, 0 away. Turns smaller than a notch add up.
LRESULT PaintManager::OnMouseWheel(WPARAM wParam, LPARAM lParam) {
  POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  if (hwnd_ != nullptr) Velum::ScreenToClient(hwnd_, &screen);
  CPoint point(screen.x, screen.y);
  int delta = GET_WHEEL_DELTA_WPARAM(wParam);
  wheel_remainder_ += delta;
  int notches = wheel_remainder_ / WHEEL_DELTA;
  wheel_remainder_ -= notches * WHEEL_DELTA;
  unsigned direction = delta <= 0 ? 1 : 0;
  int handled = 0;
  for (int i = 0; i < std::abs(notches); ++i) {
    if (hover_ != nullptr && hover_->OnScroll(1, direction, point)) {
      handled = 1;
      continue;
    }
    if (controls_.FindIf([&](MControl* c) { return c->OnScroll(1, direction, point) != 0; })) handled = 1;
  }
  return handled;
}

LRESULT PaintManager::OnKey(UINT msg, WPARAM wParam, LPARAM lParam) {
  unsigned key = static_cast<unsigned>(wParam);
  unsigned repeat = static_cast<unsigned>(LOWORD(static_cast<uintptr_t>(lParam)));
  if (msg == WM_KEYUP || msg == WM_SYSKEYUP) {
    if (hover_ != nullptr && hover_->OnKeyUp(key, repeat, 0)) return 1;
    return controls_.FindIf([&](MControl* c) { return c->OnKeyUp(key, repeat, 0) != 0; }) ? 1 : 0;
  }
  unsigned modifiers = 0;
  if (Velum::GetKeyState(VK_SHIFT) & 0x8000) modifiers = VK_SHIFT;
  if (Velum::GetKeyState(VK_CONTROL) & 0x8000) modifiers = VK_CONTROL;
  if (Velum::GetKeyState(VK_MENU) & 0x8000) modifiers = VK_MENU;
  if (hover_ != nullptr && hover_->OnKeyDown(key, 1, modifiers)) return 1;
  return controls_.FindIf([&](MControl* c) { return c->OnKeyDown(key, 1, modifiers) != 0; }) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Drag and drop
// ---------------------------------------------------------------------------

void PaintManager::InitDragDrop() {
  if (hwnd_ != nullptr) RegisterDropTarget(hwnd_);
}

void PaintManager::StartDrag(CPoint) {
  drag_armed_ = false;
  std::unique_ptr<Bitmap> bitmap = std::move(drag_bitmap_);
  if (!bitmap || hwnd_ == nullptr) return;
  Velum::ReleaseCapture();
  pressing_ = false;
  DragSession session(hwnd_);
  session.Run(std::move(bitmap), kDropCopy | kDropMove);
  // The drag swallowed the release: end the press of the dragged control
  // outside it, so that it does not count as a click.
  if (Velum::IsWindow(hwnd_)) Velum::SendMessage(hwnd_, WM_LBUTTONUP, 0, PointToLParam(-1, -1));
}

unsigned PaintManager::Drop(DragData data, unsigned key_state, POINT screen, unsigned allowed) {
  unsigned effect = CIDropTarget::ChooseEffect(key_state, allowed);
  if (effect == kDropNone || hwnd_ == nullptr) return kDropNone;
  POINT client = screen;
  Velum::ScreenToClient(hwnd_, &client);
  // The release ends the gesture of the control under the pointer first.
  Velum::SendMessage(hwnd_, WM_LBUTTONUP, 0, PointToLParam(client.x, client.y));
  std::unique_ptr<Bitmap> bitmap = std::move(data.bitmap);
  if (!bitmap && !data.files.empty()) bitmap = DragSession::LoadFileBitmap(data.files.front());
  if (!bitmap) return kDropNone;
  // The bitmap is lent for the call; a bitmap the window answers is deleted.
  LRESULT returned = Velum::SendMessage(hwnd_, STM_SETIMAGE, 0, reinterpret_cast<LPARAM>(bitmap.get()));
  if (returned != 0 && returned != reinterpret_cast<LRESULT>(bitmap.get())) {
    delete reinterpret_cast<Bitmap*>(returned);
  }
  return effect;
}

}  // namespace Velum

// PaintManager: the paint pass, redraw requests and the caret.
//
// Every paint renders the update area of the client into one ARGB surface
// (kept between paints, so untouched parts stay valid) and presents it in one
// copy. Paints come at most every 15 ms: a WM_PAINT that comes sooner keeps
// its area pending and a one-shot timer paints it when the interval is over.
#include <algorithm>
#include <chrono>

#include "ui/host/window_system.h"
#include "ui/m_control.h"
#include "ui/m_render.h"
#include "ui/paint_manager.h"

namespace Velum {

namespace {
RECT ToRECT(const CRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }
}  // namespace

int64_t PaintManager::NowMs() const {
  if (clock_) return clock_();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void PaintManager::Invalidate() {
  if (hwnd_ != nullptr) Velum::InvalidateRect(hwnd_, nullptr, layered_ ? 1 : 0);
}

void PaintManager::InvalidateRect(CRect rect, int erase) {
  if (hwnd_ == nullptr) return;
  RECT r = ToRECT(rect);
  Velum::InvalidateRect(hwnd_, &r, erase);
}

// ---------------------------------------------------------------------------
// Redraw requests
// ---------------------------------------------------------------------------

bool PaintManager::OffWindowThread() const {
  return initialised_.load(std::memory_order_acquire) &&
         std::this_thread::get_id() != ui_thread_.load(std::memory_order_relaxed);
}

void PaintManager::Enqueue(const QueuedUpdate& update) {
  bool first = false;
  {
    std::lock_guard lock(queue_mutex_);
    first = queued_.empty();
    queued_.push_back(update);
  }
  if (first) PostMessageW(kMsgControlUpdate);
}

int PaintManager::OnControlUpdate(CRect rect, int refresh, MControl* control) {
  if (OffWindowThread()) {
    Enqueue({QueuedUpdate::kRequest, rect, refresh, 0, control});
    return 0;
  }
  HandleControlUpdate(rect, refresh, control);
  return 0;
}

bool PaintManager::DeferControlUpdate(MControl* control, const CRect* rect, int refresh, int force) {
  if (control == nullptr || !OffWindowThread()) return false;
  if (rect != nullptr) {
    Enqueue({QueuedUpdate::kControlRect, *rect, refresh, force, control});
    return true;
  }
  {
    // A control that repaints on every change from a busy thread waits in
    // the queue once.
    std::lock_guard lock(queue_mutex_);
    for (QueuedUpdate& q : queued_) {
      if (q.kind == QueuedUpdate::kControl && q.control == control) {
        q.refresh |= refresh;
        q.force |= force;
        return true;
      }
    }
  }
  Enqueue({QueuedUpdate::kControl, CRect(), refresh, force, control});
  return true;
}

void PaintManager::PostControlCall(MControl* control) {
  if (control == nullptr) return;
  {
    std::lock_guard lock(queue_mutex_);
    for (const QueuedUpdate& q : queued_) {
      if (q.kind == QueuedUpdate::kCall && q.control == control) return;
    }
  }
  Enqueue({QueuedUpdate::kCall, CRect(), 0, 0, control});
}

// One request at a time, so that a control destroyed by an earlier one
// (ForgetControl erases its requests) is never touched. Requests that arrive
// meanwhile wait for the next message.
void PaintManager::DrainQueuedUpdates() {
  size_t count = 0;
  {
    std::lock_guard lock(queue_mutex_);
    count = queued_.size();
  }
  for (; count > 0; --count) {
    QueuedUpdate q;
    {
      std::lock_guard lock(queue_mutex_);
      if (queued_.empty()) return;
      q = queued_.front();
      queued_.pop_front();
    }
    switch (q.kind) {
      case QueuedUpdate::kRequest:
        HandleControlUpdate(q.rect, q.refresh, q.control);
        break;
      case QueuedUpdate::kControl:
        q.control->UpdateControl(q.refresh, q.force);
        break;
      case QueuedUpdate::kControlRect:
        q.control->UpdateControl(q.rect, q.refresh, q.force);
        break;
      case QueuedUpdate::kCall:
        q.control->OnPostedCall();
        break;
    }
  }
  bool more = false;
  {
    std::lock_guard lock(queue_mutex_);
    more = !queued_.empty();
  }
  if (more) PostMessageW(kMsgControlUpdate);
}

void PaintManager::HandleControlUpdate(CRect rect, int refresh, MControl* control) {
  if (refresh && control != nullptr) control->SetUpdate(0, 0);
  if (overlap_repaint_ && control != nullptr) {
    // Whatever lies above the updated control and meets the request is
    // painted again from scratch, since its cache holds the old pixels under it.
    bool after = false;
    auto join = [&](MControl* c) {
      if (c == control) {
        after = true;
      } else if (after && c->IsVisible() && c->GetRect().Intersects(rect)) {
        c->SetUpdate(0, 0);
        rect = rect.United(c->GetRect());
      }
    };
    // A request usually comes up from inside a walk of a lower list (a
    // panel dispatching to its children); waiting here for a top list would
    // take the locks against their order. When another thread holds one,
    // the request is taken again from the queue instead.
    if (!areas_.TryForEach(join) || !controls_.TryForEach(join)) {
      Enqueue({QueuedUpdate::kRequest, rect, refresh, 0, control});
      return;
    }
  }
  if (hwnd_ == nullptr) return;
  if (layered_) {
    Velum::InvalidateRect(hwnd_, nullptr, 1);
  } else {
    RECT r = ToRECT(rect);
    Velum::InvalidateRect(hwnd_, &r, 0);
  }
}

// ---------------------------------------------------------------------------
// Paint pass
// ---------------------------------------------------------------------------

LRESULT PaintManager::OnPaint() {
  if (hwnd_ == nullptr) return 0;
  PAINTSTRUCT ps;
  Velum::BeginPaint(hwnd_, &ps);
  CRect update(ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom);
  Velum::EndPaint(hwnd_, &ps);
  if (Velum::IsIconic(hwnd_)) return 1;
  pending_ = pending_.United(update);
  if (pending_.IsRectEmpty()) return 1;
  int64_t wait = kPaintIntervalMs - (NowMs() - last_paint_ms_);
  if (wait > 0) {
    if (!paint_deferred_) {
      Velum::SetTimer(hwnd_, kDeferredPaintTimer, static_cast<UINT>(wait), nullptr);
      paint_deferred_ = true;
    }
    return 1;
  }
  CRect todo = pending_;
  pending_.SetRectEmpty();
  RenderFrame(todo);
  return 1;
}

void PaintManager::DrawBackground(cairo_t* cr, const CRect& client) {
  if (back_image_) {
    if (back_mode_ == kBackModeFrame) {
      MRender::DrawImageFrame(cr, back_image_.get(), client, 0, 0, back_width_, back_height_, frame_size_);
    } else {
      MRender::DrawImage(cr, back_image_.get(), CRect(0, 0, back_width_, back_height_), 0, 0, back_width_,
                         back_height_);
    }
    return;
  }
  // Without a picture: a one-pixel border around the back colour, both
  // nearly opaque as the window background has always been.
  MRender::DrawColor(cr, client, MRender::ToArgb(border_colour_, 254));
  CRect inner = client;
  inner.DeflateRect(1, 1);
  MRender::DrawColor(cr, inner, MRender::ToArgb(back_colour_, 254));
}

void PaintManager::RenderFrame(CRect update) {
  if (hwnd_ == nullptr) return;
  CRect client = GetClientRect();
  if (client.IsRectEmpty()) return;
  if (frame_.Resize(client.Width(), client.Height())) update = client;
  if (layered_) update = client;
  update = update.Intersected(client);
  if (update.IsRectEmpty()) return;
  cairo_t* cr = frame_.Context();
  cairo_save(cr);
  cairo_rectangle(cr, update.left, update.top, update.Width(), update.Height());
  cairo_clip(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  DrawBackground(cr, client);
  areas_.ForEach([&](MControl* a) { a->Draw(cr, update); });
  controls_.ForEach([&](MControl* c) { c->Draw(cr, update); });
  DrawCaret(cr);
  if (layered_) {
    // Pixels left fully transparent but coloured count as opaque.
    frame_.Flush();
    for (int y = update.top; y < update.bottom; ++y) {
      uint32_t* row = frame_.Row(y);
      for (int x = update.left; x < update.right; ++x) {
        if ((row[x] >> 24) == 0 && (row[x] & 0x00FFFFFF) != 0) row[x] |= 0xFF000000;
      }
    }
    frame_.MarkDirty();
  }
  overlay_.Draw(cr, font_name_);
  cairo_restore(cr);
  frame_.Flush();
  RECT dirty = ToRECT(update);
  Velum::Present(hwnd_, frame_.Surface(), layered_ ? nullptr : &dirty);
  last_paint_ms_ = NowMs();
  ++paint_count_;
}

LRESULT PaintManager::OnGetMinMaxInfo(MINMAXINFO* info) {
  if (info == nullptr) return 0;
  if (min_size_.cx > 0) info->ptMinTrackSize.x = min_size_.cx;
  if (min_size_.cy > 0) info->ptMinTrackSize.y = min_size_.cy;
  if (max_size_.cx > 0) info->ptMaxTrackSize.x = info->ptMaxSize.x = max_size_.cx;
  if (max_size_.cy > 0) info->ptMaxTrackSize.y = info->ptMaxSize.y = max_size_.cy;
  return 1;
}

// ---------------------------------------------------------------------------
// Caret
// ---------------------------------------------------------------------------

void PaintManager::CreateCaret(MControl* owner, int width, int height) {
  caret_owner_ = owner;
  caret_rect_ = CRect(caret_rect_.left, caret_rect_.top, caret_rect_.left + width, caret_rect_.top + height);
}

void PaintManager::SetCaretPos(MControl* owner, int x, int y) {
  if (owner != caret_owner_) return;
  CRect old = caret_rect_;
  caret_rect_ = CRect(x, y, x + caret_rect_.Width(), y + caret_rect_.Height());
  caret_on_ = true;
  if (caret_shown_) {
    InvalidateOverlay(&old);
    InvalidateOverlay(&caret_rect_);
  }
}

void PaintManager::ShowCaret(bool show) {
  if (show == caret_shown_) return;
  caret_shown_ = show;
  caret_on_ = show;
  if (hwnd_ == nullptr || !Velum::IsWindow(hwnd_)) return;
  if (show) {
    Velum::SetTimer(hwnd_, kCaretTimer, Velum::GetCaretBlinkTime(), nullptr);
  } else {
    Velum::KillTimer(hwnd_, kCaretTimer);
  }
  InvalidateOverlay(&caret_rect_);
}

void PaintManager::DrawCaret(cairo_t* cr) {
  if (!caret_shown_ || !caret_on_ || caret_owner_ == nullptr || caret_rect_.IsRectEmpty()) return;
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_rectangle(cr, caret_rect_.left, caret_rect_.top, caret_rect_.Width(), caret_rect_.Height());
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace Velum

/*
 * Shared helpers for button-like controls. PaintStateFrames keeps every state frame side by side
 * in the control's memory bitmap, rebuilds them only when the cache is stale, and blits the
 * current frame. ResetGroup walks the sibling list and unchecks matching controls through the
 * GroupMember interface. LoadOwnedImage resolves a skin file, and MaskText builds a masked copy of
 * a string.
 */
#include "ui/controls/state_frames.h"

#include "ui/image_cache.h"
#include "ui/m_control.h"
#include "ui/m_render.h"
#include "ui/paint_manager.h"

namespace Velum {

void PaintStateFrames(MControl& control, cairo_t* dc, int frames, int current,
                      const std::function<void(cairo_t*, int, const CRect&)>& draw) {
  CRect r = control.GetRect();
  int w = r.Width(), h = r.Height();
  // An empty control or a zero frame count draws nothing, which also keeps the cache width
  // w*frames positive.
  if (w <= 0 || h <= 0 || frames <= 0) return;
  Bitmap& cache = control.MemBitmap();
  // The cache is rebuilt when the control's update flag is off or its size changed. For example,
  // three frames of a 40x20 control need a 120x20 cache.
  if (!control.GetUpdate() || cache.Width() != w * frames || cache.Height() != h) {
    cairo_t* cr = control.UpdateMemDC(w * frames, h);
    if (cr == nullptr) return;
    cache.Clear(0);
    CRect box(0, 0, w, h);
    for (int i = 0; i < frames; ++i) {
      // Each frame starts as a copy of what dc shows under the control, so see-through parts of
      // the drawing show the window behind.
      MRender::BitBlt(cr, i * w, 0, w, h, dc, r.left, r.top, RasterOp::kCopy);
      cairo_save(cr);
      // The translate and clip keep each draw call inside its own frame cell.
      cairo_translate(cr, i * w, 0);
      cairo_rectangle(cr, 0, 0, w, h);
      cairo_clip(cr);
      draw(cr, i, box);
      cairo_restore(cr);
    }
    cache.Flush();
  }
  // An out-of-range state falls back to frame 0.
  if (current < 0 || current >= frames) current = 0;
  // For example, current 2 with a width of 40 copies cache columns 80..119.
  MRender::BitBlt(dc, r.left, r.top, w, h, cache.Surface(), current * w, 0, RasterOp::kCopy);
}

int ResetGroup(MControl* self, const char16_t* class_name, const std::u16string& group, bool skip_unavailable) {
  MObject* parent = self->GetParantObject();
  if (parent == nullptr) return 0;
  ControlList* list = nullptr;
  // A control parent supplies its children; any other parent falls back to the manager's top-level
  // controls.
  if (auto* control = dynamic_cast<MControl*>(parent)) {
    list = &control->ChildList();
  } else if (PaintManager* manager = self->GetManager()) {
    // Directly on a window (dialog, menu, pop-up): its top-level controls.
    list = &manager->ControlsList();
  }
  // With neither list there is nothing to uncheck, and the result is still 1.
  if (list == nullptr) return 1;
  list->ForEach([&](MControl* c) {
    // The caller itself keeps its check; only controls of the given class are considered.
    if (c == self || !c->IsClass(class_name)) return;
    auto* member = dynamic_cast<GroupMember*>(c);
    if (member == nullptr || member->GetGroupName() != group) return;
    if (skip_unavailable && (!c->IsVisible() || !c->IsEnabled())) return;
    member->ClearGroupCheck();
  });
  return 1;
}

std::shared_ptr<Image> LoadOwnedImage(const std::u16string& file) {
  if (file.empty()) return nullptr;
  return Image::FromFile(ImageCache::SkinPath(file));
}

std::u16string MaskText(const std::u16string& text, char16_t mask) {
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A high surrogate that is followed by another unit swallows that unit, so a pair yields one
    // mask character. A lone high surrogate at the end still yields one.
    if (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size()) ++i;
    out += mask;
  }
  return out;
}

}  // namespace Velum

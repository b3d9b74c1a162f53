/*
 * Holds controls as unique_ptrs in a vector under a recursive mutex. Each query and walk takes the
 * lock, with TryForEach doing so only if the lock is free, and walks go index by index, rechecking
 * the size each step. Removal paths move a control out while locked and let it be destroyed after
 * the lock is released. Focus traversal works on a Snapshot copy, so the visibility, enabled and
 * tab-stop checks run without the lock.
 */
#include "ui/control_list.h"

#include <algorithm>

#include "ui/m_control.h"

namespace Velum {

ControlList::~ControlList() { Clear(); }

void ControlList::Add(std::unique_ptr<MControl> control) {
  // A null pointer is ignored, so the list never holds null entries.
  if (!control) return;
  std::lock_guard lock(mutex_);
  items_.push_back(std::move(control));
}

std::unique_ptr<MControl> ControlList::Take(const MControl* control) {
  std::lock_guard lock(mutex_);
  auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& p) { return p.get() == control; });
  if (it == items_.end()) return nullptr;
  std::unique_ptr<MControl> taken = std::move(*it);
  items_.erase(it);
  return taken;
}

bool ControlList::Remove(const MControl* control) {
  std::unique_ptr<MControl> taken = Take(control);
  return taken != nullptr;  // destroyed here, outside the lock
}

void ControlList::Clear() {
  for (;;) {
    // Declared inside the loop but outside the locked block, so each control is destroyed at the
    // end of its round with the lock released. Emptiness is rechecked every round, so controls
    // added meanwhile are destroyed too.
    std::unique_ptr<MControl> last;
    {
      std::lock_guard lock(mutex_);
      if (items_.empty()) return;
      last = std::move(items_.back());
      items_.pop_back();
    }
  }
}

bool ControlList::Contains(const MControl* control) const {
  std::lock_guard lock(mutex_);
  return std::any_of(items_.begin(), items_.end(), [&](const auto& p) { return p.get() == control; });
}

size_t ControlList::Size() const {
  std::lock_guard lock(mutex_);
  return items_.size();
}

MControl* ControlList::At(size_t index) const {
  std::lock_guard lock(mutex_);
  return index < items_.size() ? items_[index].get() : nullptr;
}

std::vector<MControl*> ControlList::Snapshot() const {
  std::lock_guard lock(mutex_);
  std::vector<MControl*> out;
  out.reserve(items_.size());
  for (const auto& p : items_) out.push_back(p.get());
  return out;
}

MControl* ControlList::FindIf(const std::function<bool(MControl*)>& f) const {
  std::lock_guard lock(mutex_);
  for (size_t i = 0; i < items_.size(); ++i) {
    MControl* c = items_[i].get();
    if (f(c)) return c;
  }
  return nullptr;
}

MControl* ControlList::FindLastIf(const std::function<bool(MControl*)>& f) const {
  std::lock_guard lock(mutex_);
  for (size_t i = items_.size(); i-- > 0;) {
    // Because the lock is recursive, f may remove entries from this list on the same thread; an
    // index past the new end is skipped instead of read.
    if (i >= items_.size()) continue;
    MControl* c = items_[i].get();
    if (f(c)) return c;
  }
  return nullptr;
}

void ControlList::ForEach(const std::function<void(MControl*)>& f) const {
  std::lock_guard lock(mutex_);
  for (size_t i = 0; i < items_.size(); ++i) f(items_[i].get());
}

bool ControlList::TryForEach(const std::function<void(MControl*)>& f) const {
  std::unique_lock lock(mutex_, std::try_to_lock);
  if (!lock.owns_lock()) return false;
  for (size_t i = 0; i < items_.size(); ++i) f(items_[i].get());
  return true;
}

namespace {

bool Focusable(const MControl* c) { return c->IsVisible() && c->IsEnabled() && c->IsTabStop(); }

MControl* Traverse(const ControlList& list, const MControl* current, bool forward) {
  std::vector<MControl*> items = list.Snapshot();
  if (!forward) std::reverse(items.begin(), items.end());
  auto first = std::find_if(items.begin(), items.end(), Focusable);
  if (current == nullptr) return first == items.end() ? nullptr : *first;
  auto at = std::find(items.begin(), items.end(), current);
  if (at == items.end()) return nullptr;
  auto next = std::find_if(at + 1, items.end(), Focusable);
  if (next != items.end()) return *next;
  // Wrapping: in [A, B, C] with A focusable, B current and C not focusable, forward finds nothing
  // after B and returns A. If current is the only focusable control, it is returned itself.
  return first == items.end() ? nullptr : *first;
}

}  // namespace

MControl* NextFocusable(const ControlList& list, const MControl* current) { return Traverse(list, current, true); }
MControl* PrevFocusable(const ControlList& list, const MControl* current) { return Traverse(list, current, false); }

}  // namespace Velum

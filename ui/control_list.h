// ControlList: an owned, ordered list of controls with its own lock.
//
// Every control keeps two (areas and children) and every paint manager two
// (top-level areas and controls). Drawing and multimedia ticks may walk a list
// on another thread while the window thread changes it, so every walk and every
// change takes the list's lock. The lock is recursive because a walk calls into
// controls that may look the same list up again; walks go by index so that a
// control removed during a walk does not invalidate it. Later entries are drawn
// on top of earlier ones.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Velum {

class MControl;

class ControlList {
 public:
  ControlList() = default;
  ~ControlList();
  ControlList(const ControlList&) = delete;
  ControlList& operator=(const ControlList&) = delete;

  void Add(std::unique_ptr<MControl> control);
  // Takes the control out without destroying it; null when not listed.
  std::unique_ptr<MControl> Take(const MControl* control);
  // Takes the control out and destroys it after the lock is released.
  bool Remove(const MControl* control);
  // Destroys every control, last first.
  void Clear();

  bool Contains(const MControl* control) const;
  size_t Size() const;
  bool Empty() const { return Size() == 0; }
  MControl* At(size_t index) const;  // null past the end
  std::vector<MControl*> Snapshot() const;

  // Calls f on each control in order under the lock; f returning true stops the
  // walk and the control is returned.
  MControl* FindIf(const std::function<bool(MControl*)>& f) const;
  // The same from the last control to the first.
  MControl* FindLastIf(const std::function<bool(MControl*)>& f) const;
  void ForEach(const std::function<void(MControl*)>& f) const;
  // ForEach when the lock is free (or held by this thread); false, without a
  // walk, when another thread holds it. The timer thread walks this way so
  // that it never waits for the window thread.
  bool TryForEach(const std::function<void(MControl*)>& f) const;

  std::recursive_mutex& Mutex() const { return mutex_; }

 private:
  mutable std::recursive_mutex mutex_;          // guards items_
  std::vector<std::unique_ptr<MControl>> items_;  // owned, in drawing order
};

// Focus traversal within one list: the first control after (before) `current`
// that is visible, enabled and a tab stop, wrapping to the first (last) such
// control; the first (last) such control when `current` is null; null when
// `current` is not in the list.
MControl* NextFocusable(const ControlList& list, const MControl* current);
MControl* PrevFocusable(const ControlList& list, const MControl* current);

}  // namespace Velum

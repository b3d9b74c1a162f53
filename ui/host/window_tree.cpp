// Relations between windows: the desktop, owners, children, the z-order walk,
// enumeration, lookup by class and title, and the window under a point.
#include <algorithm>

#include "ui/host/host_internal.h"
#include "ui/host/window_system.h"

namespace Velum {

using namespace Host;

namespace {

// The sibling list a window lives in: the top-level z-order or its parent's children.
const std::vector<HWND>* SiblingsLocked(const Window* w) {
  // A top-level window has no parent, so it lives in the top-level z-order.
  if (!w->parent) return &State().topLevel;
  Window* p = Find(w->parent);
  // Null when the parent handle no longer names a window.
  return p ? &p->children : nullptr;
}

// A null class name or title matches anything; the texts compare without regard to case.
bool Matches(const Window* w, const char16_t* className, const char16_t* title) {
  if (className && !EqualsNoCase(w->className, className)) return false;
  if (title && !EqualsNoCase(w->title, title)) return false;
  return true;
}

// Descends to the deepest visible child that contains the point. Among siblings, the first in list
// order wins, and hidden children are skipped together with their subtrees. Returns hwnd itself
// when no child contains the point, and null only for an unknown handle.
HWND ChildFromPointLocked(HWND hwnd, POINT screen) {
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  for (HWND c : w->children) {
    Window* child = Find(c);
    if (!child || !(child->style & WS_VISIBLE)) continue;
    RECT r = ScreenRectLocked(child);
    if (PtInRect(&r, screen)) return ChildFromPointLocked(c, screen);
  }
  return hwnd;
}

}  // namespace

HWND GetDesktopWindow() { return HandleOf(kDesktopHandle); }

HWND GetWindow(HWND hwnd, UINT cmd) {
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  if (IsDesktop(hwnd)) {
    // Of the relations, the desktop answers only GW_CHILD, with the first top-level window.
    if (cmd == GW_CHILD) return s.topLevel.empty() ? nullptr : s.topLevel.front();
    return nullptr;
  }
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  switch (cmd) {
    case GW_OWNER:
      return w->owner;
    case GW_CHILD:
      return w->children.empty() ? nullptr : w->children.front();
    // The first top-level window owned by hwnd that is visible and not disabled.
    case GW_ENABLEDPOPUP:
      for (HWND h : s.topLevel) {
        Window* o = Find(h);
        if (o && o->owner == hwnd && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED)) return h;
      }
      return nullptr;
    default:
      break;
  }
  // The remaining commands walk the window's own sibling list. They give null past either end, for
  // a window missing from its list, or for an unknown command.
  const std::vector<HWND>* list = SiblingsLocked(w);
  if (!list || list->empty()) return nullptr;
  auto it = std::find(list->begin(), list->end(), hwnd);
  if (it == list->end()) return nullptr;
  switch (cmd) {
    case GW_HWNDFIRST: return list->front();
    case GW_HWNDLAST: return list->back();
    case GW_HWNDNEXT: return it + 1 == list->end() ? nullptr : *(it + 1);
    case GW_HWNDPREV: return it == list->begin() ? nullptr : *(it - 1);
    default: return nullptr;
  }
}

HWND GetParent(HWND hwnd) {
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  // A child reports its parent; a top-level window reports its owner, which may be null.
  return w->parent ? w->parent : w->owner;
}

BOOL IsChild(HWND parent, HWND hwnd) {
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  // Any ancestor counts, not only the direct parent. Owner links are not followed, and a window is
  // not a child of itself.
  for (Window* w = Find(hwnd); w && w->parent; w = Find(w->parent)) {
    if (w->parent == parent) return 1;
  }
  return 0;
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM lParam) {
  if (!callback) return 0;
  // The callback runs on a copy taken under the lock, with the lock released, so it may create or
  // destroy windows. Windows destroyed meanwhile are skipped. The result is 1 even when the
  // callback stops early.
  std::vector<HWND> snapshot;
  {
    HostState& s = State();
    std::lock_guard<std::mutex> lk(s.lock);
    snapshot = s.topLevel;
  }
  for (HWND h : snapshot) {
    if (!IsWindow(h)) continue;
    if (!callback(h, lParam)) break;
  }
  return 1;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM lParam) {
  if (!callback) return 0;
  std::vector<HWND> snapshot;
  {
    HostState& s = State();
    std::lock_guard<std::mutex> lk(s.lock);
    Window* w = Find(parent);
    if (!w) return 0;
    // Depth first, as Windows walks them.
    std::vector<HWND> stack(w->children.rbegin(), w->children.rend());
    while (!stack.empty()) {
      HWND h = stack.back();
      stack.pop_back();
      snapshot.push_back(h);
      if (Window* c = Find(h)) stack.insert(stack.end(), c->children.rbegin(), c->children.rend());
    }
  }
  for (HWND h : snapshot) {
    if (!IsWindow(h)) continue;
    if (!callback(h, lParam)) break;
  }
  return 1;
}

HWND FindWindow(const char16_t* className, const char16_t* title) {
  return FindWindowEx(nullptr, nullptr, className, title);
}

HWND FindWindowEx(HWND parent, HWND childAfter, const char16_t* className, const char16_t* title) {
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  const std::vector<HWND>* list = &s.topLevel;
  // A null or desktop parent searches the top-level windows. Only the direct children of the
  // parent are searched, not deeper ones.
  if (parent && !IsDesktop(parent)) {
    Window* p = Find(parent);
    if (!p) return nullptr;
    list = &p->children;
  }
  auto it = list->begin();
  if (childAfter) {
    it = std::find(list->begin(), list->end(), childAfter);
    // A childAfter that is not in the list finds nothing, and the search then resumes just after
    // it.
    if (it == list->end()) return nullptr;
    ++it;
  }
  for (; it != list->end(); ++it) {
    Window* w = Find(*it);
    if (w && Matches(w, className, title)) return *it;
  }
  return nullptr;
}

namespace Host {

// The first top-level window in list order whose rectangle holds the point wins. Hidden and
// minimized windows are skipped, and so are windows that are both layered and transparent, so the
// point falls through them to the window behind. The search then descends into that window's
// children.
HWND WindowFromPointLocked(POINT screen) {
  for (HWND h : State().topLevel) {
    Window* w = Find(h);
    if (!w || !(w->style & WS_VISIBLE) || w->minimized) continue;
    if ((w->exStyle & WS_EX_LAYERED) && (w->exStyle & WS_EX_TRANSPARENT)) continue;
    if (PtInRect(&w->rect, screen)) return ChildFromPointLocked(h, screen);
  }
  return nullptr;
}

// Gives the file-local search a Host name; like the other Locked calls, it takes no lock.
HWND ChildAtLocked(HWND hwnd, POINT screen) { return ChildFromPointLocked(hwnd, screen); }

}  // namespace Host

HWND WindowFromPoint(POINT screen) {
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  return WindowFromPointLocked(screen);
}

}  // namespace Velum

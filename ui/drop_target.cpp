/*
 * Links windows to drop targets and supplies the default hooks. RegisterDropTarget stores this
 * object in a window property, and FromWindow reads it back for DragSession. The default hooks
 * accept any drag carrying a bitmap or files. accepting_ remembers the DragEnter answer so that
 * DragOver can report an effect without seeing the data.
 */
#include "ui/drop_target.h"

#include "ui/host/window_system.h"

namespace Velum {

namespace {
constexpr const char16_t* kDropTargetProp = u"VelumDropTarget";
}

// Revoking here keeps the window property from naming a destroyed object.
CIDropTarget::~CIDropTarget() { RevokeDropTarget(); }

unsigned CIDropTarget::ChooseEffect(unsigned key_state, unsigned allowed) {
  bool ctrl = (key_state & MK_CONTROL) != 0;
  bool shift = (key_state & MK_SHIFT) != 0;
  unsigned effect = kDropNone;
  // For example, Ctrl+Shift with copy|move allowed picks link, which is not allowed, so the result
  // is none. No keys with move|link allowed gives move.
  if (ctrl && shift) {
    effect = kDropLink;
  } else if (ctrl) {
    effect = kDropCopy;
  } else if (shift) {
    effect = kDropMove;
  } else if (allowed & kDropCopy) {
    effect = kDropCopy;
  } else if (allowed & kDropMove) {
    effect = kDropMove;
  } else {
    effect = kDropLink;
  }
  return (allowed & effect) ? effect : kDropNone;
}

unsigned CIDropTarget::DragEnter(const DragData& data, unsigned key_state, POINT, unsigned allowed) {
  accepting_ = Accepts(data);
  return accepting_ ? ChooseEffect(key_state, allowed) : kDropNone;
}

unsigned CIDropTarget::DragOver(unsigned key_state, POINT, unsigned allowed) {
  return accepting_ ? ChooseEffect(key_state, allowed) : kDropNone;
}

void CIDropTarget::DragLeave() { accepting_ = false; }

unsigned CIDropTarget::Drop(DragData data, unsigned key_state, POINT, unsigned allowed) {
  accepting_ = false;
  // The drop checks the data again instead of relying on accepting_.
  return Accepts(data) ? ChooseEffect(key_state, allowed) : kDropNone;
}

bool CIDropTarget::RegisterDropTarget(HWND hwnd) {
  // Each object serves one window, so registering elsewhere first removes the old property.
  RevokeDropTarget();
  if (!IsWindow(hwnd) || !SetProp(hwnd, kDropTargetProp, this)) return false;
  target_hwnd_ = hwnd;
  return true;
}

void CIDropTarget::RevokeDropTarget() {
  // The property is removed only while it still names this object, so a target registered later on
  // the same window keeps its own.
  if (target_hwnd_ != nullptr && IsWindow(target_hwnd_) && GetProp(target_hwnd_, kDropTargetProp) == this) {
    RemoveProp(target_hwnd_, kDropTargetProp);
  }
  target_hwnd_ = nullptr;
}

CIDropTarget* CIDropTarget::FromWindow(HWND hwnd) {
  if (!IsWindow(hwnd)) return nullptr;
  return static_cast<CIDropTarget*>(GetProp(hwnd, kDropTargetProp));
}

}  // namespace Velum

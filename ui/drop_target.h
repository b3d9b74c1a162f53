// CIDropTarget: a window that accepts pictures and files dragged onto it.
//
// Dragging happens inside the program (see DragSession): the session finds the
// window under the pointer and, when that window registered a drop target,
// offers it the dragged data. The drop effect follows the keys held: Ctrl and
// Shift together link, Ctrl copies, Shift moves; with no key it is copy when
// the source allows it, else move, else link; an effect the source does not
// allow is refused. UI thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/bitmap.h"
#include "ui/host/messages.h"

namespace Velum {

enum DropEffect : unsigned {
  kDropNone = 0,
  kDropCopy = 1,
  kDropMove = 2,
  kDropLink = 4,
};

// What a drag carries, in order of preference for the receiver: a picture,
// then a list of files (the first one is loaded as a picture on a drop).
struct DragData {
  std::unique_ptr<Bitmap> bitmap;
  std::vector<std::u16string> files;
};

class CIDropTarget {
 public:
  CIDropTarget() = default;
  virtual ~CIDropTarget();
  CIDropTarget(const CIDropTarget&) = delete;
  CIDropTarget& operator=(const CIDropTarget&) = delete;

  // The effect the key rule gives for the MK_* key state and the allowed
  // effects, or kDropNone.
  static unsigned ChooseEffect(unsigned key_state, unsigned allowed);

  // Hooks, with the pointer in screen coordinates; each answers the effect.
  virtual unsigned DragEnter(const DragData& data, unsigned key_state, POINT screen, unsigned allowed);
  virtual unsigned DragOver(unsigned key_state, POINT screen, unsigned allowed);
  virtual void DragLeave();
  // The data is the receiver's to keep.
  virtual unsigned Drop(DragData data, unsigned key_state, POINT screen, unsigned allowed);

  // Makes the window a drop target (a window property names this object).
  bool RegisterDropTarget(HWND hwnd);
  void RevokeDropTarget();
  static CIDropTarget* FromWindow(HWND hwnd);

 protected:
  bool Accepts(const DragData& data) const { return data.bitmap || !data.files.empty(); }

 private:
  HWND target_hwnd_ = nullptr;  // registered window, null when none
  bool accepting_ = false;      // the current drag carries something we take
};

}  // namespace Velum

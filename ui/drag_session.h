// DragSession: dragging a picture from one of our windows to another.
//
// A drag runs a modal loop of its own, like the system's drag loop: the
// pointer is captured, a click-through picture of the dragged data follows it
// (centred on the pointer), the window under the pointer is offered the drag
// through its CIDropTarget, a release drops, Escape or a lost capture cancels.
// Drags stay inside the program: other programs on the desktop cannot receive
// them. UI thread only.
#pragma once

#include <memory>
#include <string>

#include "ui/bitmap.h"
#include "ui/drop_target.h"
#include "ui/host/messages.h"

namespace Velum {

class DragSession {
 public:
  explicit DragSession(HWND source);
  ~DragSession();
  DragSession(const DragSession&) = delete;
  DragSession& operator=(const DragSession&) = delete;

  // Drags the picture; returns the effect of the drop, or kDropNone when it
  // was cancelled or nobody took it.
  unsigned Run(std::unique_ptr<Bitmap> picture, unsigned allowed);

  // A picture file loaded as a bitmap (the first dropped file); null when it
  // is not a picture.
  static std::unique_ptr<Bitmap> LoadFileBitmap(const std::u16string& path);

 private:
  void MoveImage(POINT screen);
  void Over(POINT screen, unsigned key_state);
  unsigned DropAt(POINT screen, unsigned key_state);

  HWND source_;
  HWND image_wnd_ = nullptr;        // the picture following the pointer
  HWND target_ = nullptr;           // the window the drag is over
  CIDropTarget* target_drop_ = nullptr;
  unsigned allowed_ = kDropNone;
  DragData data_;
  int image_w_ = 0;
  int image_h_ = 0;
};

}  // namespace Velum

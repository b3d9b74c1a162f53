// Helpers shared by the button family: the state-frame cache and the group
// reset of radio-style buttons.
//
// A button-like control draws all its frames once, side by side, into its
// memory cache (each frame starting as the window picture behind the
// control), and every paint copies only the frame of the current state. A
// redraw request with refresh 1 drops the cache; hover and press changes use
// refresh 0 and only pick another frame. UI thread.
#pragma once

#include <cairo.h>

#include <functional>
#include <memory>
#include <string>

#include "ui/c_rect.h"
#include "ui/image.h"

namespace Velum {

class MControl;

// Rebuilds the cache of `control` when it is stale (frames x the control's
// width), calling draw(cache, frame, box) for each frame with the cache
// translated so that box is (0, 0, width, height); then copies frame
// `current` to the control's place in dc.
void PaintStateFrames(MControl& control, cairo_t* dc, int frames, int current,
                      const std::function<void(cairo_t* cache, int frame, const CRect& box)>& draw);

// A control that belongs to a check group (radio, colour and icon buttons,
// the menu items, the DPI control).
class GroupMember {
 public:
  virtual ~GroupMember() = default;
  virtual const std::u16string& GetGroupName() const = 0;
  // Unchecks the member for a group reset: its check and its state become 0
  // and it repaints with refresh 0.
  virtual void ClearGroupCheck() = 0;
};

// Unchecks every other member of self's group: the controls beside it (its
// parent's children, or the window's top-level controls when its parent is a
// window) whose IsClass answers true for `class_name` and whose group name
// equals `group` exactly. With skip_unavailable, hidden and disabled members
// are left alone. The walk holds the list's lock. 0 without a parent, else 1.
int ResetGroup(MControl* self, const char16_t* class_name, const std::u16string& group, bool skip_unavailable);

// A picture file that a control owns (not the window's cache): a bare name
// from the skin folder, or a path.
std::shared_ptr<Image> LoadOwnedImage(const std::u16string& file);

// Copies `text` with every character (a surrogate pair counts once) replaced
// by `mask`.
std::u16string MaskText(const std::u16string& text, char16_t mask);

}  // namespace Velum

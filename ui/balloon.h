// Balloon: the balloon message a window shows beside a control, as the paint
// manager sees it. The toolkit's balloon control implements it and the control
// factory makes it, so the core knows no control class. Window thread only.
#pragma once

#include <string>

#include "ui/c_rect.h"
#include "ui/host/messages.h"

namespace Velum {

class Balloon {
 public:
  virtual ~Balloon() = default;
  // Its window still exists (the user or the system may close it).
  virtual bool IsOpen() = 0;
  // Gives it the message (type and mode as AIRBLADDER_TYPE and AIRBLADDER_MODE).
  virtual int SetAirBladderMsg(const std::u16string& text, CPoint anchor, int type, int mode) = 0;
  virtual void Show(bool show) = 0;
};

}  // namespace Velum

// MObject: the root of everything that can own controls or be a control.
//
// It holds nothing but its virtual operations: a class name for lookups by name,
// and the two upward callbacks through which a child control reports to its
// owner (a notification, or a redraw request). UI thread only, except that
// OnControlUpdate may arrive from the multimedia timer thread (see PaintManager).
#pragma once

#include <cstdint>

#include "ui/c_rect.h"

namespace Velum {

class MControl;

class MObject {
 public:
  MObject() = default;
  MObject(const MObject&) = delete;
  MObject& operator=(const MObject&) = delete;

  virtual ~MObject();
  // True when GetClassNameW() equals `name` exactly (case-sensitive).
  virtual bool IsClass(const char16_t* name);
  // The class name, or null for a bare object.
  virtual const char16_t* GetClassNameW();
  virtual const char16_t* GetObjectClass();
  virtual const char16_t* BaseObjectClassName();
  // A notification from child control `id` (codes in ui/notify_codes.h).
  // lParam is pointer-sized because some notifications carry a pointer.
  virtual int OnBaseMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam);
  // A redraw request from `control`: refresh 1 means its cached image is stale.
  virtual int OnControlUpdate(CRect rect, int refresh, MControl* control);
};

}  // namespace Velum

// ControlFactory: building controls from their class names.
//
// Dialogs, menus, popups and panels create controls by name
// (PaintManager::CreateControl, MPanel::CreateControl); each name is accepted
// at the window level, the panel level or both. Every class the toolkit knows
// is one row of the table in control_factory.cpp. Names compare exactly.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "ui/c_rect.h"
#include "ui/host/messages.h"

namespace Velum {

class Balloon;
class MControl;
class MObject;

enum class ControlLevel {
  kWindow,  // PaintManager and the dialog, menu and popup forms
  kPanel,   // MPanel's forms
};

class ControlFactory {
 public:
  ControlFactory() = delete;

  // A new control of class `name` with the constructor arguments (parent, id,
  // rect, then title and the two integers as the class's constructor takes
  // them: visible and enabled, or visible alone). Null for an empty or
  // unknown name, a name the level does not accept, or a class not built yet.
  static std::unique_ptr<MControl> Create(ControlLevel level, MObject* parent, std::u16string_view name,
                                          unsigned id, CRect rect, const std::u16string& title, int a, int b);
  // Whether the level accepts the class name.
  static bool Accepts(ControlLevel level, std::u16string_view name);
  // A window's balloon, its pop-up created over `owner`; null when it cannot be.
  static std::unique_ptr<Balloon> CreateBalloon(HWND owner);
};

}  // namespace Velum

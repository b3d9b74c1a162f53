// Notification codes a control sends to its owner with
// parent->OnBaseMessage(id, code, wParam, lParam).
#pragma once

namespace Velum {

enum NotifyCode : unsigned {
  kNotifyPress = 1,            // left button pressed (wParam: 0 or item index)
  kNotifyClick = 2,            // click, or a value or selection committed
  kNotifyDblClick = 3,         // double click (wParam: mouse flags or item; lParam: CPoint* or 0)
  kNotifyRightClick = 5,       // right button released on an item
  kNotifyCheck = 7,            // check state changed by keyboard, or a check menu item
  kNotifyScroll = 8,           // scroll position or dragged slider value changed
  kNotifySubButton = 9,        // a tab's button or an edit field's icon pressed
  kNotifyKey = 14,             // key down (wParam: key code, lParam: key flags)
  kNotifyDropDownClosed = 22,  // combo drop-down window destroyed
  kNotifyBandSelect = 24,      // band selection on the keyboard view ended (right button)
  kNotifyEditChanged = 26,     // edit field text changed
  kNotifyColorPicked = 27,     // a colour was picked
  kNotifySpinChanged = 28,     // a spin value changed
  kNotifyEditClosed = 29,      // in-place edit closed
  kNotifyEditOpened = 30,      // in-place edit opened
  kNotifyEditClicked = 31,     // edit field clicked
};

}  // namespace Velum

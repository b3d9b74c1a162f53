// Where a key of the keyboard view and an item of the key function picker lie
// in the window, for the tests and the benchmark that click them.
#pragma once

#include <cstdint>

#include "ui/controls/key_func_control.h"
#include "ui/controls/keyboard_ctrl.h"

namespace OrvaneTest {

inline constexpr Velum::CPoint kNowhere{-1, -1};

// The centre of the view's key with `code` in the window's client
// coordinates; kNowhere when the view has no such key.
inline Velum::CPoint KeyCentre(const Velum::KeyboardCtrl& view, int code) {
  for (const Velum::KEY_INFO* key : view.GetKeyItems()) {
    if (key->key_value != static_cast<uint32_t>(code)) continue;
    Velum::CRect rect = view.GetRealRect(key->rect);
    rect.OffsetRect(view.GetRect().left, view.GetRect().top);
    return rect.CenterPoint();
  }
  return kNowhere;
}

// The view's key with `code`: its index, -1 when none.
inline int KeyIndex(const Velum::KeyboardCtrl& view, int code) {
  for (const Velum::KEY_INFO* key : view.GetKeyItems()) {
    if (key->key_value == static_cast<uint32_t>(code)) return key->index;
  }
  return -1;
}

// The picker's first item with `code`: its index, -1 when none.
inline int PickerIndex(const Velum::KeyFuncControl& picker, int code) {
  Velum::KeyFuncControl::Item item;
  for (int index = 0; picker.GetItem(index, item); ++index) {
    if (item.item_data == code) return index;
  }
  return -1;
}

// The centre of that item in the window's client coordinates; kNowhere when none.
inline Velum::CPoint PickerCentre(const Velum::KeyFuncControl& picker, int code) {
  Velum::KeyFuncControl::Item item;
  if (!picker.GetItem(PickerIndex(picker, code), item)) return kNowhere;
  item.rect.OffsetRect(picker.GetRect().left, picker.GetRect().top);
  return item.rect.CenterPoint();
}

}  // namespace OrvaneTest

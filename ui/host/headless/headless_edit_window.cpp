// Test API of the headless backend: edit windows.
#include "ui/host/edit_window.h"
#include "ui/host/edit_window_internal.h"
#include "ui/host/headless/headless_backend.h"
#include "ui/host/headless/headless_input.h"
#include "ui/host/host_state.h"
#include "ui/host/window_system.h"

namespace Velum::Headless {

// OnUiThread returns an LRESULT, so the boolean result is carried across as 1 or 0 and converted
// back.
bool GetEditState(HWND edit, std::u16string* text, int* anchor, int* caret) {
  if (Host::HeadlessBackend::Current() == nullptr) return false;
  return Host::OnUiThread([&]() -> LRESULT { return Host::EditWindowState(edit, text, anchor, caret) ? 1 : 0; }) != 0;
}

bool SelectWithMouse(HWND edit, int anchor, int caret) {
  // Checked with null out-pointers only to confirm the window is an edit window; the selection
  // changes only when the posted message is dispatched, with anchor in wParam and caret in lParam.
  if (Host::HeadlessBackend::Current() == nullptr || !Host::EditWindowState(edit, nullptr, nullptr, nullptr)) {
    return false;
  }
  return PostMessage(edit, kEditNativeSelection, static_cast<WPARAM>(anchor), static_cast<LPARAM>(caret)) != 0;
}

}  // namespace Velum::Headless

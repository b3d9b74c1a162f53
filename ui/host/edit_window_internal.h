// What the rest of ui/host/ may ask of the edit windows (internal).
#pragma once

#include <string>

#include "ui/host/messages.h"

namespace Velum::Host {

// The model of an edit window; false when hwnd is not one. UI thread.
bool EditWindowState(HWND hwnd, std::u16string* text, int* anchor, int* caret);

}  // namespace Velum::Host

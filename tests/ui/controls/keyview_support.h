// Fixtures of the keyboard view and key function picker tests on top of the
// shared headless support: the keys of a shipped layout file, read as the
// layout loader sees them, and the suite's golden pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/controls/key_func_control.h"
#include "ui/controls/keyboard_ctrl.h"
#include "ui/support/fixture_program.h"
#include "ui/support/golden.h"
#include "ui/support/headless_dialog.h"

namespace KeyviewTest {

using Velum::CPoint;
using Velum::CRect;
using Velum::HWND;
using VelumTest::Note;
using VelumTest::Pixel;

// A dialog at screen (kScreenX, kScreenY); notifications are logged.
class ViewDialog : public VelumTest::HeadlessDialog {
 public:
  ViewDialog() : HeadlessDialog(u"KeyView") {}
};

// One key of a layout file.
struct LayoutKey {
  std::u16string name;
  std::u16string desc;
  uint32_t code = 0;
  CRect rect;
};
struct Layout {
  CRect view;                   // xpos, ypos, width, height
  std::u16string image;         // picture file name
  std::vector<LayoutKey> keys;  // in file order
};
// Reads the keys of a shipped layout file (assets/layouts/<name>.xml).
Layout ReadLayout(const std::string& name);
// Fills the view as the layout loader does.
void FillView(Velum::KeyboardCtrl& view, const Layout& layout);

// The program folder of the build tree (the shipped skin) for each test.
using KeyviewTestBase = VelumTest::ShippedSkinTest;

// Compares the window's last picture with data/keyview/golden/<name>.
void ExpectGolden(HWND hwnd, const std::string& name);

}  // namespace KeyviewTest

// Shared fixtures of the keyboard view and key function picker tests: the
// headless window system, a dialog whose notifications are logged, panels
// holding the controls, the keys of the shipped T880 layout, and golden
// pictures.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "ui/controls/key_func_control.h"
#include "ui/controls/keyboard_ctrl.h"
#include "ui/controls/m_panel.h"
#include "ui/m_dialog.h"

namespace KeyviewTest {

using Velum::CPoint;
using Velum::CRect;
using Velum::HWND;

struct Note {
  unsigned id = 0;
  unsigned code = 0;
  unsigned w = 0;
  intptr_t l = 0;
  bool operator==(const Note&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Note& n);

// A dialog on the headless backend at screen (100, 100); notifications are logged.
class ViewDialog : public Velum::MDialog {
 public:
  static constexpr int kScreenX = 100;
  static constexpr int kScreenY = 100;

  bool Make(int width, int height);
  bool ShowAndPaint();
  // Pumps until the window presents again.
  bool WaitForPaint();
  // A panel over `rect` holding the control `class_name` (id) over `inner`.
  Velum::MControl* AddInPanel(const std::u16string& class_name, unsigned id, CRect rect, CRect inner);
  int OnMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) override;

  std::vector<Note> notes;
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
class KeyviewTestBase : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// Compares the window's last picture with data/keyview/golden/<name>;
// VELUM_UPDATE_GOLDEN=1 writes the golden file instead.
void ExpectGolden(HWND hwnd, const std::string& name);

// 0xAARRGGBB of a presented pixel.
uint32_t Pixel(HWND hwnd, int x, int y);

}  // namespace KeyviewTest

// Shared fixtures of the list, combo box and tab tests: the headless window
// system, a dialog that logs its notifications, a scratch program folder with
// small solid-colour pictures, the shipped skin, and golden pictures.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "support/scratch_folder.h"
#include "ui/controls/m_panel.h"
#include "ui/m_dialog.h"

namespace ListsTest {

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

// A dialog on the headless backend whose notifications are logged; its
// background is a plain colour unless a picture is loaded.
class ListDialog : public Velum::MDialog {
 public:
  bool Make(int width, int height, int x = 100, int y = 100);
  bool ShowAndPaint();
  // Pumps until the window presents again.
  bool WaitForPaint();
  template <class T>
  T* Add(std::unique_ptr<T> control) {
    T* raw = control.get();
    manager_.AddControl(std::move(control));
    return raw;
  }
  // A panel over `rect` (top level) to hold panel-level controls.
  Velum::MPanel* AddPanel(unsigned id, CRect rect);
  int OnMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) override;
  // Notes with this code only.
  std::vector<Note> With(unsigned code) const;
  // Input at client points, pumped.
  void ClickAt(int x, int y);
  void RightClickAt(int x, int y);
  void MoveTo(int x, int y);
  void PressAt(int x, int y);
  void Release();

  std::vector<Note> notes;
};

// A program folder in a scratch directory whose skin holds pictures the test
// writes; the toolkit points at it while the object lives.
class FixtureProgram {
 public:
  FixtureProgram();
  ~FixtureProgram();
  // Writes skins/theme1/<name>: frames of solid ARGB colours side by side.
  void Strip(const std::string& name, int frame_width, int height, std::initializer_list<uint32_t> colours) const;

 private:
  OrvaneTest::ScratchFolder folder_;
};

// The build tree's program folder (the shipped skin) for each test.
class ShippedSkinTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// Compares the window's last picture with data/lists/golden/<name>;
// VELUM_UPDATE_GOLDEN=1 writes the golden file instead.
void ExpectGolden(HWND hwnd, const std::string& name);

// 0xAARRGGBB of a presented pixel.
uint32_t Pixel(HWND hwnd, int x, int y);
// Whether two colours are within `tolerance` on every channel.
bool Near(uint32_t a, uint32_t b, int tolerance = 2);

}  // namespace ListsTest

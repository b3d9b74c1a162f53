// Shared fixtures of the value-control tests: the headless window system, an
// owner that records what its controls report, a dialog to host controls, and
// golden-picture comparison.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ui/m_control.h"
#include "ui/m_dialog.h"
#include "ui/m_object.h"

namespace ValuesTest {

using Velum::CPoint;
using Velum::CRect;
using Velum::HWND;

// The fixtures' program folder (skins/theme1 holds the test pictures).
std::string ProgramFolder();

struct Note {
  unsigned id = 0;
  unsigned code = 0;
  unsigned w = 0;
  intptr_t l = 0;
  bool operator==(const Note&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Note& n);

// An owner without a window: notifications and redraw requests are logged.
class Recorder : public Velum::MObject {
 public:
  int OnBaseMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) override;
  int OnControlUpdate(CRect rect, int refresh, Velum::MControl* control) override;
  std::vector<unsigned> Codes() const;
  void Clear();

  std::vector<Note> notes;
  int updates = 0;        // redraw requests
  int last_refresh = -1;  // refresh of the last request
  CRect last_rect;
};

// A dialog on the headless backend whose notifications are logged.
class ValuesDialog : public Velum::MDialog {
 public:
  // Creates the window (width x height) and its paint manager.
  bool Make(int width, int height);
  // Shows the window and waits for it to present a picture.
  bool ShowAndPaint();
  // Pumps until the next presented picture (after a change).
  bool WaitForPaint();
  int OnMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) override;
  std::vector<unsigned> Codes() const;

  std::vector<Note> notes;
};

// Sets the program folder to the fixtures for a test and back afterwards.
class ValuesTestBase : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// Compares the window's last picture with data/values/golden/<name>;
// VELUM_UPDATE_GOLDEN=1 writes the golden file instead.
void ExpectGolden(HWND hwnd, const std::string& name);

// Registers a fixture picture as a "PNG" resource of the program; its bytes
// stay for the rest of the process. False when the file cannot be read.
bool RegisterProgramPicture(unsigned id, const std::string& skin_file);

// 0xAARRGGBB of a presented pixel.
uint32_t Pixel(HWND hwnd, int x, int y);

}  // namespace ValuesTest

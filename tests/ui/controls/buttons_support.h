// Shared fixtures of the button, text and edit tests: the headless window
// system, a dialog that records what its controls report (and on which
// thread), mouse gestures at client points, and golden-picture comparison.
#pragma once

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ui/m_control.h"
#include "ui/m_dialog.h"

namespace ButtonsTest {

using Velum::CPoint;
using Velum::CRect;
using Velum::HWND;

struct Note {
  unsigned id = 0;
  unsigned code = 0;
  unsigned w = 0;
  intptr_t l = 0;
  bool operator==(const Note& o) const { return id == o.id && code == o.code && w == o.w && l == o.l; }
};
std::ostream& operator<<(std::ostream& out, const Note& n);

// A picture of data/buttons/ by its absolute path.
std::u16string Fixture(const std::string& name);

// A dialog on the headless backend whose notifications are logged.
class ButtonsDialog : public Velum::MDialog {
 public:
  bool Make(int width, int height, int x = 100, int y = 100);
  // Shows the window and waits for it to present a picture.
  bool ShowAndPaint();
  int OnMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) override;
  // The codes control `id` sent, in order.
  std::vector<unsigned> Codes(unsigned id) const;
  std::vector<Note> Of(unsigned id) const;
  template <class T>
  T* Add(const char16_t* class_name, unsigned id, CRect rect, const std::u16string& title = u"") {
    return dynamic_cast<T*>(CreateControl(class_name, id, rect, title, 1, 1));
  }

  std::vector<Note> notes;
  std::vector<std::thread::id> threads;  // the thread each note came on
  // Called for each note before it is logged (may read control state).
  std::function<void(const Note&)> on_note;
};

// Mouse gestures at client points of the dialog; each pumps the queue.
void MoveTo(ButtonsDialog& d, int x, int y);
void Press(ButtonsDialog& d, int x, int y);
void Release(ButtonsDialog& d, int x, int y);
void ClickAt(ButtonsDialog& d, int x, int y);
void Pump();

// The shipped skin as the program folder for each test.
class ButtonsTestBase : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// Compares a picture with data/buttons/golden/<name>; VELUM_UPDATE_GOLDEN=1
// writes the golden file instead.
void ExpectGolden(cairo_surface_t* picture, const std::string& name);

uint32_t Pixel(HWND hwnd, int x, int y);

}  // namespace ButtonsTest

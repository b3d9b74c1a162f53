// Fixtures of the button, text and edit tests on top of the shared headless
// support: a dialog that also records on which thread each note came, mouse
// gestures that pump after every step, and the suite's fixture pictures.
#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ui/support/fixture_program.h"
#include "ui/support/golden.h"
#include "ui/support/headless_dialog.h"

namespace ButtonsTest {

using Velum::CPoint;
using Velum::CRect;
using Velum::HWND;
using VelumTest::Note;
using VelumTest::Pixel;

// A picture of data/buttons/ by its absolute path.
std::u16string Fixture(const std::string& name);

class ButtonsDialog : public VelumTest::HeadlessDialog {
 public:
  ButtonsDialog() : HeadlessDialog(u"Buttons") {}
  int OnMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) override;

  std::vector<std::thread::id> threads;  // the thread each note came on
  // Called for each note before it is logged (may read control state).
  std::function<void(const Note&)> on_note;
};

// Mouse gestures at client points of the dialog; each step pumps the queue.
void MoveTo(ButtonsDialog& d, int x, int y);
void Press(ButtonsDialog& d, int x, int y);
void Release(ButtonsDialog& d, int x, int y);
void ClickAt(ButtonsDialog& d, int x, int y);
void Pump();

// The shipped skin as the program folder for each test.
using ButtonsTestBase = VelumTest::ShippedSkinTest;

// Compares a picture with data/buttons/golden/<name>.
void ExpectGolden(cairo_surface_t* picture, const std::string& name);

}  // namespace ButtonsTest

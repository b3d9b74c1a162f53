/*
 * Implements the suite's helpers: fixture and golden paths under the source tree's data/buttons
 * folder, a dialog hook that runs on_note, passes each note to the headless dialog and records its
 * thread, and mouse gestures built on headless input.
 */
#include "buttons_support.h"

#include "ui/host/headless/headless_input.h"
#include "ui/text.h"

namespace ButtonsTest {

namespace {
const std::string kData = ORVANE_SOURCE_DIR "/tests/ui/controls/data/buttons/";
}  // namespace

std::u16string Fixture(const std::string& name) { return Velum::Utf8ToUtf16(kData + name); }

int ButtonsDialog::OnMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) {
  // on_note runs before the base dialog logs the note, so it sees control state as the note
  // arrives.
  if (on_note) on_note(Note{id, code, wParam, lParam});
  HeadlessDialog::OnMessage(id, code, wParam, lParam);
  threads.push_back(std::this_thread::get_id());
  return 0;
}

void Pump() { Velum::Headless::PumpMessages(); }

void MoveTo(ButtonsDialog& d, int x, int y) { d.MoveTo(x, y); }

// A press pumps once so the control handles the button-down before any release.
void Press(ButtonsDialog& d, int x, int y) {
  MoveTo(d, x, y);
  Velum::Headless::MouseDown(Velum::Headless::Button::Left);
  Pump();
}

void Release(ButtonsDialog& d, int x, int y) {
  MoveTo(d, x, y);
  d.Release();
}

void ClickAt(ButtonsDialog& d, int x, int y) {
  Press(d, x, y);
  Release(d, x, y);
}

void ExpectGolden(cairo_surface_t* picture, const std::string& name) {
  VelumTest::ExpectGolden(kData + "golden", picture, name);
}

}  // namespace ButtonsTest

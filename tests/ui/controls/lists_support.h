// Fixtures of the list, combo box and tab tests: the shared headless support
// with the suite's golden pictures.
#pragma once

#include <string>

#include "ui/controls/m_panel.h"
#include "ui/support/fixture_program.h"
#include "ui/support/golden.h"
#include "ui/support/headless_dialog.h"

namespace ListsTest {

using Velum::CPoint;
using Velum::CRect;
using Velum::HWND;
using VelumTest::FixtureProgram;
using VelumTest::Near;
using VelumTest::Note;
using VelumTest::Pixel;
using VelumTest::ShippedSkinTest;

// Its background is a plain colour unless a picture is loaded.
class ListDialog : public VelumTest::HeadlessDialog {
 public:
  ListDialog() : HeadlessDialog(u"Lists") {}
};

// Compares the window's last picture with data/lists/golden/<name>.
void ExpectGolden(HWND hwnd, const std::string& name);

}  // namespace ListsTest

// Fixtures of the device and status control, balloon and record list tests:
// the shared headless support with the suite's golden pictures.
#pragma once

#include <string>

#include "ui/controls/m_panel.h"
#include "ui/support/fixture_program.h"
#include "ui/support/golden.h"
#include "ui/support/headless_dialog.h"

namespace StatusTest {

using Velum::CPoint;
using Velum::CRect;
using Velum::HWND;
using VelumTest::FixtureProgram;
using VelumTest::Near;
using VelumTest::Note;
using VelumTest::Pixel;
using VelumTest::ShippedSkinTest;

// A dialog at screen (kScreenX, kScreenY); its background is a plain colour
// unless a picture is loaded.
class StatusDialog : public VelumTest::HeadlessDialog {
 public:
  StatusDialog() : HeadlessDialog(u"Status") {}
};

// Compares the window's last picture with data/status/golden/<name>.
void ExpectGolden(HWND hwnd, const std::string& name);

}  // namespace StatusTest

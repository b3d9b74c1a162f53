// Fixtures of the value-control tests on top of the shared headless support:
// an owner without a window that records what its controls report, the
// suite's program folder with its pictures, and its golden pictures.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ui/m_object.h"
#include "ui/support/fixture_program.h"
#include "ui/support/golden.h"
#include "ui/support/headless_dialog.h"

namespace ValuesTest {

using Velum::CPoint;
using Velum::CRect;
using Velum::HWND;
using VelumTest::Note;
using VelumTest::Pixel;

// The fixtures' program folder (skins/theme1 holds the test pictures).
std::string ProgramFolder();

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

class ValuesDialog : public VelumTest::HeadlessDialog {
 public:
  ValuesDialog() : HeadlessDialog(u"Values") {}
};

// Sets the program folder to the fixtures for a test and back afterwards.
class ValuesTestBase : public VelumTest::ProgramFolderTest {
 protected:
  ValuesTestBase() : ProgramFolderTest(ProgramFolder()) {}
};

// Compares the window's last picture with data/values/golden/<name>.
void ExpectGolden(HWND hwnd, const std::string& name);

// Registers a fixture picture as a "PNG" resource of the program; its bytes
// stay for the rest of the process. False when the file cannot be read.
bool RegisterProgramPicture(unsigned id, const std::string& skin_file);

}  // namespace ValuesTest

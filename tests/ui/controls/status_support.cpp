/*
 * Points the shared golden-picture comparison at this suite's data/status/golden folder.
 */
#include "status_support.h"

namespace StatusTest {

void ExpectGolden(HWND hwnd, const std::string& name) {
  VelumTest::ExpectGolden(ORVANE_SOURCE_DIR "/tests/ui/controls/data/status/golden", hwnd, name);
}

}  // namespace StatusTest

/*
 * Points the suite's golden-picture checks at the lists data folder in the source tree.
 */
#include "lists_support.h"

namespace ListsTest {

void ExpectGolden(HWND hwnd, const std::string& name) {
  VelumTest::ExpectGolden(ORVANE_SOURCE_DIR "/tests/ui/controls/data/lists/golden", hwnd, name);
}

}  // namespace ListsTest

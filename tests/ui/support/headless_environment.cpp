// The headless window system for the whole test program. Registered when the
// program starts; the support is an object library, so this file is always
// linked into the suites that use it.
#include <gtest/gtest.h>

#include "ui/host/window_system.h"

namespace VelumTest {
namespace {

class HeadlessEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { ASSERT_TRUE(Velum::InitWindowSystem("headless")); }
  void TearDown() override { Velum::ShutdownWindowSystem(); }
};
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new HeadlessEnvironment);

}  // namespace
}  // namespace VelumTest

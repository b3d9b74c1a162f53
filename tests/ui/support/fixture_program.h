// Program folders for toolkit tests: the toolkit loads skins and fonts from
// the program folder, so each test points it at the pictures it needs and back
// at nothing afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "support/scratch_folder.h"

namespace VelumTest {

// A program folder in a scratch directory whose skin holds pictures the test
// writes; the toolkit points at it while the object lives.
class FixtureProgram {
 public:
  FixtureProgram();
  ~FixtureProgram();
  FixtureProgram(const FixtureProgram&) = delete;
  FixtureProgram& operator=(const FixtureProgram&) = delete;

  // Writes skins/theme1/<name>: frames of solid ARGB colours side by side.
  void Strip(const std::string& name, int frame_width, int height, std::initializer_list<uint32_t> colours) const;

 private:
  OrvaneTest::ScratchFolder folder_;
};

// A fixture whose tests run with `folder` (ending in '/') as the program folder.
class ProgramFolderTest : public ::testing::Test {
 protected:
  explicit ProgramFolderTest(std::string folder) : folder_(std::move(folder)) {}
  void SetUp() override;
  void TearDown() override;

 private:
  std::string folder_;
};

// The build tree's program folder (the shipped skin) for each test.
class ShippedSkinTest : public ProgramFolderTest {
 protected:
  ShippedSkinTest();
};

}  // namespace VelumTest

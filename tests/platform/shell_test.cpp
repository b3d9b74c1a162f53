// Starting programs and opening things through the system shell service.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/shell.h"
#include "support/scratch_folder.h"
#include "ui/text.h"

namespace Orvane {
namespace {

// Run with waiting on stores the child's exit status through the last pointer. Exiting with 3
// shows the value is the program's own status and not a fixed success code.
TEST(SystemShell, RunWaitsAndGivesTheExitCode) {
  auto shell = CreateSystemShell();
  int code = -1;
  ASSERT_TRUE(shell->Run(u"/bin/sh", {u"-c", u"exit 3"}, true, &code));
  EXPECT_EQ(code, 3);
  ASSERT_TRUE(shell->Run(u"true", {}, true, &code));  // looked up on PATH
  EXPECT_EQ(code, 0);
}

TEST(SystemShell, ArgumentsAreNeverParsedByAShell) {
  OrvaneTest::ScratchFolder scratch;
  // One argument with shell syntax in it reaches the program whole.
  std::string tricky = scratch.str() + "/a; touch b $(touch c) 'd";
  auto shell = CreateSystemShell();
  int code = -1;
  // The scratch path holds a semicolon, a command substitution and an unmatched quote, and it is
  // passed as one argument. Had a shell parsed it, touch would have made b and c, or failed on the
  // quote.
  ASSERT_TRUE(shell->Run(u"touch", {Velum::Utf8ToUtf16(tricky)}, true, &code));
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(std::filesystem::exists(tricky));
  // Exactly one entry in the scratch folder, the file named by the whole string, with no b or c
  // beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path()), {}), 1);
}

TEST(SystemShell, MissingProgramsAreNotStarted) {
  auto shell = CreateSystemShell();
  // An absolute path that does not exist and a bare name not found on PATH both make Run return
  // false, whether or not it waits. An empty program or target fails too.
  EXPECT_FALSE(shell->Run(u"/nonexistent/tool", {}, true));
  EXPECT_FALSE(shell->Run(u"no-such-program-anywhere", {}, false));
  EXPECT_FALSE(shell->Run(u"", {}, true));
  EXPECT_FALSE(shell->Open(u""));
}

TEST(SystemShell, OpeningAProgramRunsIt) {
  OrvaneTest::ScratchFolder scratch;
  std::string program = scratch.str() + "/program";
  std::string marker = scratch.str() + "/ran";
  {
    std::ofstream out(program);
    out << "#!/bin/sh\ntouch '" << marker << "'\n";
  }
  // owner_all gives the owner read, write and execute, so the script can be started through its #!
  // line.
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  auto shell = CreateSystemShell();
  ASSERT_TRUE(shell->Open(Velum::Utf8ToUtf16(program)));
  // Open does not wait; the program runs by itself.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!std::filesystem::exists(marker) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(std::filesystem::exists(marker));
}

}  // namespace
}  // namespace Orvane

// The program as a process: its command line, exit codes and single instance.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "support/scratch_folder.h"

// Passed to posix_spawn so the child runs with the same environment variables as the test process.
extern char** environ;

namespace {

struct ProcessResult {
  // Stays -1 when the spawn fails or when the child ends by a signal instead of exiting.
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Gives an empty string when the file cannot be opened; otherwise reads 4096-byte chunks until
// fread returns 0.
std::string ReadAll(const std::string& path) {
  std::string text;
  if (FILE* f = fopen(path.c_str(), "rb")) {
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), f)) > 0) text.append(buffer.data(), n);
    fclose(f);
  }
  return text;
}

// Runs ORVANE_PROGRAM_DIR/Orvane with args, sends its standard output and error to the files "out"
// and "err" in scratch, waits for it to end, then reads both files back.
ProcessResult RunOrvane(const std::vector<std::string>& args, const OrvaneTest::ScratchFolder& scratch) {
  std::string program = std::string(ORVANE_PROGRAM_DIR) + "/Orvane";
  std::vector<char*> argv{program.data()};
  // argv needs non-const char pointers, so they point into these copies, which must stay alive
  // until posix_spawn returns.
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::string out = scratch.str() + "/out", err = scratch.str() + "/err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child opens descriptors 1 and 2 before it starts; O_TRUNC keeps one run's output out of
  // the next run's result.
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid;
  ProcessResult run;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  // Read only after waitpid, so everything the child wrote is already in the files.
  run.out = ReadAll(out);
  run.err = ReadAll(err);
  return run;
}

class ProgramTest : public testing::Test {
 protected:
  // TheCommandLineCreatesNothing expects these folders to stay empty after the runs.
  OrvaneTest::ScratchUserFolders user_;
  OrvaneTest::ScratchFolder scratch_;
};

TEST_F(ProgramTest, HelpAndVersionPrintAndSucceed) {
  ProcessResult help = RunOrvane({"--help"}, scratch_);
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("--simulate"), std::string::npos);
  EXPECT_TRUE(help.err.empty());

  ProcessResult version = RunOrvane({"--version"}, scratch_);
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out, "Orvane 1.0.1\n");  // the version of the shipped config.xml
}

// An unknown option exits with 2, writes nothing to standard output, and puts the option's name
// and the usage on standard error.
TEST_F(ProgramTest, AnUnknownOptionPrintsTheHelpToStandardError) {
  ProcessResult run = RunOrvane({"--frobnicate"}, scratch_);
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_TRUE(run.out.empty());
  EXPECT_NE(run.err.find("--frobnicate"), std::string::npos);
  EXPECT_NE(run.err.find("Usage: Orvane"), std::string::npos);
}

TEST_F(ProgramTest, TheCommandLineCreatesNothing) {
  RunOrvane({"--version"}, scratch_);
  RunOrvane({"--bad"}, scratch_);
  // Neither --version nor a bad option may leave anything in the data or config folders.
  EXPECT_TRUE(std::filesystem::is_empty(user_.data()));
  EXPECT_TRUE(std::filesystem::is_empty(user_.config()));
}

}  // namespace

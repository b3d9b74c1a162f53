// The command line against the real program with --simulate on the headless
// window system, in scratch user folders: each option, each error with its
// exit code and one line on standard error (an instance that does not take
// requests included), and a start hidden in the tray.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/instance_channel.h"
#include "program_process.h"
#include "support/scratch_folder.h"

// Passed to posix_spawn so each command line inherits this process's environment, VELUM_HOST
// included.
extern char** environ;

namespace OrvaneTest {
namespace {

using namespace std::chrono_literals;
// One bound for starting, the first frame, exiting and the final polling loop.
constexpr auto kBound = 20s;

struct CliRun {
  // Stays -1 when spawning fails or the child did not exit normally.
  int code = -1;
  std::string out;
  std::string err;
};

// A missing file reads as an empty string.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class CommandLine : public testing::Test {
 protected:
  // Overwrites any VELUM_HOST already set, so the spawned command lines use the headless backend.
  void SetUp() override { setenv("VELUM_HOST", "headless", 1); }
  void TearDown() override {
    // A program still running gets the same line the last test sends before it ends, and must exit
    // with 0 within the bound.
    if (program.Running()) {
      EXPECT_TRUE(Orvane::SendToInstance(u"Orvane", "message 1691 0 610"));
      EXPECT_EQ(program.WaitForExit(kBound), 0);
    }
  }

  // Start counts only once the first frame is drawn, so the commands that follow meet a program
  // that has drawn.
  bool StartProgram() {
    const std::string log = (scratch.path() / "orvane.log").string();
    const std::string frame = (scratch.path() / "first-frame").string();
    return program.Start(ORVANE_PROGRAM_DIR, {"--simulate"}, {}, log, frame) &&
           program.WaitForFirstFrame(kBound).has_value();
  }

  // The command line run to its end in the scratch folder (this process's
  // environment holds the scratch user folders and the headless backend).
  CliRun Cli(const std::vector<std::string>& args) {
    std::string program_path = std::string(ORVANE_PROGRAM_DIR) + "/Orvane";
    // argv needs non-const char pointers, so the arguments are copied; the copies must live until
    // posix_spawn returns.
    std::vector<std::string> copies = args;
    std::vector<char*> argv{program_path.data()};
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Both outputs go to files in scratch, truncated per run, so each run reads only its own
    // output.
    const std::string out = (scratch.path() / "cli.out").string(), err = (scratch.path() / "cli.err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The child starts in the scratch folder, so relative paths such as Saved.xml resolve there.
    posix_spawn_file_actions_addchdir_np(&actions, scratch.str().c_str());
    CliRun run;
    pid_t pid = -1;
    // If spawning fails, code stays -1 and the reads give whatever the files already hold.
    if (posix_spawn(&pid, program_path.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
      int status = 0;
      waitpid(pid, &status, 0);  // the command line bounds its own waits
      // A child ended by a signal also gives -1.
      run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = ReadAll(out);
    run.err = ReadAll(err);
    return run;
  }

  // The line of --list that holds `text`; empty when none.
  std::string ListLine(const std::string& text) {
    // Every call spawns a separate --list and the first matching line wins, so text should be
    // unique in the listing.
    CliRun list = Cli({"--list"});
    EXPECT_EQ(list.code, 0) << list.err;
    std::istringstream lines(list.out);
    for (std::string line; std::getline(lines, line);) {
      if (line.find(text) != std::string::npos) return line;
    }
    return {};
  }

  ScratchUserFolders user;
  ScratchFolder scratch;
  ProgramProcess program;
};

TEST_F(CommandLine, ListsAndSwitchesProfilesAndEffects) {
  ASSERT_TRUE(StartProgram());
  CliRun list = Cli({"--list"});
  ASSERT_EQ(list.code, 0) << list.err;
  EXPECT_TRUE(list.err.empty());
  // rfind at position 0 matches only at the start: the listing must begin with the three profiles,
  // the first marked current by '*'.
  EXPECT_EQ(list.out.rfind("profiles:\n* 1 Profile 1\n  2 Profile 2\n  3 Profile 3\neffects:\n", 0), 0u) << list.out;
  EXPECT_NE(list.out.find(" Static (brightness 0-5, colour)\n"), std::string::npos) << list.out;

  CliRun profile = Cli({"--profile", "2"});
  EXPECT_EQ(profile.code, 0) << profile.err;
  EXPECT_EQ(profile.out, "profile: Profile 2\n");
  EXPECT_EQ(ListLine("Profile 2"), "* 2 Profile 2");
  // By name, whatever the case of its letters.
  EXPECT_EQ(Cli({"--profile", "profile 3"}).code, 0);
  EXPECT_EQ(ListLine("Profile 3"), "* 3 Profile 3");

  CliRun effect = Cli({"--effect", "static", "--brightness", "2", "--colour", "00ff80"});
  EXPECT_EQ(effect.code, 0) << effect.err;
  EXPECT_EQ(effect.out, "effect: Static\n");
  EXPECT_EQ(ListLine("Static").substr(0, 2), "* ");
  // An effect is also chosen by number; effect 1 is listed as Wave.
  CliRun wave = Cli({"--effect", "1", "--speed", "5", "--direction", "right"});
  EXPECT_EQ(wave.code, 0) << wave.err;
  EXPECT_EQ(ListLine("Wave").substr(0, 4), "* 1 ");
}

TEST_F(CommandLine, ExportsAndImportsTheCurrentProfile) {
  ASSERT_TRUE(StartProgram());
  ASSERT_EQ(Cli({"--profile", "2"}).code, 0);
  CliRun exported = Cli({"--export-profile", "Saved.xml"});  // relative to the command line's folder
  EXPECT_EQ(exported.code, 0) << exported.err;
  EXPECT_EQ(exported.out, "exported: Profile 2\n");
  ASSERT_TRUE(std::filesystem::exists(scratch.path() / "Saved.xml"));

  // Import and --list in one run: the listing follows the import line and shows the new profile as
  // number 4 and current.
  CliRun imported = Cli({"--import-profile", (scratch.path() / "Saved.xml").string(), "--list"});
  EXPECT_EQ(imported.code, 0) << imported.err;
  EXPECT_EQ(imported.out.rfind("imported: Saved\n", 0), 0u) << imported.out;
  EXPECT_NE(imported.out.find("\n* 4 Saved\n"), std::string::npos) << "current and listed: " << imported.out;
}

TEST_F(CommandLine, EachErrorHasItsExitCodeAndOneLine) {
  ASSERT_TRUE(StartProgram());
  std::ofstream(scratch.path() / "broken.xml") << "<not a profile";
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string says;
  };
  // Exit codes: 4 for unknown names, 5 for a malformed colour, 6 for file reads and writes, 2 for
  // options that do not go together.
  const Case cases[] = {
      {{"--profile", "Nonesuch"}, 4, "no profile 'Nonesuch'"},
      {{"--profile", "99"}, 4, "no profile '99'"},
      {{"--effect", "Nonesuch"}, 4, "no effect 'Nonesuch'"},
      {{"--effect", "Static", "--colour", "12345G"}, 5, "--colour needs six hex digits"},
      {{"--import-profile", (scratch.path() / "missing.xml").string()}, 6, "cannot read"},
      {{"--import-profile", (scratch.path() / "broken.xml").string()}, 6, "is not a valid profile file"},
      {{"--export-profile", (scratch.path() / "no" / "such" / "x.xml").string()}, 6, "cannot write"},
      {{"--effect", "Wave", "--colour", "112233"}, 2, "the effect 'Wave' has no colour"},
      {{"--effect", "Static", "--brightness", "6"}, 2, "has brightness 0-5"},
      {{"--speed", "3"}, 2, "go with --effect"},
  };
  for (const Case& c : cases) {
    CliRun run = Cli(c.args);
    EXPECT_EQ(run.code, c.code) << c.args[0] << ": " << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_EQ(run.err.rfind("Orvane: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    // The first newline must be the last character, so the message is one line.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
  }
  // Nothing of it changed what was current.
  EXPECT_EQ(ListLine("Profile 1"), "* 1 Profile 1");
}

TEST_F(CommandLine, AnInstanceThatDoesNotTakeRequestsIsUnreachable) {
  // This process holds the program's name and answers every line with nonsense.
  bool already_running = true;
  // Taking the instance name first makes this process the instance the command line reaches;
  // already_running is not checked.
  std::unique_ptr<Orvane::InstanceChannel> impostor = Orvane::AcquireInstance(u"Orvane", &already_running);
  ASSERT_NE(impostor, nullptr);
  impostor->Listen([](std::string_view) { return std::string("nonsense"); });
  CliRun run = Cli({"--list"});
  EXPECT_EQ(run.code, 7) << run.err;
  EXPECT_TRUE(run.out.empty()) << run.out;
  EXPECT_EQ(run.err, "Orvane: the running program does not take requests\n");
}

TEST_F(CommandLine, StartsTheProgramInTheTrayWhenNoneRuns) {
  // With no program running, --simulate lets the command line start one and still print the
  // listing.
  CliRun list = Cli({"--simulate", "--list"});
  EXPECT_EQ(list.code, 0) << list.err;
  EXPECT_EQ(list.out.rfind("profiles:\n* 1 Profile 1\n", 0), 0u) << list.out;
  // The program it started stays and takes the next request; then it ends.
  EXPECT_EQ(Cli({"--profile", "3"}).code, 0);
  ASSERT_TRUE(Orvane::SendToInstance(u"Orvane", "message 1691 0 610"));
  // Starts true so the loop asks at least once; it ends when an ask no longer reaches the program
  // or the bound runs out.
  bool reached = true;
  const auto deadline = std::chrono::steady_clock::now() + kBound;
  while (reached && std::chrono::steady_clock::now() < deadline) {
    // Each ask waits up to 1000 ms and reports through reached whether the program answered.
    Orvane::AskInstance(u"Orvane", "activate", 1000, &reached);
    if (reached) std::this_thread::sleep_for(10ms);  // the program is ending: polling its socket
  }
  EXPECT_FALSE(reached) << "the started program ended";
}

}  // namespace
}  // namespace OrvaneTest

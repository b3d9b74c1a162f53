// The driver link's set-up: finding the virtual device, installing the
// drivers when it is missing, and the message and exit when it stays missing.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "device/driver_installer.h"
#include "device/driver_setup.h"
#include "device/filter_monitor.h"
#include "device/key_event_handler.h"
#include "device/vhidev.h"
#include "platform/shell.h"
#include "sim/sim_driver_link.h"
#include "support/scratch_folder.h"
#include "ui/text.h"

namespace Orvane {
namespace {

// Stands in for the platform shell: each Run is recorded as one line of program plus arguments, so
// a test can compare exactly what would have been executed.
class FakeShell final : public Shell {
 public:
  // Opening a document or link always fails here; none of these tests relies on it.
  bool Open(const std::u16string&) override { return false; }
  // Run always reports success and leaves the exit-code pointer untouched, so the caller cannot
  // tell a failed tool apart from one that did nothing.
  bool Run(const std::u16string& program, const std::vector<std::u16string>& args, bool wait, int*) override {
    std::u16string line = program;
    for (const auto& arg : args) line += u" " + arg;
    runs.push_back(line);
    // This is a running AND: a single run started without waiting turns it false for good, so a
    // final true means every run waited.
    waited = waited && wait;
    // This hook lets a test play the tool's part, for example making the virtual device appear
    // once an install verb is run.
    if (on_run) on_run(args);
    return true;
  }
  std::vector<std::u16string> runs;
  bool waited = true;
  std::function<void(const std::vector<std::u16string>&)> on_run;
};

// Records what the driver set-up would show and how it would end the process, without showing a
// window or exiting.
class FakePrompt final : public DriverSetupPrompt {
 public:
  void ShowDriverError(const std::u16string& title, const std::u16string& text) override {
    // Title and text are joined with a bar, so one string compares both, as in "Install
    // Driver|InstallDriver Error!".
    shown.push_back(title + u"|" + text);
  }
  // Ending the process is only recorded, so the test keeps running after the failure path and can
  // check the filter's state afterwards.
  void EndProcess(int code) override { exit_codes.push_back(code); }
  std::vector<std::u16string> shown;
  std::vector<int> exit_codes;
};

// A key-event host with fixed answers: profile 1, function layer 0, and macros and payload actions
// dropped.
class NoHost final : public KeyEventHost {
 public:
  int CurrentProfile() override { return 1; }
  int CurrentFnLayer() override { return 0; }
  void QueueMacro(int) override {}
  void RunPayloadAction(int) override {}
};

// The driver link's parts with a shell that records what it runs.
struct DriverRig {
  // The members are built in declaration order, and device and filter take the link while the
  // handler takes device, filter and host, so this order must be kept.
  SimDriverLink link;
  VHidev device{link};
  FilterMonitor filter{link};
  NoHost host;
  KeyEventHandler handler{device, filter, host};
  FakeShell shell;
};

// Inheriting the rig gives each test one ready link, device, filter and shell; tests that need a
// clean rig per case build their own DriverRig.
class DriverSetupTest : public ::testing::Test, protected DriverRig {
 protected:
  InstallerCommands Commands() {
    InstallerCommands commands = DriverInstaller::CommandsFor(u"/opt/orvane/");
    // Whether the drivers count as installed follows this file's existence: with it present a
    // missing device is reinstalled and removal can run, without it the tool only installs.
    commands.installed_marker = marker;
    return commands;
  }
  // Writes a non-empty marker file; for the checks that use this helper only its existence
  // matters.
  void MarkInstalled() { std::ofstream(Velum::NativePath(marker)) << "rules"; }

  OrvaneTest::ScratchFolder scratch;
  // This must be declared after scratch, because it is built from scratch's path and members are
  // initialised in order.
  std::u16string marker = Velum::Utf8ToUtf16(scratch.str()) + u"/installed.rules";
  FakePrompt prompt;
};

TEST_F(DriverSetupTest, CommandLinesNameTheToolInTheDriverFolder) {
  // The folder is passed with its trailing slash and the tool and config paths are appended to it
  // directly, giving "driver/vhidev-setup" and "config.xml" under it.
  InstallerCommands commands = DriverInstaller::CommandsFor(u"/opt/orvane/");
  EXPECT_EQ(commands.tool, u"/opt/orvane/driver/vhidev-setup");
  EXPECT_EQ(commands.remove_arguments, std::vector<std::u16string>{u"remove"});
  EXPECT_EQ(commands.install_arguments, (std::vector<std::u16string>{u"install", u"/opt/orvane/config.xml"}));
  EXPECT_EQ(commands.reinstall_arguments, (std::vector<std::u16string>{u"reinstall", u"/opt/orvane/config.xml"}));
  EXPECT_EQ(commands.elevator, u"pkexec");
}

// With the device found, Run succeeds without touching the shell or the prompt, and opens the
// device and one filter monitor.
TEST_F(DriverSetupTest, WithTheDevicePresentTheToolIsNeverRun) {
  MarkInstalled();
  DriverInstaller installer(device, shell, Commands());
  DriverSetup setup(device, filter, handler, installer, prompt);
  // Reports from building the rig are cleared, so the count below holds only what Run itself sent.
  link.VirtualDevice().ClearReports();
  EXPECT_TRUE(setup.Run());
  EXPECT_TRUE(shell.runs.empty());
  EXPECT_TRUE(prompt.shown.empty());
  EXPECT_TRUE(device.IsOpen());
  EXPECT_TRUE(filter.IsFilterOpen());
  EXPECT_EQ(filter.MonitorCount(), 1u);
  EXPECT_EQ(link.VirtualDevice().ReportCount(), 4u);  // everything released first
  // After the release reports, no key is left held on the virtual device.
  EXPECT_TRUE(link.VirtualDevice().NothingHeld());
}

// Removing the old installation and installing is one run, so the user is
// asked for the administrator password once; with nothing installed there is
// nothing to remove.
TEST_F(DriverSetupTest, MissingDeviceIsInstalledInOneRunThenFound) {
  // installed decides the verb: with the marker present the run is "reinstall" (remove and install
  // together), without it "install".
  struct Case {
    bool installed;
    const char16_t* run;
  } cases[] = {{true, u"pkexec /opt/orvane/driver/vhidev-setup reinstall /opt/orvane/config.xml"},
               {false, u"pkexec /opt/orvane/driver/vhidev-setup install /opt/orvane/config.xml"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.installed ? "installed before" : "nothing installed");
    // The marker file is shared by both cases, so each case sets or removes it explicitly rather
    // than relying on the previous one.
    if (c.installed) MarkInstalled();
    else std::filesystem::remove(Velum::NativePath(marker));
    // A fresh rig per case keeps one case's shell runs and device presence out of the next; the
    // fixture's prompt is shared, so it must stay empty across both.
    DriverRig rig;
    rig.link.VirtualDevice().SetPresent(false);
    // args[0] is the tool and args[1] the verb, because the elevator is the program, as in "pkexec
    // <tool> reinstall <config>".
    rig.shell.on_run = [&](const std::vector<std::u16string>& args) {
      if (args.size() > 1 && (args[1] == u"install" || args[1] == u"reinstall"))
        rig.link.VirtualDevice().SetPresent(true);
    };
    DriverInstaller installer(rig.device, rig.shell, Commands());
    DriverSetup setup(rig.device, rig.filter, rig.handler, installer, prompt);
    EXPECT_TRUE(setup.Run());
    EXPECT_EQ(rig.shell.runs, std::vector<std::u16string>{c.run});
    // The tool must be waited for, so that the device is looked for again only after the install
    // has finished.
    EXPECT_TRUE(rig.shell.waited);
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_TRUE(rig.filter.IsFilterOpen());
  }
}

TEST_F(DriverSetupTest, NothingInstalledMeansNothingToRemove) {
  // No on_run hook is set, so the device stays missing after the install run and Run fails.
  link.VirtualDevice().SetPresent(false);
  DriverInstaller installer(device, shell, Commands());
  DriverSetup setup(device, filter, handler, installer, prompt);
  EXPECT_FALSE(setup.Run());
  EXPECT_EQ(shell.runs,
            std::vector<std::u16string>{u"pkexec /opt/orvane/driver/vhidev-setup install /opt/orvane/config.xml"});
  // With no marker file, removal reports false.
  EXPECT_FALSE(installer.RemoveDrivers());
  MarkInstalled();
  // Once the marker exists, removal runs the tool with the "remove" verb and no config argument.
  EXPECT_TRUE(installer.RemoveDrivers());
  EXPECT_EQ(shell.runs.back(), u"pkexec /opt/orvane/driver/vhidev-setup remove");
}

TEST_F(DriverSetupTest, DeviceStillMissingShowsTheErrorAndEnds) {
  link.VirtualDevice().SetPresent(false);
  DriverInstaller installer(device, shell, Commands());
  DriverSetup setup(device, filter, handler, installer, prompt);
  // The install runs but the device stays absent, so Run shows the error once and ends with code
  // 0.
  EXPECT_FALSE(setup.Run());
  EXPECT_EQ(prompt.shown, std::vector<std::u16string>{u"Install Driver|InstallDriver Error!"});
  EXPECT_EQ(prompt.exit_codes, std::vector<int>{0});
  // The filter and its monitors are left unopened on this path.
  EXPECT_FALSE(filter.IsFilterOpen());
  EXPECT_EQ(filter.MonitorCount(), 0u);
}

TEST_F(DriverSetupTest, EmptyOrZeroToolIsNotRun) {
  link.VirtualDevice().SetPresent(false);
  // Both an empty tool path and one beginning with a zero digit are refused before the shell is
  // reached, so ToolRuns stays 0 and nothing is recorded.
  for (std::u16string tool : {u"", u"0tool"}) {
    InstallerCommands commands = Commands();
    commands.tool = tool;
    DriverInstaller installer(device, shell, commands);
    EXPECT_FALSE(installer.InstallDrivers());
    EXPECT_EQ(installer.ToolRuns(), 0);
  }
  EXPECT_TRUE(shell.runs.empty());
}

// Rules installed for an older catalogue are written afresh once the
// catalogue holds a keyboard they do not grant; only then is the user asked.
TEST_F(DriverSetupTest, InstalledRulesMissingACataloguedKeyboardAreWrittenAfresh) {
  const std::string uinput = "KERNEL==\"uinput\", SUBSYSTEM==\"misc\", TAG+=\"uaccess\"\n";
  // Builds one udev rule line in the format the set-up tool writes, so a case can build the
  // installed file from the ids it grants.
  auto rule = [](const char* subsystem, const char* vid, const char* pid) {
    return std::string("SUBSYSTEM==\"") + subsystem + "\", ATTRS{idVendor}==\"" + vid + "\", ATTRS{idProduct}==\"" +
           pid + "\", TAG+=\"uaccess\"\n";
  };
  // The catalogue gives ids as numbers (0x1A2B), while the rules give them as lowercase hex
  // ("1a2b"), so matching must ignore hex case.
  const std::vector<UsbId> catalogue = {{0x1209, 0x0880}, {0x1A2B, 0x00FF}};
  const struct {
    const char* name;
    std::optional<std::string> installed;  // none: nothing installed
    // runs says whether RefreshRules should call the tool, and so ask the user for the password.
    bool runs;
  } cases[] = {
      {"nothing installed", std::nullopt, false},
      {"every keyboard granted", uinput + rule("hidraw|input", "1209", "0880") + rule("hidraw|input", "1a2b", "00ff"),
       false},
      {"granted by the older rule a subsystem",
       uinput + rule("input", "1209", "0880") + rule("hidraw", "1209", "0880") + rule("input", "1a2b", "00ff") +
           rule("hidraw", "1a2b", "00ff"),
       false},
      {"a keyboard came with the catalogue", uinput + rule("hidraw|input", "1209", "0880"), true},
      {"only the virtual device", uinput, true},
  };
  // Cases: nothing installed never triggers a write; a combined "hidraw|input" rule or separate
  // per-subsystem rules both count as granting; a keyboard with no rule, or no keyboard rules at
  // all, triggers a rewrite.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The marker is removed first, so "nothing installed" really has no file left over from an
    // earlier case.
    std::filesystem::remove(Velum::NativePath(marker));
    if (c.installed) std::ofstream(Velum::NativePath(marker)) << *c.installed;
    DriverRig rig;
    DriverInstaller installer(rig.device, rig.shell, Commands());
    EXPECT_EQ(installer.RefreshRules(catalogue), c.runs);
    std::vector<std::u16string> expected;
    // A refresh uses the plain "install" verb even though rules are already installed.
    if (c.runs) expected.push_back(u"pkexec /opt/orvane/driver/vhidev-setup install /opt/orvane/config.xml");
    EXPECT_EQ(rig.shell.runs, expected);
    EXPECT_TRUE(rig.shell.waited);
  }
}

// The shipped set-up tool's rule file (printed, not installed) for the shipped catalogue.
TEST(DriverSetupTool, RulesGrantTheCataloguedKeyboardsAndUinput) {
  // The shipped tool is run directly from the program folder, without elevation; "rules" only
  // prints the file.
  std::string tool = std::string(ORVANE_PROGRAM_DIR) + "/driver/vhidev-setup";
  std::string config = std::string(ORVANE_PROGRAM_DIR) + "/config.xml";
  ASSERT_TRUE(std::filesystem::exists(tool));
  // An id with quotes and one too long must not reach the rules.
  std::string command = "'" + tool + "' rules '" + config + "' 'ab\"c:1' 12345:1 0x1209:0x0880 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
  // pclose returns the tool's exit status; the captured output is printed if it is non-zero.
  EXPECT_EQ(pclose(pipe), 0) << out;
  // The printed uinput rule carries a static_node option that the installed-rule strings above do
  // not. The two bad ids add no line, and the output holds a single 1209/0880 line.
  EXPECT_EQ(out,
            "# Written by vhidev-setup; removed by \"vhidev-setup remove\".\n"
            "KERNEL==\"uinput\", SUBSYSTEM==\"misc\", TAG+=\"uaccess\", OPTIONS+=\"static_node=uinput\"\n"
            "SUBSYSTEM==\"hidraw|input\", ATTRS{idVendor}==\"1209\", ATTRS{idProduct}==\"0880\", TAG+=\"uaccess\"\n"
            "SUBSYSTEM==\"hidraw|input\", ATTRS{idVendor}==\"1209\", ATTRS{idProduct}==\"0881\", TAG+=\"uaccess\"\n");
}

}  // namespace
}  // namespace Orvane

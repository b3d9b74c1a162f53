/*
 * Tests Startup against scratch user folders and a scratch program folder. A run takes the
 * application name from the program folder's config.xml, makes the data and settings folders, and
 * leaves a per-name lock file and socket in the runtime folder. A second Run with the same name
 * returns kAlreadyRunning, creates nothing and sends the first a kActivate message; a different
 * name runs alongside. Inbox collects the messages the router delivers, which may come from
 * another thread, so tests wait on it with a timeout.
 */
#include "app/startup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

#include "app/folders.h"
#include "app/identity.h"
#include "app/settings.h"
#include "platform/instance_channel.h"
#include "support/scratch_folder.h"
#include "ui/manager.h"
#include "ui/text.h"

namespace Orvane {
namespace {

namespace fs = std::filesystem;

// Collects the outside messages a running instance receives.
class Inbox {
 public:
  void Attach(Startup& startup) {
    // The sink may run on a thread other than the test's, hence the mutex and the notify.
    startup.router().SetSink([this](const OutsideMessage& m) {
      std::lock_guard lock(mutex_);
      messages_.push_back(m);
      arrived_.notify_all();
    });
  }
  bool WaitFor(size_t count) {
    std::unique_lock lock(mutex_);
    // The predicate also counts messages that arrived before the wait began; false after five
    // seconds with fewer than count.
    return arrived_.wait_for(lock, std::chrono::seconds(5), [&] { return messages_.size() >= count; });
  }
  // Returns a copy, so the caller reads it without holding the lock.
  std::vector<OutsideMessage> messages() {
    std::lock_guard lock(mutex_);
    return messages_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<OutsideMessage> messages_;
};

class StartupTest : public testing::Test {
 protected:
  void SetUp() override {
    Velum::Manager::SetDeviceName(u"Orvane");
    // The scratch program folder lets each test decide whether config.xml exists.
    SetProgramFolder(Velum::Utf8ToUtf16(program_.str()));
  }
  void TearDown() override {
    SetProgramFolder(u"");
    // Runs and ReadApplicationName change the global name, so it goes back to the default for the
    // next test.
    Velum::Manager::SetDeviceName(u"Orvane");
  }
  // Overwrites config.xml each time.
  void WriteConfig(const std::string& text) { std::ofstream(program_.path() / "config.xml") << text; }

  OrvaneTest::ScratchUserFolders user_;
  OrvaneTest::ScratchFolder program_;
};

// With no config.xml the name stays Orvane: "Orvane Files/db", the Orvane settings file and the
// Orvane lock are made, and 1033 is stored as the language.
TEST_F(StartupTest, WithoutConfigEverythingUsesTheDefaultName) {
  Startup startup;
  ASSERT_EQ(startup.Run(1033), Startup::Outcome::kRun);
  EXPECT_EQ(Velum::Manager::GetDeviceName(), u"Orvane");
  EXPECT_TRUE(fs::is_directory(user_.data() / "Orvane Files" / "db"));
  EXPECT_TRUE(fs::exists(user_.config() / "Orvane" / "settings"));
  EXPECT_TRUE(fs::exists(user_.runtime() / "orvane-instance-Orvane.lock"));
  EXPECT_EQ(ReadLanguageSetting(), 1033);
}

TEST_F(StartupTest, ConfigNamesTheApplication) {
  // Only a config root holding a software element changes the name, and a missing name attribute
  // gives an empty name; another root, no software element or an unclosed tag keep the default.
  const struct {
    const char* config;
    const char16_t* name;
  } cases[] = {
      {"<config><device.info/><software name=\"Brindle\" version=\"2\"/></config>", u"Brindle"},
      // The name is taken even when empty, and even when software comes first.
      {"<config><software version=\"2\"/></config>", u""},
      {"<config><software name=\"First\"/><device.info/></config>", u"First"},
      // Anything else keeps the default.
      {"<config><device.info/></config>", u"Orvane"},
      {"<other><software name=\"X\"/></other>", u"Orvane"},
      {"<config><software name=\"X\"></config>", u"Orvane"},
  };
  for (const auto& c : cases) {
    // Reset before each case, so a kept default cannot be the previous case's name.
    Velum::Manager::SetDeviceName(u"Orvane");
    WriteConfig(c.config);
    ReadApplicationName(GetProgramFolderBare() + u"/config.xml");
    EXPECT_EQ(Velum::Manager::GetDeviceName(), c.name) << c.config;
  }
}

TEST_F(StartupTest, ASecondStartAsksTheFirstToComeForwardAndCreatesNothing) {
  Startup first;
  Inbox inbox;
  inbox.Attach(first);
  ASSERT_EQ(first.Run(1031), Startup::Outcome::kRun);

  // What the first made is removed, so anything the second makes shows.
  fs::remove_all(user_.data() / "Orvane Files");
  fs::remove_all(user_.config() / "Orvane");

  Startup second;
  EXPECT_EQ(second.Run(1031), Startup::Outcome::kAlreadyRunning);
  EXPECT_FALSE(fs::exists(user_.data() / "Orvane Files"));
  EXPECT_FALSE(fs::exists(user_.config() / "Orvane"));

  // The activation arrives asynchronously, hence the wait.
  ASSERT_TRUE(inbox.WaitFor(1));
  EXPECT_EQ(inbox.messages()[0].kind, OutsideMessage::Kind::kActivate);
}

TEST_F(StartupTest, AnotherNameRunsSideBySide) {
  Startup first;
  ASSERT_EQ(first.Run(1033), Startup::Outcome::kRun);

  // Written after the first run, so only the second reads the name Other and takes its own lock.
  WriteConfig("<config><device.info/><software name=\"Other\"/></config>");
  Startup second;
  EXPECT_EQ(second.Run(1033), Startup::Outcome::kRun);
  EXPECT_TRUE(fs::is_directory(user_.data() / "Other Files" / "db"));
}

TEST_F(StartupTest, TheNameIsFreeAgainWhenTheFirstEnds) {
  { Startup first; ASSERT_EQ(first.Run(1033), Startup::Outcome::kRun); }
  Startup again;
  EXPECT_EQ(again.Run(1033), Startup::Outcome::kRun);
}

TEST_F(StartupTest, OutsideMessagesReachTheRunningInstanceAndMalformedOnesAreRejected) {
  Startup running;
  ASSERT_EQ(running.Run(1033), Startup::Outcome::kRun);
  Inbox inbox;
  inbox.Attach(running);

  // The accepted form here is "message <number> 0 <number>" with single spaces; every variant
  // below, including a 5000-byte text, is refused at the sender.
  EXPECT_TRUE(SendToInstance(u"Orvane", "message 1691 0 610"));
  EXPECT_TRUE(SendToInstance(u"Orvane", "message 1092 0 42"));
  for (const char* bad : {"message 1691 0 611", "message 1092 0 0", "message 16 0 610", "hello", "",
                          "message 1691 0 610 extra", "message 1691  0 610", "activate\nactivate"})
    EXPECT_FALSE(SendToInstance(u"Orvane", bad)) << bad;
  EXPECT_FALSE(SendToInstance(u"Orvane", std::string(5000, 'a')));

  ASSERT_TRUE(inbox.WaitFor(2));
  std::vector<OutsideMessage> got = inbox.messages();
  // Exactly two: no refused text reached the sink.
  ASSERT_EQ(got.size(), 2u);
  // Accepted messages arrive in send order, the first as the exit message and code, the second as
  // the payload action with its lparam 42.
  EXPECT_EQ(got[0].message, kOutsideExitMessage);
  EXPECT_EQ(got[0].lparam, kOutsideExitCode);
  EXPECT_EQ(got[1].message, kPayloadActionMessage);
  EXPECT_EQ(got[1].lparam, 42);
}

TEST_F(StartupTest, TheSocketIsPrivateToTheUser) {
  Startup running;
  ASSERT_EQ(running.Run(1033), Startup::Outcome::kRun);
  fs::path socket = user_.runtime() / "orvane-instance-Orvane.socket";
  ASSERT_TRUE(fs::exists(socket));
  // Masking with perms::all drops special bits, so the socket must be exactly owner read and
  // write.
  EXPECT_EQ(fs::status(socket).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace
}  // namespace Orvane

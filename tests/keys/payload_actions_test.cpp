// Payload actions (types 8 to 11) against a real store, a fake shell, a fake
// clipboard and recorded key events.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "keys/payload_actions.h"
#include "platform/shell.h"
#include "store/key_assignment_store.h"
#include "store/store_fixture.h"
#include "tests/keys/fake_pause_clock.h"

namespace Orvane {
namespace {

// Records each target handed to Open and always reports success, so tests compare the exact
// strings a payload opened.
class FakeShell final : public Shell {
 public:
  bool Open(const std::u16string& target) override {
    opened.push_back(target);
    return true;
  }
  bool Run(const std::u16string&, const std::vector<std::u16string>&, bool, int*) override { return false; }
  std::vector<std::u16string> opened;
};

// Records clipboard changes and key events in one log, so their order shows.
struct Log {
  std::vector<std::string> lines;
};

// Logs the text before returning, so a failing clipboard (works false) still leaves its entry, and
// the test can show that no key event follows it.
class FakeClipboard final : public ClipboardAccess {
 public:
  explicit FakeClipboard(Log& log) : log_(log) {}
  bool SetClipboardText(const std::u16string& text) override {
    log_.lines.push_back("clip:" + std::string(text.begin(), text.end()));
    return works;
  }
  bool works = true;

 private:
  Log& log_;
};

class PayloadActionsTest : public Test::StoreTest {
 protected:
  // Builds a new PayloadActions on each call, wired to the fixture's fakes, so the shell, log,
  // clock and profile list keep collecting across runs within one test.
  PayloadActions Actions() {
    PayloadServices services;
    services.shell = &shell;
    services.clipboard = &clipboard;
    // Key events go into the same log as clipboard text, written as the usage followed by v for a
    // press or ^ for a release.
    services.inject_key = [this](int usage, bool down) {
      log.lines.push_back(std::to_string(usage) + (down ? "v" : "^"));
    };
    services.switch_profile = [this](int profile) { profiles.push_back(profile); };
    services.clock = &clock;
    return PayloadActions(services);
  }
  // Adds a row to the store and returns its id; type selects the action (8 launch, 9 web page, 10
  // text, 11 profile), and the tests put its text in desc or param, whichever that type reads.
  int Payload(const std::u16string& desc, const std::u16string& param, int type) {
    return static_cast<int>(AddExtraPayload(desc, param, type));
  }

  FakeShell shell;
  Log log;
  FakeClipboard clipboard{log};
  OrvaneTest::FakePauseClock clock;
  std::vector<int> profiles;
};

TEST_F(PayloadActionsTest, LaunchesTheProgramPath) {
  EXPECT_TRUE(Actions().Run(Payload(u"Editor", u"/usr/bin/editor", 8)));
  EXPECT_EQ(shell.opened, std::vector<std::u16string>{u"/usr/bin/editor"});
}

TEST_F(PayloadActionsTest, WebPageGetsWwwUnlessItHasItOrAScheme) {
  EXPECT_TRUE(Actions().Run(Payload(u"example.com", u"", 9)));
  EXPECT_TRUE(Actions().Run(Payload(u"www.example.com/x", u"", 9)));
  EXPECT_TRUE(Actions().Run(Payload(u"https://example.com", u"", 9)));
  EXPECT_FALSE(Actions().Run(Payload(u"", u"", 9)));
  EXPECT_EQ(shell.opened,
            (std::vector<std::u16string>{u"www.example.com", u"www.example.com/x", u"https://example.com"}));
}

// The text is put on the clipboard, 224 and 25 are pressed and released in reverse order, and the
// clipboard is then set to empty text.
TEST_F(PayloadActionsTest, TypesTextThroughTheClipboardAndCtrlV) {
  EXPECT_TRUE(Actions().Run(Payload(u"hello", u"", 10)));
  EXPECT_EQ(log.lines, (std::vector<std::string>{"clip:hello", "224v", "25v", "25^", "224^", "clip:"}));
  // V is held for 100 ms.
  EXPECT_EQ(clock.Sleeps(), std::vector<OrvaneTest::FakePauseClock::Duration>{std::chrono::milliseconds(100)});
}

TEST_F(PayloadActionsTest, NothingIsTypedWhenTheClipboardFailsOrTheTextIsEmpty) {
  clipboard.works = false;
  EXPECT_FALSE(Actions().Run(Payload(u"secret", u"", 10)));
  EXPECT_EQ(log.lines, std::vector<std::string>{"clip:secret"});
  log.lines.clear();
  clipboard.works = true;
  EXPECT_FALSE(Actions().Run(Payload(u"", u"", 10)));
  EXPECT_TRUE(log.lines.empty());
}

// Only a decimal that is not negative switches profile; "none" and "-2" fail without reaching
// switch_profile.
TEST_F(PayloadActionsTest, SwitchesToTheDecimalProfile) {
  EXPECT_TRUE(Actions().Run(Payload(u"", u"3", 11)));
  EXPECT_FALSE(Actions().Run(Payload(u"", u"none", 11)));
  EXPECT_FALSE(Actions().Run(Payload(u"", u"-2", 11)));
  EXPECT_EQ(profiles, std::vector<int>{3});
}

// 9999 stands for a row the store does not hold, and type 3 is not a payload action; both fail
// without touching any fake.
TEST_F(PayloadActionsTest, MissingRowsAndOtherTypesDoNothing) {
  EXPECT_FALSE(Actions().Run(9999));
  EXPECT_FALSE(Actions().Run(Payload(u"x", u"y", 3)));
  EXPECT_TRUE(shell.opened.empty());
  EXPECT_TRUE(log.lines.empty());
  EXPECT_TRUE(profiles.empty());
}

}  // namespace
}  // namespace Orvane

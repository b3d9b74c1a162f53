// The command line's parsing, the requests and replies it exchanges with the
// running program, and the router's waiting for a reply.
#include <gtest/gtest.h>

#include <future>
#include <set>
#include <thread>

#include "app/command_line.h"
#include "app/outside_message.h"
#include "app/program_request.h"

namespace Orvane {
namespace {

using Kind = ProgramRequest::Kind;

// Only the kinds of the parsed requests, in order, so a test can compare the whole sequence in one
// check.
std::vector<Kind> Kinds(const CommandLine& line) {
  std::vector<Kind> kinds;
  for (const ProgramRequest& r : line.requests) kinds.push_back(r.kind);
  return kinds;
}

TEST(CommandLineTest, RequestsComeInAFixedOrderWithTheirValues) {
  // The options are given out of order on purpose. The second argument is the working folder: the
  // relative "out.xml" becomes "/home/u/out.xml", while the absolute import path is kept as given.
  CommandLine line = ParseCommandLine({"--list", "--export-profile", "out.xml", "--effect=Static", "--colour", "ff8000",
                                       "--brightness", "3", "--profile", "Gaming 2", "--import-profile=/abs/in.xml",
                                       "--simulate"},
                                      "/home/u");
  EXPECT_EQ(line.error_status, ReplyStatus::kOk) << line.error;
  EXPECT_TRUE(line.simulate);
  // Whatever the order on the command line, the requests come out as import, profile, effect,
  // export, list.
  ASSERT_EQ(Kinds(line), (std::vector{Kind::kImportProfile, Kind::kProfile, Kind::kEffect, Kind::kExportProfile, Kind::kList}));
  EXPECT_EQ(line.requests[0].target, "/abs/in.xml");
  EXPECT_EQ(line.requests[1].target, "Gaming 2");
  EXPECT_EQ(line.requests[2].target, "Static");
  // "ff8000" is read as lower-case hex into 0xFF8000.
  EXPECT_EQ(line.requests[2].colour, 0xFF8000u);
  EXPECT_EQ(line.requests[2].brightness, 3);
  // A speed that was not given stays empty rather than taking a default.
  EXPECT_FALSE(line.requests[2].speed.has_value());
  EXPECT_EQ(line.requests[3].target, "/home/u/out.xml") << "the running program has its own working folder";

  // --simulate and --tray only set flags and add no request.
  EXPECT_TRUE(ParseCommandLine({"--simulate", "--tray"}).requests.empty());
  EXPECT_TRUE(ParseCommandLine({"--tray"}).tray);
}

TEST(CommandLineTest, MisusedOptionsAndBadColoursAreTold) {
  struct Case {
    std::vector<std::string> args;
    ReplyStatus status;
  };
  // Each case names the status it must give. --speed or --colour without --effect is a usage
  // error, while a bad colour after --effect is kBadColour: a non-hex digit, a leading '#' or only
  // three digits.
  const Case cases[] = {
      {{"--profile"}, ReplyStatus::kUsage},
      {{"--profile", "1", "--profile", "2"}, ReplyStatus::kUsage},
      {{"--profile="}, ReplyStatus::kUsage},
      {{"--speed", "3"}, ReplyStatus::kUsage},
      {{"--colour", "ff0000"}, ReplyStatus::kUsage},
      {{"--effect", "1", "--speed", "-1"}, ReplyStatus::kUsage},
      {{"--effect", "1", "--brightness", "3x"}, ReplyStatus::kUsage},
      {{"--effect", "1", "--direction", "sideways"}, ReplyStatus::kUsage},
      {{"--effect", "1", "--colour", "12345G"}, ReplyStatus::kBadColour},
      {{"--effect", "1", "--colour", "#ff0000"}, ReplyStatus::kBadColour},
      {{"--effect", "1", "--colour", "fff"}, ReplyStatus::kBadColour},
      {{"--export-profile="}, ReplyStatus::kUsage},
  };
  for (const Case& c : cases) {
    CommandLine line = ParseCommandLine(c.args);
    // The first two arguments are printed so a failing case can be told apart.
    EXPECT_EQ(line.error_status, c.status) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "");
    EXPECT_FALSE(line.error.empty());
    // An error is reported on a single line.
    EXPECT_EQ(line.error.find('\n'), std::string::npos) << "one line";
  }
  // An unknown option is kept word for word in `unknown`.
  EXPECT_EQ(ParseCommandLine({"--frobnicate"}).unknown, "--frobnicate");
}

TEST(CommandLineTest, TheHelpNamesEveryOption) {
  const std::string help = HelpText();
  for (const char* option : {"--simulate", "--sdk-server", "--tray", "--help", "--version", "--profile", "--effect",
                             "--brightness", "--speed", "--direction", "--colour", "--list", "--export-profile",
                             "--import-profile"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
}

TEST(ProgramRequestTest, RequestsTravelOnOneLineAndComeBackTheSame) {
  ProgramRequest effect;
  effect.kind = Kind::kEffect;
  // A space, '%', tab and newline in the target must all be escaped to keep the request on one
  // line, as the expected text below shows.
  effect.target = "Fire 100% hot\tand\nnew";
  effect.brightness = 0;
  effect.speed = 12;
  effect.direction = ProgramRequest::Direction::kUp;
  effect.colour = 0x0A0B0C;
  ProgramRequest file;
  file.kind = Kind::kImportProfile;
  file.target = "/tmp/my profiles/é.xml";
  // A default-built request must survive the round trip as well.
  for (const ProgramRequest& r : {effect, file, ProgramRequest{}}) {
    const std::string line = FormatProgramRequest(r);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(ParseProgramRequest(line), r) << line;
  }
  // Escapes use upper-case hex ("%20", "%25", "%09", "%0A"). The fields follow the target as
  // name-value pairs in the order brightness, speed, direction, colour, and the colour is six
  // upper-case hex digits.
  EXPECT_EQ(FormatProgramRequest(effect), "request effect Fire%20100%25%20hot%09and%0Anew brightness 0 speed 12 direction up colour 0A0B0C");
  // The reader is strict. Each line fails for one reason: a missing or extra word, a bad or
  // lower-case escape, fields out of order or repeated, a field with no value, a leading zero, a
  // negative or minus-zero number, lower-case colour hex, a doubled space, an unknown kind or no
  // "request" word.
  for (const char* bad : {"request", "request list x", "request profile", "request profile %2", "request profile %41",
                          "request profile a%0a", "request export-profile a b", "request effect x speed 1 brightness 1",
                          "request effect x speed 01", "request effect x speed -0", "request effect x brightness -3",
                          "request effect x colour 0a0b0c", "request effect x direction",
                          "request effect x speed 1 speed 2", "request effect  x", "request unknown x", "activate"})
    EXPECT_FALSE(ParseProgramRequest(bad).has_value()) << bad;
}

TEST(ProgramRequestTest, RepliesKeepTheirLinesAndTheirStatus) {
  ProgramReply list;
  // A tab inside a line and an empty last line test how reply lines are written.
  list.lines = {"profiles:", "* 1 A\tB", ""};
  const ProgramReply error = ProgramReply::Error(ReplyStatus::kNoProfile, "no profile 'x\ny'");
  // The lines are joined by newlines with the tab turned into a space, the empty line is kept, and
  // a final "ok" line carries the status.
  EXPECT_EQ(FormatProgramReply(list), "profiles:\n* 1 A B\n\nok");
  // An error is a single line: "error", the status name and then the message, with its newline
  // turned into a space.
  EXPECT_EQ(FormatProgramReply(error), "error no-profile no profile 'x y'");
  // The tab is lost when the reply is written, so the reply read back matches a copy with a space
  // in its place.
  ProgramReply expected = list;
  expected.lines[1] = "* 1 A B";
  EXPECT_EQ(ParseProgramReply(FormatProgramReply(list)), expected);
  EXPECT_EQ(ParseProgramReply(FormatProgramReply(error))->status, ReplyStatus::kNoProfile);
  // Each rejected reply is empty, has no status line, has a newline after "ok", is an error
  // without a status, names an unknown status or has lines with no closing status.
  for (const char* bad : {"", "rejected", "ok\n", "error", "error nonsense x", "lines\nwithout end"})
    EXPECT_FALSE(ParseProgramReply(bad).has_value()) << bad;
  // Distinct exit codes for what the user must tell apart.
  EXPECT_EQ(ExitCodeOf(ReplyStatus::kOk), 0);
  // The six failure statuses must give six different exit codes, and none of them may be 0.
  std::set<int> codes;
  for (ReplyStatus s : {ReplyStatus::kUsage, ReplyStatus::kNoProfile, ReplyStatus::kBadColour, ReplyStatus::kFile,
                        ReplyStatus::kUnreachable, ReplyStatus::kFailed})
    codes.insert(ExitCodeOf(s));
  EXPECT_EQ(codes.size(), 6u);
  EXPECT_EQ(codes.count(0), 0u);
}

TEST(OutsideRouterRequestTest, ARequestIsAnsweredWithTheSinksReplyFromAnotherThread) {
  OutsideMessageRouter router;
  std::thread replier;
  // The sink gets the request and a Done callback and answers later from its own thread. Answer
  // blocks until done is called.
  router.SetRequestSink([&](const ProgramRequest& request, OutsideMessageRouter::Done done) {
    replier = std::thread([request, done] {
      ProgramReply reply;
      reply.lines.push_back("asked for " + request.target);
      done(reply);
    });
  });
  // "Two%20words" reaches the sink decoded as "Two words", and the sink's single line comes back
  // followed by "ok".
  EXPECT_EQ(router.Answer("request profile Two%20words"), "asked for Two words\nok");
  // The replier thread is started inside the sink, which Answer has already called, so it exists
  // by the time it is joined here.
  replier.join();
  // A malformed request never reaches the sink and is answered with a usage error.
  EXPECT_EQ(router.Answer("request profile"), "error usage malformed request");
  // A "message" line is acknowledged with a bare "ok".
  EXPECT_EQ(router.Answer("message 1092 0 5"), "ok");
  // Text that is neither a request nor a message gets "rejected" rather than an error reply.
  EXPECT_EQ(router.Answer("garbage"), "rejected");
}

TEST(OutsideRouterRequestTest, WaitsEndWhenNoWindowComesOrItGoes) {
  OutsideMessageRouter::Bounds bounds;
  // With no sink set, Answer waits only this long before replying that the program is not ready.
  bounds.sink = std::chrono::milliseconds(20);
  OutsideMessageRouter router(bounds);
  EXPECT_EQ(router.Answer("request list"), "error failed the program is not ready for requests");

  // A window that takes the request and closes before replying: the wait ends
  // at once, not at the (long) reply bound.
  OutsideMessageRouter closing;
  OutsideMessageRouter::Done kept;
  std::promise<void> taken;
  // This sink keeps done without calling it and signals that the request was taken.
  closing.SetRequestSink([&](const ProgramRequest&, OutsideMessageRouter::Done done) {
    kept = std::move(done);
    taken.set_value();
  });
  std::string answer;
  std::thread asker([&] { answer = closing.Answer("request list"); });
  // The sink must be removed only after the asker is inside Answer with its request taken, so this
  // waits up to 10 s for that.
  ASSERT_EQ(taken.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
  // Removing the sink while a request is waiting ends that wait at once with "closing".
  closing.SetRequestSink(nullptr);
  asker.join();
  EXPECT_EQ(answer, "error failed the program is closing");
  // Calling the kept done after the answer was already given must have no effect.
  kept(ProgramReply{});  // a late reply reaches nobody and harms nothing
}

}  // namespace
}  // namespace Orvane

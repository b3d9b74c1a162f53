// The libcurl HTTP client against a local server: the request shape, the
// proxy from the environment, error statuses, progress, a stalled server and
// a stop from another thread.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/http_client.h"
#include "support/scratch_folder.h"
#include "ui/text.h"
#include "update/local_http_server.h"

namespace OrvaneTest {
namespace {

namespace fs = std::filesystem;
namespace HttpResult = Orvane::HttpResult;
using Clock = std::chrono::steady_clock;

std::u16string U16(const std::string& text) { return Velum::Utf8ToUtf16(text); }

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Uses the steady clock, so a change of the system time cannot distort the timing checks.
double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // setenv overwrites, so every test starts with the local server exempt from any proxy.
    setenv("no_proxy", "127.0.0.1,localhost", 1);  // a proxy of the machine never sees the local server
    ASSERT_TRUE(server_.Running());
  }

  LocalHttpServer server_;
  ScratchFolder scratch_;
  // Each test gets a fresh client, so limits or stop flags set in one test never reach another.
  std::unique_ptr<Orvane::HttpClient> http_ = Orvane::CreateHttpClient();
};

TEST_F(HttpClientTest, RequestsGoThroughTheEnvironmentsProxyWithTheAgentAndNoCache) {
  // The local server itself acts as the proxy. updates.invalid is not in no_proxy, so the client
  // must send the whole address to it, which is why the route is keyed by the full URL.
  setenv("http_proxy", server_.Origin().c_str(), 1);
  server_.Route("http://updates.invalid/upd/version", LocalHttpServer::Text("1.0.2"));
  std::u16string text;
  int result = http_->FetchText(u"http://updates.invalid/upd/version", text);
  // The variable is removed right away because setenv affects the whole process and every later
  // test.
  unsetenv("http_proxy");

  EXPECT_EQ(result, HttpResult::kComplete);
  EXPECT_EQ(text, u"1.0.2");
  std::vector<LocalHttpServer::Request> requests = server_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target, "http://updates.invalid/upd/version") << "asked of the proxy";
  EXPECT_EQ(requests[0].headers["user-agent"], "IIC2.0/PC 5.5.0000");
  EXPECT_EQ(requests[0].headers["accept"], "*/*");
  EXPECT_EQ(requests[0].headers["pragma"], "no-cache");
  EXPECT_EQ(requests[0].headers["cache-control"], "no-cache");
}

TEST_F(HttpClientTest, AnErrorStatusIsAFailedRequestNeverABody) {
  // These error replies still carry a body, so the check below shows that the client drops it.
  server_.Route("/missing", LocalHttpServer::Text("1.0.9", 404));
  server_.Route("/broken", LocalHttpServer::Text("9.9.9", 500));
  for (const char* target : {"/missing", "/broken"}) {
    std::u16string text;
    EXPECT_EQ(http_->FetchText(U16(server_.Origin() + target), text), HttpResult::kFailed) << target;
    EXPECT_EQ(text, u"") << target;

    const fs::path file = scratch_.path() / "download.zip";
    // An older file at the path shows that a failed download removes whatever was there, not only
    // what it wrote itself.
    std::ofstream(file) << "an old download";
    EXPECT_EQ(http_->DownloadFile(U16(server_.Origin() + target), U16(file.string())), HttpResult::kFailed) << target;
    EXPECT_FALSE(fs::exists(file)) << target << ": a failed download leaves no file";
  }

  // Nobody listens there any more.
  std::string gone;
  {
    LocalHttpServer closed;
    // The temporary server's destructor closes its listening socket, so this origin names a port
    // with nothing behind it.
    gone = closed.Origin();
  }
  std::u16string text;
  EXPECT_EQ(http_->FetchText(U16(gone + "/version"), text), HttpResult::kFailed);
}

TEST_F(HttpClientTest, ADownloadReportsItsProgressWithAndWithoutALength) {
  std::string body(300 * 1024, '\0');
  // Byte i is i*7 truncated to a char, so i = 37 gives 259, stored as 3. The pattern repeats every
  // 256 bytes, so a dropped or reordered chunk changes the content.
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7);
  LocalHttpServer::Reply sized = LocalHttpServer::Text(body);
  LocalHttpServer::Reply unsized = sized;
  // Without a length the client reports a total of 0. Total starts at 99 so that the check below
  // proves the callback really wrote that 0.
  unsized.send_length = false;
  server_.Route("/sized.zip", sized);
  server_.Route("/unsized.zip", unsized);

  for (bool with_length : {true, false}) {
    const fs::path file = scratch_.path() / "download.zip";
    uint64_t received = 0;
    uint64_t total = 99;
    int calls = 0;
    int result = http_->DownloadFile(U16(server_.Origin() + (with_length ? "/sized.zip" : "/unsized.zip")),
                                     U16(file.string()), [&](uint64_t r, uint64_t t) {
                                       EXPECT_GE(r, received) << "the count only grows";
                                       received = r;
                                       total = t;
                                       ++calls;
                                     });
    EXPECT_EQ(result, HttpResult::kComplete);
    EXPECT_EQ(ReadAll(file), body);
    EXPECT_EQ(received, body.size());
    EXPECT_EQ(total, with_length ? body.size() : 0u);
    EXPECT_GE(calls, 2) << "a body of many chunks reports as it goes";
  }
}

TEST_F(HttpClientTest, AStalledServerIsGivenUpWithinTheLimitAndTheClientGoesOn) {
  Orvane::HttpLimits limits;
  limits.low_speed_seconds = 1;  // the default is 30
  http_->SetLimits(limits);
  server_.Route("/stalled", LocalHttpServer::Stall());
  server_.Route("/version", LocalHttpServer::Text("1.0.2"));

  std::u16string text;
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(http_->FetchText(U16(server_.Origin() + "/stalled"), text), HttpResult::kFailed);
  // Ten seconds leaves a wide margin over the one-second limit while still ruling out the default.
  EXPECT_LT(SecondsSince(start), 10.0) << "the shortened limit, not the default's 30 s";

  // The same client object must serve a normal request right after the failure.
  EXPECT_EQ(http_->FetchText(U16(server_.Origin() + "/version"), text), HttpResult::kComplete);
  EXPECT_EQ(text, u"1.0.2");
}

TEST_F(HttpClientTest, AStopFromAnotherThreadEndsTheTransferAtOnce) {
  server_.Route("/stalled.zip", LocalHttpServer::Stall());
  server_.Route("/version", LocalHttpServer::Text("1.0.2"));
  const fs::path file = scratch_.path() / "download.zip";

  int result = 0;
  std::thread worker([&] {
    result = http_->DownloadFile(U16(server_.Origin() + "/stalled.zip"), U16(file.string()));
  });
  // Waiting until the server has read the request makes the stop hit a running transfer instead of
  // racing its start.
  ASSERT_TRUE(server_.WaitForRequests(1, std::chrono::seconds(10)));
  const Clock::time_point stop = Clock::now();
  http_->StopTransfer();
  worker.join();
  EXPECT_EQ(result, HttpResult::kStopped);
  EXPECT_LT(SecondsSince(stop), 5.0) << "at once, not after the 30 s low-speed limit";
  EXPECT_FALSE(fs::exists(file));

  // The flag is set again by the next request ...
  std::u16string text;
  EXPECT_EQ(http_->FetchText(U16(server_.Origin() + "/version"), text), HttpResult::kComplete);
  // ... unless the program is exiting: then no request begins.
  http_->StopAll();
  EXPECT_EQ(http_->FetchText(U16(server_.Origin() + "/version"), text), HttpResult::kStopped);
  // Only the stalled download and the first /version reached the server; the fetch after StopAll
  // never connected.
  EXPECT_EQ(server_.Requests().size(), 2u);
}

}  // namespace
}  // namespace OrvaneTest

// The SDK server on a real loopback socket: 100 clients, some sending garbage
// and some stopping in the middle of a packet, while the others are served;
// at most 32 at once; every client closed in the end.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "lighting/sdk_session.h"
#include "lighting/sdk_socket_client.h"
#include "lighting/sdk_test_client.h"
#include "platform/tcp_server.h"

namespace OrvaneTest {
namespace {

using namespace Orvane;
namespace C = SdkClient;

class CountingDevice final : public SdkDevice {
 public:
  Sdk::Controller Describe() override {
    Sdk::Controller c;
    c.name = "test";
    c.leds = {{"Key: A", 4}, {"Key: B", 5}};
    c.colours = {0, 0};
    return c;
  }
  uint32_t LedCount() override { return 2; }
  void SetColours(uint32_t, const std::vector<uint32_t>&) override { ++updates; }
  bool ApplyMode(int32_t, const Sdk::Mode&) override { return false; }
  void SetCustomMode() override {}
  std::vector<std::string> Profiles() override { return {}; }
  void LoadProfile(const std::string&) override {}
  void SaveProfile(const std::string&) override {}
  void DeleteProfile(const std::string&) override {}
  int updates = 0;  // the server's thread only
};

class SessionConnection final : public TcpConnection {
 public:
  explicit SessionConnection(SdkDevice& device) : session_(device) {}
  bool Receive(std::span<const uint8_t> bytes, std::string& out) override { return session_.Receive(bytes, out); }

 private:
  SdkSession session_;
};

bool WaitFor(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

using Client = SdkClient::Socket;

class SdkServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TcpServerOptions options;
    options.port = 0;  // any free port: tests may run side by side
    ASSERT_TRUE(server.Start(options)) << server.Error();
  }
  // A served client: the version, the count and an LED update answered or taken.
  void Serve(Client& client) {
    ASSERT_TRUE(client.Connected());
    EXPECT_EQ(C::Reader(client.Ask(C::Packet(0, 40, C::U32Data(3)))).U32(), 3u);
    EXPECT_EQ(C::Reader(client.Ask(C::Packet(0, 0))).U32(), 1u);
    EXPECT_TRUE(client.Send(C::UpdateLeds({0x0000FF, 0x00FF00})));
    const std::string data = client.Ask(C::Packet(0, 1, C::U32Data(3)));
    EXPECT_EQ(C::ReadController(data, 3).leds.size(), 2u);
  }

  CountingDevice device;
  TcpServer server{[this] { return std::make_unique<SessionConnection>(device); }};
};

TEST_F(SdkServerTest, GarbageAndStuckClientsDoNotKeepOthersFromBeingServed) {
  const uint16_t port = server.Port();
  int clients = 0;
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    // Stuck in the middle of a packet: half a header, or a header whose data never comes.
    std::vector<std::unique_ptr<Client>> stuck;
    for (int i = 0; i < 10; ++i, ++clients) {
      stuck.push_back(std::make_unique<Client>(port));
      ASSERT_TRUE(stuck.back()->Connected());
      const std::string started = i % 2 ? C::Packet(0, 1050).substr(0, 9) : C::UpdateLeds({1, 2}).substr(0, 20);
      ASSERT_TRUE(stuck.back()->Send(started));
    }
    // Garbage: closed, each alone.
    for (int i = 0; i < 10; ++i, ++clients) {
      Client garbage(port);
      ASSERT_TRUE(garbage.Connected());
      ASSERT_TRUE(garbage.Send(i % 2 ? std::string("GET / HTTP/1.1\r\n\r\n") : C::Packet(0, 9999)));
      EXPECT_TRUE(garbage.ClosedByServer());
    }
    // Served while the stuck ones still wait.
    for (int i = 0; i < 5; ++i, ++clients) {
      Client good(port);
      Serve(good);
    }
    EXPECT_TRUE(WaitFor([&] { return server.ClientCount() == stuck.size(); }));
  }
  EXPECT_EQ(clients, 100);
  EXPECT_TRUE(WaitFor([&] { return server.ClientCount() == 0; }));
  EXPECT_TRUE(WaitFor([&] { return server.Closed() == server.Accepted(); })) << "every client was closed";
  EXPECT_EQ(server.Accepted(), 100u);
}

// A broadcast reaches each client connected then, once, after what it was
// owed; one that connects later never sees it.
TEST_F(SdkServerTest, ABroadcastReachesTheClientsConnectedThenOnce) {
  std::vector<std::unique_ptr<Client>> clients;
  for (int i = 0; i < 3; ++i) {
    clients.push_back(std::make_unique<Client>(server.Port()));
    Serve(*clients.back());
  }
  ASSERT_TRUE(WaitFor([&] { return server.ClientCount() == 3; }));
  const std::string told = C::Packet(0, 100);  // device list updated
  server.Broadcast(told);
  for (auto& client : clients) {
    EXPECT_EQ(client->Read(16), told);
    Serve(*client);  // and nothing more came with it
  }
  Client late(server.Port());
  Serve(late);
}

TEST_F(SdkServerTest, AtMost32ClientsAtOnce) {
  const uint16_t port = server.Port();
  std::vector<std::unique_ptr<Client>> held;
  for (int i = 0; i < 32; ++i) {
    held.push_back(std::make_unique<Client>(port));
    ASSERT_TRUE(held.back()->Connected());
  }
  ASSERT_TRUE(WaitFor([&] { return server.ClientCount() == 32; }));
  Client extra(port);
  ASSERT_TRUE(extra.Connected());  // the connection is taken and closed at once
  EXPECT_TRUE(extra.ClosedByServer());

  held.pop_back();
  ASSERT_TRUE(WaitFor([&] { return server.ClientCount() == 31; }));
  Client next(port);
  Serve(next);
}

TEST_F(SdkServerTest, StoppingClosesEveryClient) {
  Client a(server.Port());
  Client b(server.Port());
  Serve(a);
  ASSERT_TRUE(b.Send(C::Packet(0, 0).substr(0, 5)));
  ASSERT_TRUE(WaitFor([&] { return server.ClientCount() == 2; }));
  server.Stop();
  EXPECT_FALSE(server.Running());
  EXPECT_TRUE(a.ClosedByServer());
  EXPECT_TRUE(b.ClosedByServer());
  EXPECT_EQ(server.Closed(), 2u);
}

}  // namespace
}  // namespace OrvaneTest

// The update service end to end against local servers: Python's stock file
// server for the archives, the test's own server for the replies no ordinary
// server gives. The keyboard is the simulator's, the HTTP client, the
// unpacking and the process start are the real ones.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/http_client.h"
#include "platform/shell.h"
#include "sim/sim_keyboard.h"
#include "support/scratch_folder.h"
#include "tests/sim/sim_link_fixture.h"
#include "ui/text.h"
#include "update/local_http_server.h"
#include "update/python_http_server.h"
#include "update/recording_update_host.h"
#include "update/update_service.h"
#include "update/zip_writer.h"

namespace OrvaneTest {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Events = std::vector<std::string>;

// Writes into its own folder: the script's folder is the update's temporary folder.
const std::string kMarkerScript = "#!/bin/sh\necho started > \"$(dirname \"$0\")/started.txt\"\n";

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A missing or unreadable file yields an empty string, which WaitForMarker treats as not written
// yet.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Creates the parent folders first, so tests can write straight into "upd" or "fw" under the
// served folder before those exist.
void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// The Python server and its folder are static, made once for the suite; every test gets a fresh
// data folder, simulator, host, clients and service. Members are built in declaration order, so
// service_ must stay below everything it references.
class Updates : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    served_ = new ScratchFolder;
    python_ = new PythonHttpServer(served_->path());
  }
  static void TearDownTestSuite() {
    delete python_;
    delete served_;
  }

  void SetUp() override {
    ASSERT_TRUE(python_->Running()) << "python3 -m http.server did not start";
    setenv("no_proxy", "127.0.0.1,localhost", 1);  // a proxy of the machine never sees the local servers
    sim_.AddT880Catalogue();
    keyboard_ = sim_.PlugCable();
    // 0x0203 is the keyboard version that the firmware tests compare with "204", "203" and "205".
    keyboard_->Firmware().Update([](Orvane::SimFirmwareState& s) { s.firmware_version = 0x0203; });
    // The keyboard must be found before any check, since the firmware check compares against the
    // version read from it.
    ASSERT_TRUE(sim_.link.Rescan().present);
    // Software base address, local version "1.0.1", firmware base address; tests that run their
    // own LocalHttpServer replace these.
    host_.SetSources({U16(python_->Origin() + "/upd/"), u"1.0.1", U16(python_->Origin() + "/fw/")});
  }

  static std::u16string U16(const std::string& text) { return Velum::Utf8ToUtf16(text); }
  // The service downloads and unpacks under the data folder's "temp", as the tests below check.
  fs::path Temp() const { return data_.path() / "temp"; }

  // Waits until the started program has left its mark, at most 10 s.
  bool WaitForMarker() const {
    const Clock::time_point start = Clock::now();
    while (SecondsSince(start) < 10.0) {
      // The whole content must be "started\n", what the marker script's echo writes; a
      // half-written file reads as not yet.
      if (ReadAll(Temp() / "started.txt") == "started\n") return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  static ScratchFolder* served_;       // what the Python server serves
  static PythonHttpServer* python_;

  ScratchFolder data_;                 // the data folder
  SimLink sim_;
  std::shared_ptr<Orvane::SimKeyboard> keyboard_;
  RecordingUpdateHost host_;
  std::unique_ptr<Orvane::HttpClient> http_ = Orvane::CreateHttpClient();
  std::unique_ptr<Orvane::Shell> shell_ = Orvane::CreateSystemShell();
  Orvane::UpdateService service_{*http_, *shell_, sim_.link, host_, U16(data_.str() + "/")};
};

// Set in SetUpTestSuite and deleted in TearDownTestSuite; null outside the suite.
ScratchFolder* Updates::served_ = nullptr;
PythonHttpServer* Updates::python_ = nullptr;

// ---------------------------------------------------------------------------
// Checks
// ---------------------------------------------------------------------------

TEST_F(Updates, TheSoftwareCheckTakesOnlyANewerVersion) {
  struct Case {
    const char* remote;
    bool update;
  };
  const Case cases[] = {
      {"1.0.2", true},
      {"1.0.1", false},
      {"1.0.0", false},
      {"1.1", true},           // another number of parts counts as newer
      {"1.0.2.3.4.5", false},  // eleven characters: no version
  };
  for (const Case& c : cases) {
    // A new server for each case, so Targets holds only this case's requests.
    LocalHttpServer server;
    server.Route("/upd/version", LocalHttpServer::Text(c.remote));
    host_.Clear();
    // The firmware address is empty, so only the software path is exercised.
    host_.SetSources({U16(server.Origin() + "/upd/"), u"1.0.1", u""});
    service_.CheckSoftware();

    Events targets = server.Targets();
    if (c.update) {
      // The archive lies under the address, "//" and its name; here there is none.
      EXPECT_EQ(targets, (Events{"/upd/version", std::string("/upd///Keyboard-Software-") + c.remote + ".zip"}))
          << c.remote;
      // With no archive route, the download ends without an installer, and "software status 1"
      // still follows.
      EXPECT_EQ(host_.Events(), (Events{"download software", "download ended", "software status 1"})) << c.remote;
    } else {
      EXPECT_EQ(targets, Events{"/upd/version"}) << c.remote;
      EXPECT_EQ(host_.Events(), Events{}) << c.remote;
    }
  }
}

TEST_F(Updates, TheFirmwareCheckComparesWithTheKeyboardsVersion) {
  // The keyboard has 0x0203: "203" as the server counts.
  for (const char* remote : {"204", "203"}) {
    LocalHttpServer server;
    server.Route("/fw/version", LocalHttpServer::Text(remote));
    host_.Clear();
    host_.SetSources({u"", u"1.0.1", U16(server.Origin() + "/fw/")});
    service_.CheckFirmware();
    EXPECT_EQ(server.Targets(), Events{"/fw/version"});
    EXPECT_EQ(service_.RemoteFirmwareVersion(), U16(remote));
    // Only "204" is above the keyboard's 203, so only it sets the status and queues a download;
    // "203" leaves no events.
    if (std::string(remote) == "204") {
      EXPECT_EQ(host_.Events(), (Events{"firmware status 1", "queue firmware download"}));
    } else {
      EXPECT_EQ(host_.Events(), Events{});
    }
  }

  // A check that gets no answer forgets the last one.
  LocalHttpServer server;
  // A server with no routes: the check gets no version, and the stored remote version is reset to
  // empty.
  host_.SetSources({u"", u"1.0.1", U16(server.Origin() + "/fw/")});
  service_.CheckFirmware();
  EXPECT_EQ(service_.RemoteFirmwareVersion(), u"");
}

TEST_F(Updates, AnErrorStatusIsNoVersion) {
  LocalHttpServer server;
  // A 500 answer counts as no version even though its body looks like one.
  server.Route("/upd/version", LocalHttpServer::Text("9.9.9", 500));
  host_.SetSources({U16(server.Origin() + "/upd/"), u"1.0.1", u""});
  service_.CheckSoftware();
  EXPECT_EQ(server.Targets(), Events{"/upd/version"}) << "no archive is asked for";
  EXPECT_EQ(host_.Events(), Events{});
  EXPECT_EQ(service_.RemoteSoftwareVersion(), u"");
}

TEST_F(Updates, AStalledServerDoesNotHoldTheWorker) {
  Orvane::HttpLimits limits;
  // Shortens the stall limit to 1 s for this test's client only; http_ is per test, so other tests
  // keep the defaults.
  limits.low_speed_seconds = 1;
  http_->SetLimits(limits);
  LocalHttpServer server;
  server.Route("/upd/version", LocalHttpServer::Stall());
  server.Route("/fw/version", LocalHttpServer::Text("204"));
  host_.SetSources({U16(server.Origin() + "/upd/"), u"1.0.1", U16(server.Origin() + "/fw/")});

  const Clock::time_point start = Clock::now();
  service_.CheckSoftware();
  // The 10 s bound only has to be well under the default limit, to show the shortened one was
  // used.
  EXPECT_LT(SecondsSince(start), 10.0) << "given up after the shortened limit";
  EXPECT_EQ(host_.Events(), Events{});

  // The next command runs as usual.
  service_.CheckFirmware();
  // The same service still completes a firmware check after the stalled one.
  EXPECT_EQ(host_.Events(), (Events{"firmware status 1", "queue firmware download"}));
}

TEST_F(Updates, ExitingStopsADownloadAtOnce) {
  LocalHttpServer server;  // the default limits: a stalled download would hold 30 s
  server.Route("/upd/version", LocalHttpServer::Text("1.0.2"));
  server.Route("/upd///Keyboard-Software-1.0.2.zip", LocalHttpServer::Stall());
  host_.SetSources({U16(server.Origin() + "/upd/"), u"1.0.1", u""});

  // CheckSoftware blocks on the stalled archive, so it runs on its own thread while this thread
  // calls Shutdown.
  std::thread worker([&] { service_.CheckSoftware(); });
  // Two requests, version and archive, mean the download is under way when Shutdown is called.
  ASSERT_TRUE(server.WaitForRequests(2, std::chrono::seconds(10)));
  const Clock::time_point stop = Clock::now();
  service_.Shutdown();
  worker.join();
  EXPECT_LT(SecondsSince(stop), 5.0);
  EXPECT_FALSE(fs::exists(Temp() / "Keyboard-Software-1.0.2.zip"));
  // An interrupted download leaves the same events as a missing archive, and no partial archive.
  EXPECT_EQ(host_.Events(), (Events{"download software", "download ended", "software status 1"}));

  // Nothing more goes out.
  service_.CheckSoftware();
  // After Shutdown, CheckSoftware sends nothing: the count stays at the two earlier requests.
  EXPECT_EQ(server.Requests().size(), 2u);
}

// ---------------------------------------------------------------------------
// Downloads
// ---------------------------------------------------------------------------

TEST_F(Updates, ANewerProgramIsDownloadedUnpackedAndStartedAndTheProgramEnds) {
  // The trailing newline is accepted: version answers are trimmed before use.
  WriteFile(served_->path() / "upd" / "version", "1.0.2\n");
  const fs::path archive = served_->path() / "upd" / "Keyboard-Software-1.0.2.zip";
  // The installer carries the version in its name and mode 0755; the 200000-byte file checks that
  // larger entries unpack whole.
  ASSERT_TRUE(WriteZip(archive, {{"Keyboard-Software-1.0.2", kMarkerScript, 0755},
                                 {"files/setup.dat", std::string(200000, 's'), 0644}}));

  service_.CheckSoftware();

  EXPECT_TRUE(WaitForMarker()) << "the installer ran";
  // "end 0" is recorded before "software status 1".
  EXPECT_EQ(host_.Events(), (Events{"download software", "download ended", "end 0", "software status 1"}));
  // Received and total both equal the archive size, so the last progress report marks a complete
  // download.
  EXPECT_EQ(host_.LastProgress().received, fs::file_size(archive));
  EXPECT_EQ(host_.LastProgress().total, fs::file_size(archive));
  EXPECT_EQ(ReadAll(Temp() / "files" / "setup.dat"), std::string(200000, 's'));
  EXPECT_FALSE(fs::exists(Temp() / "Keyboard-Software-1.0.2.zip")) << "unpacked, the archive goes";
}

TEST_F(Updates, AMissingArchiveLeavesNothingAndTheProgramRuns) {
  // Version 1.0.3 with no archive: the Python server answers 404 for it.
  WriteFile(served_->path() / "upd" / "version", "1.0.3");  // no archive of 1.0.3 (404)
  service_.CheckSoftware();
  EXPECT_EQ(host_.Events(), (Events{"download software", "download ended", "software status 1"}));
  EXPECT_FALSE(fs::exists(Temp() / "Keyboard-Software-1.0.3.zip"));

  // No version file at all: nothing happens.
  host_.Clear();
  // "/nowhere/" has no version file, so the check ends before any download event.
  host_.SetSources({U16(python_->Origin() + "/nowhere/"), u"1.0.1", u""});
  service_.CheckSoftware();
  EXPECT_EQ(host_.Events(), Events{});
}

TEST_F(Updates, ABadArchiveStartsNothingAndTheProgramRuns) {
  const fs::path upd = served_->path() / "upd";
  struct Case {
    const char* version;
    std::vector<ZipEntry> entries;
    bool cut_short;
  };
  const std::string program = "Keyboard-Software-";
  // The fourth field of the 3.0.2 data entry stores it uncompressed; cut_short then halves the
  // file.
  const Case cases[] = {
      // An entry climbing out of the folder.
      {"3.0.1", {{program + "3.0.1", kMarkerScript, 0755}, {"../escaped.txt", "outside"}}, false},
      // Cut short on the way: not an archive any more.
      {"3.0.2", {{program + "3.0.2", kMarkerScript, 0755}, {"big.dat", std::string(100000, 'b'), 0644, false}}, true},
      // The program is not in it.
      {"3.0.3", {{"readme.txt", "hello"}}, false},
      // The program is there but not executable.
      {"3.0.4", {{program + "3.0.4", kMarkerScript, 0644}}, false},
  };
  for (const Case& c : cases) {
    host_.Clear();
    WriteFile(upd / "version", c.version);
    const fs::path archive = upd / (program + c.version + ".zip");
    ASSERT_TRUE(WriteZip(archive, c.entries));
    // Halving drops the archive's central directory, so it no longer reads as an archive.
    if (c.cut_short) fs::resize_file(archive, fs::file_size(archive) / 2);

    service_.CheckSoftware();
    EXPECT_EQ(host_.Events(), (Events{"download software", "download ended", "software damaged", "software status 1"}))
        << c.version << ": not started, the user is told, the program goes on";
    EXPECT_FALSE(fs::exists(Temp() / "started.txt")) << c.version;
  }
  // "../escaped.txt" unpacked from temp would land directly in the data folder.
  EXPECT_FALSE(fs::exists(data_.path() / "escaped.txt"));
  // The 3.0.1 archive, refused for its escaping entry, is still in temp after the loop.
  EXPECT_TRUE(fs::exists(Temp() / "Keyboard-Software-3.0.1.zip")) << "a refused archive stays to be looked at";
  EXPECT_FALSE(fs::exists(Temp() / "Keyboard-Software-3.0.1")) << "nothing of a refused archive is unpacked";
}

TEST_F(Updates, AFirmwareToolThatCannotStartLeavesTheProgramRunning) {
  WriteFile(served_->path() / "fw" / "version", "204");
  // Executable, but its interpreter does not exist.
  ASSERT_TRUE(WriteZip(served_->path() / "fw" / "FirmwareUpdateTool-204.zip",
                       {{"FirmwareUpdateTool-204", "#!/nonexistent/interpreter\n", 0755}}));
  service_.CheckFirmware();
  // ASSERT, since DownloadFirmware below depends on this check having queued a download.
  ASSERT_EQ(host_.Events(), (Events{"firmware status 1", "queue firmware download"}));

  host_.Clear();
  service_.DownloadFirmware();
  // The rescan is queued before the start failure is reported.
  EXPECT_EQ(host_.Events(), (Events{"download firmware", "download ended", "queue rescan", "firmware start failed"}));
  // The link stays closed after the failed start; reopening is left to the queued rescan.
  EXPECT_FALSE(sim_.link.IsOpen()) << "the link was given up for the tool; the queued rescan opens it again";
}

TEST_F(Updates, TheFirmwareToolStartsWithTheKeyboardFree) {
  WriteFile(served_->path() / "fw" / "version", "205");
  ASSERT_TRUE(WriteZip(served_->path() / "fw" / "FirmwareUpdateTool-205.zip",
                       {{"FirmwareUpdateTool-205", kMarkerScript, 0755}}));
  service_.CheckFirmware();
  host_.Clear();
  service_.DownloadFirmware();
  EXPECT_TRUE(WaitForMarker());
  EXPECT_EQ(host_.Events(), (Events{"download firmware", "download ended", "end 0"}));
  // The link is closed while the tool runs, leaving the keyboard free.
  EXPECT_FALSE(sim_.link.IsOpen());
}

}  // namespace
}  // namespace OrvaneTest

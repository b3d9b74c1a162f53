// Orvane --simulate on the gtk backend under a private Xvfb, recording a
// macro: keys xdotool types while recording are recorded and reach no other
// program; once recording stops, and when the window is closed while
// recording (to a minimised window, or by exiting), a key typed reaches
// another X client again. The macro page's picture is kept in
// build/tests/artifacts.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "program_process.h"
#include "store/sqlite_db.h"
#include "store/sqlite_statement.h"
#include "support/scratch_folder.h"
#include "tests/ui/host/x_client_window.h"
#include "tests/ui/host/xvfb_server.h"


namespace OrvaneTest {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
constexpr auto kBound = 20s;

// Where the window's controls are at 1280 x 720 (client coordinates), as the
// main window and the macro page lay them out.
constexpr int kMacroTabX = 40, kMacroTabY = 260;
constexpr int kNewX = 175, kNewY = 623;
constexpr int kStartX = 521, kStartY = 667;  // start and stop share the place
constexpr int kCloseX = 1245, kCloseY = 35;
// The note under the event list that shows while recording (orange text).
constexpr int kNoteLeft = 436, kNoteTop = 573, kNoteWidth = 460, kNoteHeight = 60;

// Whether a screen pixel is the orange of the recording note.
bool Orange(uint32_t pixel) {
  unsigned r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
  return r > 0xB0 && g > 0x70 && g < 0xC0 && b < 0x70;
}

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds bound = kBound) {
  auto deadline = std::chrono::steady_clock::now() + bound;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

struct StoredEvent {
  std::string desc;
  int type;
  int value;
  bool operator==(const StoredEvent&) const = default;
};

void PrintTo(const StoredEvent& e, std::ostream* os) { *os << "{" << e.desc << ", " << e.type << ", " << e.value << "}"; }

class GuiMacroRecorder : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x.Start(1280, 800)) << x.Error();
    user = std::make_unique<ScratchUserFolders>();  // after the server, which points the runtime folder elsewhere
    client = std::make_unique<Velum::Testing::XClientWindow>(x.Display(), 1080, 770, 200, 30);
    ASSERT_TRUE(client->Ready());
  }
  void TearDown() override {
    if (HasFailure()) {
      std::string text;
      RunToEnd({"cat", Log()}, 5s, &text);
      ADD_FAILURE() << "program log:\n" << text;
    }
  }

  std::string Log() const { return (scratch.path() / "orvane.log").string(); }

  // Starts the program with the close choice already made and opens its macro page.
  void StartOnTheMacroPage(int exit_mode) {
    fs::create_directories(user->config() / "Orvane");
    std::ofstream(user->config() / "Orvane" / "settings") << "exit_mode=" << exit_mode << "\n";
    const std::map<std::string, std::string> env = {
        {"VELUM_HOST", "gtk"},
        {"XDG_CONFIG_HOME", user->config().string()},
        {"XDG_DATA_HOME", user->data().string()},
        {"XDG_RUNTIME_DIR", user->runtime().string()},
    };
    const std::string frame = (scratch.path() / "first-frame").string();
    program = std::make_unique<ProgramProcess>();
    ASSERT_TRUE(program->Start(ORVANE_PROGRAM_DIR, {"--simulate"}, env, Log(), frame));
    ASSERT_TRUE(program->WaitForFirstFrame(kBound).has_value()) << "no first frame";
    std::string found;
    ASSERT_TRUE(WaitFor([&] {
      return RunToEnd({"xdotool", "search", "--onlyvisible", "--name", "^Orvane$"}, 5s, &found) == 0;
    })) << "the window is not mapped";
    window_id = found.substr(0, found.find('\n'));
    std::string geometry;
    ASSERT_EQ(RunToEnd({"xdotool", "getwindowgeometry", "--shell", window_id}, 5s, &geometry), 0);
    origin_x = std::stoi(geometry.substr(geometry.find("X=") + 2));
    origin_y = std::stoi(geometry.substr(geometry.find("Y=") + 2));
  }
  void ClickAt(int cx, int cy) {
    ASSERT_TRUE(x.Xdotool({"mousemove", std::to_string(origin_x + cx), std::to_string(origin_y + cy), "click", "1"}));
  }
  bool Recording() {
    return client->ScreenHas(origin_x + kNoteLeft, origin_y + kNoteTop, kNoteWidth, kNoteHeight, Orange);
  }
  void NewMacroAndStartRecording() {
    // The tabs show once the simulated keyboard is found: until then the clicks go nowhere.
    ASSERT_TRUE(WaitFor([&] {
      ClickAt(kMacroTabX, kMacroTabY);
      ClickAt(kNewX, kNewY);
      return WaitFor([&] { return Count("t_macro_data") >= 1; }, 2s);
    })) << "no macro was made";
    ClickAt(kStartX, kStartY);
    ASSERT_TRUE(WaitFor([&] { return Recording(); })) << "recording did not start";
  }

  // The database the program writes, read beside it.
  fs::path Database() const {
    fs::path folder = user->data() / "Orvane Files" / "db";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      if (entry.path().string().ends_with("_data_v1.db")) return entry.path();
    }
    return {};
  }
  int Count(const std::string& table) const {
    fs::path path = Database();
    if (path.empty()) return -1;
    Orvane::SQLiteDB db;
    if (!db.Open(path.c_str(), Orvane::kSqliteOpenReadWrite)) return -1;
    Orvane::SQLiteStatement statement;
    std::string sql = "SELECT count(*) FROM " + table;
    if (db.Prepare(statement, sql.c_str()) != Orvane::kSqliteOk || statement.Step() != Orvane::kSqliteRow) return -1;
    return statement.ColumnInt(0);
  }
  std::vector<StoredEvent> Events() const {
    std::vector<StoredEvent> out;
    Orvane::SQLiteDB db;
    if (!db.Open(Database().c_str(), Orvane::kSqliteOpenReadWrite)) return out;
    Orvane::SQLiteStatement statement;
    db.Prepare(statement, "SELECT desc, type, value FROM t_macrorecord ORDER BY macro_id, record_index");
    while (statement.Step() == Orvane::kSqliteRow) {
      out.push_back({statement.ColumnText(0), statement.ColumnInt(1), statement.ColumnInt(2)});
    }
    return out;
  }
  void ExpectAKeyReachesTheOtherClient() {
    client->TakeFocus();
    ASSERT_TRUE(x.Xdotool({"key", "x"}));
    EXPECT_EQ(client->KeyPresses(5s), 1) << "the keyboard was not given back";
  }

  Velum::Testing::XvfbServer x;
  std::unique_ptr<ScratchUserFolders> user;
  ScratchFolder scratch;
  std::unique_ptr<Velum::Testing::XClientWindow> client;
  std::unique_ptr<ProgramProcess> program;
  std::string window_id;
  int origin_x = 0, origin_y = 0;
};

TEST_F(GuiMacroRecorder, KeysTypedWhileRecordingAreRecordedAndReachNoOtherProgram) {
  StartOnTheMacroPage(2);
  NewMacroAndStartRecording();
  client->TakeFocus();
  ASSERT_TRUE(x.Xdotool({"type", "--delay", "40", "abc"}));

  fs::create_directories(ORVANE_BINARY_DIR "/tests/artifacts");
  const std::string shot = ORVANE_BINARY_DIR "/tests/artifacts/macro_page.png";
  fs::remove(shot);
  EXPECT_EQ(RunToEnd({"import", "-display", x.Display(), "-window", "root", shot}, 20s), 0);

  ClickAt(kStartX, kStartY);  // stop
  ASSERT_TRUE(WaitFor([&] { return Count("t_macrorecord") == 6; })) << Count("t_macrorecord");
  EXPECT_EQ(Events(), (std::vector<StoredEvent>{{"A", 2, 'A'}, {"A", 3, 'A'}, {"B", 2, 'B'},
                                                {"B", 3, 'B'}, {"C", 2, 'C'}, {"C", 3, 'C'}}));
  EXPECT_EQ(client->KeyPresses(0ms), 0) << "the other program saw the recorded keys";
  EXPECT_TRUE(WaitFor([&] { return !Recording(); })) << "the note stayed";
  ExpectAKeyReachesTheOtherClient();

  ClickAt(kCloseX, kCloseY);
  EXPECT_EQ(program->WaitForExit(kBound), 0);
}

TEST_F(GuiMacroRecorder, ClosingTheWindowWhileRecordingGivesTheKeyboardBack) {
  // 1: the window goes to the tray (minimised here, without one) and the program stays.
  // 2: the program ends.
  for (int exit_mode : {1, 2}) {
    SCOPED_TRACE(exit_mode);
    StartOnTheMacroPage(exit_mode);
    NewMacroAndStartRecording();
    client->TakeFocus();
    ASSERT_TRUE(x.Xdotool({"type", "--delay", "40", "q"}));
    ClickAt(kCloseX, kCloseY);
    if (exit_mode == 2) {
      EXPECT_EQ(program->WaitForExit(kBound), 0);
    } else {
      ASSERT_TRUE(WaitFor([&] { return Count("t_macrorecord") == 2; })) << "the recording was not kept";
      EXPECT_TRUE(program->Running());
    }
    ExpectAKeyReachesTheOtherClient();
    program.reset();  // ends a program still running
    fs::remove_all(user->data());
    fs::create_directories(user->data());
  }
}

}  // namespace
}  // namespace OrvaneTest

// A dialog on the gtk backend under a private Xvfb: it paints, the desktop's
// screenshot shows its picture, an injected click reaches its button and the
// dialog closes with the button's result.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ui/host/window_system.h"
#include "ui/image.h"
#include "ui/m_control.h"
#include "ui/m_dialog.h"
#include "ui/m_render.h"
#include "ui/manager.h"
#include "ui/notify_codes.h"
#include "ui/text.h"

extern char** environ;

namespace Velum {
namespace {

using Clock = std::chrono::steady_clock;

pid_t Spawn(const std::vector<std::string>& argv, const std::string& log) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

int Run(const std::vector<std::string>& argv, const std::string& log) {
  pid_t pid = Spawn(argv, log);
  if (pid < 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Xvfb on a free display, with the clean environment a GTK test needs.
class PrivateXServer {
 public:
  ~PrivateXServer() { Stop(); }

  bool Start() {
    char dir[] = "/tmp/velum-gui-XXXXXX";
    if (mkdtemp(dir) == nullptr) return false;
    scratch_ = dir;
    std::string home = scratch_ + "/home";
    std::string runtime = scratch_ + "/xdg";
    mkdir(home.c_str(), 0700);
    mkdir(runtime.c_str(), 0700);
    log_ = scratch_ + "/tools.log";
    for (int n = 140 + getpid() % 100; n < 400; ++n) {
      if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n)) ||
          std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock")) {
        continue;
      }
      display_ = ":" + std::to_string(n);
      pid_ = Spawn({"Xvfb", display_, "-screen", "0", "1280x800x24", "-nolisten", "tcp"}, scratch_ + "/xvfb.log");
      if (pid_ < 0) return false;
      // Polls the server until it answers (a start-up wait, not synchronisation).
      for (auto deadline = Clock::now() + std::chrono::seconds(10); Clock::now() < deadline;) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) break;
        if (Run({"xdpyinfo", "-display", display_}, log_) == 0) {
          setenv("DISPLAY", display_.c_str(), 1);
          setenv("GDK_BACKEND", "x11", 1);
          setenv("NO_AT_BRIDGE", "1", 1);
          setenv("GSETTINGS_BACKEND", "memory", 1);
          setenv("HOME", home.c_str(), 1);
          setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
          unsetenv("WAYLAND_DISPLAY");
          return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
    return false;
  }

  void Stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
    if (!scratch_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(scratch_, ignored);
      scratch_.clear();
    }
  }

  // The root window as a picture (through ImageMagick's import).
  std::shared_ptr<Image> Screenshot() const {
    std::string file = scratch_ + "/root.png";
    if (Run({"/usr/bin/import", "-display", display_, "-window", "root", file}, log_) != 0) return nullptr;
    return Image::FromFile(file);
  }

  bool Xdotool(const std::vector<std::string>& args) const {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return Run(argv, log_) == 0;
  }

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::string scratch_;
  std::string log_;
};

uint32_t PixelAt(const Image& image, int x, int y) {
  cairo_surface_t* s = image.Surface();
  cairo_surface_flush(s);
  if (x < 0 || y < 0 || x >= image.Width() || y >= image.Height()) return 0;
  auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
  return row[x] & 0x00FFFFFF;
}

class Swatch : public MControl {
 public:
  Swatch(MObject* parent, unsigned id, CRect rect, COLORREF colour) : MControl(parent, id, rect), colour_(colour) {}
  void DrawControl(cairo_t* dc, const CRect&) override { MRender::FillSolidRect(dc, rect_, colour_); }
  int OnControlLButtonDown(unsigned, CPoint) override { return 1; }
  int OnControlLButtonUp(unsigned, CPoint p) override {
    if (rect_.PtInRect(p)) SendMessageW(kNotifyClick);
    return 1;
  }

 private:
  COLORREF colour_;
};

class SmokeDialog : public MDialog {
 public:
  explicit SmokeDialog(const PrivateXServer& x) : x_(x) {}

  void InitUI(CRect) override {
    LoadBKImage(u"bk.png");
    manager_.AddControl(std::make_unique<Swatch>(this, 1, CRect(180, 20, 300, 100), 0x00FF00FF));
    SetTimer(1, 100);
  }
  int OnMessage(unsigned id, unsigned code, unsigned, intptr_t) override {
    if (id == 1 && code == kNotifyClick) DoOK();
    return 0;
  }
  LRESULT OnTimer(UINT id) override {
    if (id != 1) return 0;
    if (++ticks_ > 150) {
      DoCancel();  // 15 s without the expected events
      return 0;
    }
    CRect window = GetWindowRect();
    if (step_ == 0 && manager_.GetPaintCount() > 0) {
      auto shot = x_.Screenshot();
      if (shot && PixelAt(*shot, window.left + 5, window.top + 5) == 0xC81E1E &&
          PixelAt(*shot, window.left + 200, window.top + 50) == 0xFF00FF) {
        saw_picture = true;
        step_ = 1;
      }
    } else if (step_ == 1) {
      clicked = x_.Xdotool({"mousemove", std::to_string(window.left + 240), std::to_string(window.top + 60),
                            "click", "1"});
      step_ = 2;
    }
    return 0;
  }

  bool saw_picture = false;
  bool clicked = false;

 private:
  const PrivateXServer& x_;
  int step_ = 0;
  int ticks_ = 0;
};

TEST(GuiSmoke, DialogPaintsTakesAClickAndCloses) {
  PrivateXServer x;
  ASSERT_TRUE(x.Start()) << "Xvfb did not start";
  ASSERT_TRUE(InitWindowSystem("gtk"));
  Manager::SetProgramFolder(Utf8ToUtf16(ORVANE_SOURCE_DIR "/tests/ui/data/program/"));
  {
    SmokeDialog dialog(x);
    ASSERT_NE(dialog.Create(nullptr, u"Velum smoke", WS_POPUP, 0, CRect(100, 100, 420, 300)), nullptr);
    EXPECT_EQ(dialog.ShowModal(SW_SHOW), 1u) << "the click on the button closes with OK";
    EXPECT_TRUE(dialog.saw_picture) << "the screenshot shows the dialog's background and swatch";
    EXPECT_TRUE(dialog.clicked);
  }
  Manager::SetProgramFolder(u"");
  ShutdownWindowSystem();
  x.Stop();
}

}  // namespace
}  // namespace Velum

/*
 * Implements the end-to-end fixture: a shell that only records requests, a timer-driven script
 * that acts from inside modal loops, helpers that edit copied program files and read a shown
 * dialog's controls, and MainWindowTest, which builds the program's parts and window, pumps the
 * headless message loop and records queued commands and end codes. SetUp starts the headless
 * window system, and TearDown releases the window, then the parts, before shutting it down. Open
 * builds the parts and window first only when no window exists, so a test may call Build itself
 * and change the simulator before opening. Commands and end codes arrive through callbacks, so one
 * mutex guards them and readers get copies.
 */
#include "main_window_fixture.h"

#include <fstream>
#include <functional>
#include <iterator>

#include "app/c_ui_message_box.h"
#include "app/folders.h"
#include "app/identity.h"
#include "files/language_texts.h"
#include "ui/m_control_font.h"
#include "ui/m_dialog.h"
#include "ui/host/headless/headless_input.h"
#include "ui/host/window_system.h"
#include "ui/manager.h"
#include "ui/m_control.h"
#include "ui/text.h"

namespace OrvaneTest {

namespace fs = std::filesystem;
using Velum::CRect;

// ---------------------------------------------------------------------------
// RecordingShell
// ---------------------------------------------------------------------------

bool RecordingShell::Open(const std::u16string& target) {
  // The lock lets Opened read while another thread records.
  std::lock_guard lock(mutex_);
  opened_.push_back(target);
  return true;
}

bool RecordingShell::Run(const std::u16string& program, const std::vector<std::u16string>& args, bool,
                         int* exit_code) {
  std::lock_guard lock(mutex_);
  std::u16string line = program;
  // Program and arguments joined with single spaces, so a test can search the line for a
  // substring.
  for (const std::u16string& arg : args) line += u" " + arg;
  ran_.push_back(line);
  // Reports failure with exit code 1 whatever was asked; the wait flag is ignored.
  if (exit_code != nullptr) *exit_code = 1;
  return false;  // nothing was installed
}

// A copy taken under the lock.
std::vector<std::u16string> RecordingShell::Opened() const {
  std::lock_guard lock(mutex_);
  return opened_;
}

std::vector<std::u16string> RecordingShell::Ran() const {
  std::lock_guard lock(mutex_);
  return ran_;
}

// ---------------------------------------------------------------------------
// ModalScript
// ---------------------------------------------------------------------------

namespace {
// Tick gets no user data, so the live script is found through this pointer; a script created while
// another lives takes it over, and the older one's ticks then return early because their timer id
// no longer matches.
ModalScript* g_script = nullptr;  // one at a time
}  // namespace

ModalScript::ModalScript(std::function<bool()> step, int limit_ms)
    : step_(std::move(step)), deadline_(Velum::GetTickCount() + static_cast<Velum::DWORD>(limit_ms)) {
  g_script = this;
  // A thread timer with no window, every 20 ms, so it fires from any message loop on this thread,
  // modal ones included.
  timer_ = Velum::SetTimer(nullptr, 0, 20, &ModalScript::Tick);
}

ModalScript::~ModalScript() {
  // The global is cleared only if it still points here, so a newer script stays registered.
  if (timer_ != 0) Velum::KillTimer(nullptr, timer_);
  if (g_script == this) g_script = nullptr;
}

void ModalScript::Tick(Velum::HWND, Velum::UINT, Velum::UINT_PTR id, Velum::DWORD) {
  ModalScript* s = g_script;
  // Ticks from another timer, or after the script finished, are ignored.
  if (s == nullptr || s->timer_ != id || s->finished_) return;
  // The signed difference stays right across wrap-around: deadline 0xFFFFFFF0 and now 0x10 give
  // 0x20, above zero, so late.
  bool late = static_cast<int32_t>(Velum::GetTickCount() - s->deadline_) > 0;
  // Once late, step is not called again; finished_ is set either way and timed_out_ tells which.
  if (late || s->step_()) {
    s->timed_out_ = late;
    s->finished_ = true;
    Velum::KillTimer(nullptr, id);
    s->timer_ = 0;
  }
}

// ---------------------------------------------------------------------------
// MainWindowTest
// ---------------------------------------------------------------------------

void MainWindowTest::SetUp() {
  ASSERT_TRUE(Velum::InitWindowSystem("headless"));
  // The shipped folder by default; CopyProgramFolder replaces it.
  program_folder = ORVANE_PROGRAM_DIR;
  Orvane::SetCurrentLanguage(1033);
  Velum::Manager::SetDeviceName(u"Orvane");
}

void MainWindowTest::TearDown() {
  // The window is released before the parts it was built from.
  window.reset();
  parts.reset();
  Velum::ShutdownWindowSystem();
  // Clears the global program folders and the language text cache so the next test starts from
  // nothing.
  Orvane::SetProgramFolder(u"");
  Velum::Manager::SetProgramFolder(u"");
  Orvane::ClearLanguageTextCache();
}

namespace {

// Reads the whole file in binary and writes it back, truncated, only when `edit` returns true; a
// failed edit leaves the file as it was.
bool EditFile(const fs::path& file, const std::function<bool(std::string&)>& edit) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  if (!edit(text)) return false;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  // True only when the write succeeded.
  return static_cast<bool>(out);
}

}  // namespace

bool InsertBefore(const fs::path& file, const std::string& marker, const std::string& text) {
  return EditFile(file, [&](std::string& content) {
    const size_t at = content.find(marker);
    if (at == std::string::npos) return false;
    // The text goes in front of the first occurrence of the marker only.
    content.insert(at, text);
    return true;
  });
}

bool ReplaceFirst(const fs::path& file, const std::string& from, const std::string& to) {
  return EditFile(file, [&](std::string& content) {
    const size_t at = content.find(from);
    if (at == std::string::npos) return false;
    content.replace(at, from.size(), to);
    return true;
  });
}

bool AddFamilyAToCatalogue(const fs::path& program_folder) {
  // The new entry goes before the closing device.info tag; false when that tag is not found.
  return InsertBefore(program_folder / "config.xml", "  </device.info>",
                      "    <keyboard name=\"Brindle K150\" device_type=\"150\" device_info=\"K150\">\n"
                      "      <mode value=\"0\" desc=\"USB cable\" vid=\"0x1209\" pid=\"0x0150\" "
                      "product_name=\"Brindle K150\" hid_interface=\"VID_1209&amp;PID_0150&amp;MI_02\"/>\n"
                      "    </keyboard>\n");
}

Velum::MControl* DialogControl(Velum::HWND dialog, unsigned id) {
  // The window object is read from the handle's user data; null comes back when it is not a
  // dialog.
  auto* window = reinterpret_cast<Velum::MWindow*>(Velum::GetWindowLongPtr(dialog, Velum::GWLP_USERDATA));
  auto* shown = dynamic_cast<Velum::MDialog*>(window);
  return shown != nullptr ? shown->GetControl(id) : nullptr;
}

std::u16string DialogControlText(Velum::HWND dialog, unsigned id) {
  auto* text = dynamic_cast<Velum::MControlFont*>(DialogControl(dialog, id));
  return text != nullptr ? text->GetTitle() : u"";
}

CRect DialogControlRect(Velum::HWND dialog, unsigned id) {
  Velum::MControl* control = DialogControl(dialog, id);
  return control != nullptr ? control->GetRect() : CRect();
}

std::function<bool()> AnswerMessageBox(unsigned button, std::u16string& said) {
  // `said` is captured by reference and must outlive the script. The box must have been presented
  // once so its controls have their places before the click.
  return [button, &said] {
    Velum::HWND box = Velum::FindWindow(u"VelumClient", u"MessageBox");
    if (box == nullptr || Velum::Headless::PresentCount(box) == 0) return false;
    said = DialogControlText(box, Orvane::CUIMessageBox::kMessageId);
    const CRect answer = DialogControlRect(box, button);
    Velum::Headless::ClickAt(box, answer.CenterPoint().x, answer.CenterPoint().y);
    return true;
  };
}

fs::path MainWindowTest::CopyProgramFolder() {
  fs::path copy = scratch.path() / "program";
  fs::copy(ORVANE_PROGRAM_DIR, copy, fs::copy_options::recursive);
  // Build reads program_folder, so the copy is used from then on.
  program_folder = copy;
  return copy;
}

void MainWindowTest::Build(bool simulate) {
  // Passed on with a trailing slash.
  std::u16string folder = Velum::Utf8ToUtf16(program_folder.string() + "/");
  Orvane::SetProgramFolder(folder);
  Velum::Manager::SetProgramFolder(folder);
  Orvane::MainWindowParts::Options options;
  options.simulate = simulate;
  options.program_folder = folder;
  options.shell = &shell;
  options.audio = audio;
  options.screen = screen;
  parts = std::make_unique<Orvane::MainWindowParts>(options);
  // End codes are recorded instead of ending the test process.
  parts->SetEndProcess([this](int code) {
    std::lock_guard lock(mutex_);
    end_codes_.push_back(code);
  });
  window = std::make_unique<Orvane::KeyboardDlg>(*parts, &router);
  // Each queued command is recorded in order, as Queued returns them.
  window->SetCommandObserver([this](int command) {
    std::lock_guard lock(mutex_);
    queued_.push_back(command);
  });
}

void MainWindowTest::Open() {
  if (!window) Build();
  // Create returns the window handle; null fails the test.
  ASSERT_NE(window->Create(nullptr, Velum::Manager::GetDeviceName().c_str(),
                           Velum::WS_POPUP | Velum::WS_VISIBLE | Velum::WS_CLIPSIBLINGS | Velum::WS_CLIPCHILDREN, 0,
                           CRect(0, 0, 1280, 720)),
            nullptr);
  window->CenterWindow();
  window->ShowWindow(Velum::SW_SHOW);
  ASSERT_TRUE(Settle());
}

// Some conditions change on other threads without a message (the worker
// coming to rest): the loop looks again at least every 5 ms.
bool MainWindowTest::PumpUntil(const std::function<bool()>& done, int bound_ms) {
  Velum::DWORD deadline = Velum::GetTickCount() + static_cast<Velum::DWORD>(bound_ms);
  while (true) {
    // Stops with false when pumping fails.
    if (!Velum::Headless::PumpMessages()) return false;
    if (done()) return true;
    // Same signed comparison as ModalScript, so a wrapped deadline still works.
    if (static_cast<int32_t>(Velum::GetTickCount() - deadline) > 0) return false;
    Velum::WaitMessage(5);
  }
}

bool MainWindowTest::Settle() {
  // Idle means the command queue is empty and the window rests; the extra pump handles messages
  // posted on the way there, and the result is that of the wait.
  bool idle = PumpUntil([&] { return window->Commands().Empty() && window->IsResting(); });
  Velum::Headless::PumpMessages();
  return idle;
}

std::vector<int> MainWindowTest::Queued() {
  std::lock_guard lock(mutex_);
  return queued_;
}

void MainWindowTest::ClearQueued() {
  std::lock_guard lock(mutex_);
  queued_.clear();
}

std::vector<int> MainWindowTest::EndCodes() {
  std::lock_guard lock(mutex_);
  return end_codes_;
}

bool MainWindowTest::Visible(unsigned id) {
  Velum::MControl* control = Control(id);
  // A control counts as visible only when it and its parent are both visible.
  return control != nullptr && control->IsVisible() && control->IsParentVisible();
}

std::u16string MainWindowTest::TitleOf(unsigned id) {
  auto* control = dynamic_cast<Velum::MControlFont*>(Control(id));
  return control != nullptr ? control->GetTitle() : u"<none>";
}

void MainWindowTest::Click(unsigned id) {
  Velum::MControl* control = Control(id);
  ASSERT_NE(control, nullptr);
  Velum::CPoint centre = control->GetRect().CenterPoint();
  // Clicks the control's centre in window coordinates.
  ASSERT_TRUE(Velum::Headless::ClickAt(window->GetSafeHwnd(), centre.x, centre.y));
}

}  // namespace OrvaneTest

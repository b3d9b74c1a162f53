// KeyboardDlg: construction, initialisation, the worker's side, close and exit.
#include "app/keyboard_dlg.h"

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "app/blocked_words.h"
#include "app/close_window_tip_dlg.h"
#include "app/folders.h"
#include "app/main_page.h"
#include "app/main_window_parts.h"
#include "app/outside_message.h"
#include "app/payload_runner.h"
#include "app/program_icon.h"
#include "app/settings.h"
#include "app/wait_dlg.h"
#include "app/c_ui_message_box.h"
#include "device/driver_setup.h"
#include "device/vhidev.h"
#include "files/layout_database.h"
#include "keys/payload_actions.h"
#include "platform/driver_link.h"
#include "ui/controls/c_text_button.h"
#include "ui/controls/m_picture.h"
#include "ui/host/shell_services.h"
#include "ui/image.h"
#include "ui/host/window_system.h"
#include "ui/manager.h"
#include "ui/resources.h"
#include "ui/text.h"

namespace Orvane {

namespace Msg = MainWindowMessage;
using Velum::CRect;
using Velum::LPARAM;
using Velum::WPARAM;

// ---------------------------------------------------------------------------
// Helpers that stand for the window towards other parts
// ---------------------------------------------------------------------------

// The worker's view of the window: everything is posted, nothing waits.
class KeyboardDlg::WindowSink final : public WorkerSink {
 public:
  explicit WindowSink(KeyboardDlg& owner) : owner_(owner) {}

  void EnableMainWindow(bool enable) override { owner_.PostMessageW(Msg::kWorkerEnable, enable ? 1 : 0, 0); }
  void ConnectionUpdated(const RescanResult& result) override {
    {
      std::lock_guard lock(owner_.pending_mutex_);
      owner_.pending_updates_.push_back(result);
    }
    owner_.PostMessageW(Msg::kConnectionUpdate, 0, 0);
  }
  void CloseWaitDialog() override { Orvane::CloseWaitDialog(); }
  int32_t CurrentModel() override { return owner_.state_.current_model; }
  bool StreamWanted() override {
    const MainWindowState& s = owner_.state_;
    return s.window_visible && s.current_page == Page::kLight && s.current_model < 200 &&
           (s.lighting_flags & (kMusicLightingFlag | kScreenLightingFlag)) != 0;
  }

 private:
  KeyboardDlg& owner_;
};

// What the key-event handler needs of the window (the polling thread calls
// the last two, which only queue).
class KeyboardDlg::KeyHost final : public KeyEventHost {
 public:
  explicit KeyHost(KeyboardDlg& owner) : owner_(owner) {}
  int CurrentProfile() override { return owner_.state_.current_profile; }
  int CurrentFnLayer() override { return owner_.state_.fn_layer; }
  void QueueMacro(int macro_id) override { owner_.QueueMacro(macro_id); }
  void RunPayloadAction(int payload_id) override { owner_.RunPayloadAction(payload_id); }

 private:
  KeyboardDlg& owner_;
};

// Missing drivers: the skinned message box, then the process ends.
class KeyboardDlg::DriverPrompt final : public DriverSetupPrompt {
 public:
  explicit DriverPrompt(KeyboardDlg& owner) : owner_(owner) {}
  void ShowDriverError(const std::u16string& title, const std::u16string& text) override {
    ShowMessageBox(owner_.GetSafeHwnd(), title, text, CUIMessageBox::kStyleOk);
  }
  void EndProcess(int code) override { owner_.parts_.EndProcess(code); }

 private:
  KeyboardDlg& owner_;
};

// The clipboard belongs to the window thread: the payload thread asks it and waits.
class KeyboardDlg::Clipboard final : public ClipboardAccess {
 public:
  explicit Clipboard(KeyboardDlg& owner) : owner_(owner) {}
  bool SetClipboardText(const std::u16string& text) override {
    Velum::HWND hwnd = owner_.GetSafeHwnd();
    if (hwnd == nullptr) return false;
    return Velum::SendMessage(hwnd, Msg::kSetClipboard, 0, reinterpret_cast<LPARAM>(&text)) != 0;
  }

 private:
  KeyboardDlg& owner_;
};

// ---------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------

KeyboardDlg::KeyboardDlg(MainWindowParts& parts, OutsideMessageRouter* router)
    : parts_(parts),
      router_(router),
      layout_view_(*this, page_objects_),
      catalogue_(GetProgramFolder(), layout_view_, parts.Link(), parts.Database()),
      key_host_(std::make_unique<KeyHost>(*this)),
      key_handler_(parts.Device(), parts.Filter(), *key_host_),
      sink_(std::make_unique<WindowSink>(*this)),
      device_commands_(parts.Link(), parts.Protocol(), parts.Device(), parts.GetSleeper(), state_,
                       DeviceCommandHooks{[this] { PostMessageW(Msg::kRefreshPages, 0, 0); },
                                          [this] { return worker_.ConnectionMode(); }, nullptr, nullptr, nullptr}),
      worker_(parts.Link(), commands_, macros_, *sink_, device_commands_, parts.GetSleeper()),
      lighting_restore_(&parts.GetSleepMonitor(), commands_, state_),
      clipboard_(std::make_unique<Clipboard>(*this)) {
  commands_.SetListener([this](int) { Wake(); });
  macros_.SetListener([this](int) { Wake(); });
  SetWorkCheck([this] { return worker_.HasWork(); });
  worker_.SetRescanObserver([this](int command, bool connected) { lighting_restore_.AfterRescan(command, connected); });

  PayloadServices services;
  services.shell = &parts.GetShell();
  services.clipboard = clipboard_.get();
  services.inject_key = VirtualDeviceKeyInjector(parts.Device());
  services.switch_profile = [this](int profile) { PostMessageW(Msg::kSwitchProfile, 0, profile); };
  payload_actions_ = std::make_unique<PayloadActions>(std::move(services));
  payload_runner_ = std::make_unique<PayloadRunner>([this](int id) { payload_actions_->Run(id); });
}

KeyboardDlg::~KeyboardDlg() {
  // Nothing may call back into a half-destroyed window: the outside channel,
  // the notifier, the worker, the payload thread and the driver polling stop first.
  if (router_ != nullptr) router_->SetSink(nullptr);
  parts_.Notifications().Stop();
  lighting_restore_.Stop();
  if (!Stop()) Join();  // a command still running past the bounded wait uses what goes below
  payload_runner_.reset();
  key_handler_.Shutdown();
  DeleteTrayIcon();
  DestroyDetached();
  parts_.Database().Close();
  if (tray_icon_ != nullptr) Velum::DestroyIcon(tray_icon_);
}

void KeyboardDlg::SetPage(int position, std::unique_ptr<MainPage> page) {
  if (position > Page::kHome && position < Page::kCount) page_objects_[position] = std::move(page);
}

MainPage* KeyboardDlg::GetPage(int position) const {
  return position >= 0 && position < Page::kCount ? page_objects_[position].get() : nullptr;
}

bool KeyboardDlg::ContainsBlockedWord(const std::u16string& text) const {
  return ContainsAnyWord(text, blocked_words_);
}

const ModelModeEntry* KeyboardDlg::SelectedModeRecord() const {
  const auto& modes = catalogue_.Modes();
  return modes.empty() ? nullptr : &modes.front();
}

void KeyboardDlg::OnThreadStep() { worker_.Step(); }

// ---------------------------------------------------------------------------
// Initialisation
// ---------------------------------------------------------------------------

int KeyboardDlg::OnInitDialog() {
  MDialog::OnInitDialog();
  EnableWndDrag(false);  // OnLButtonDown drags the window itself

  if (!SetUpDriverLink()) return 0;
  // The audio capture (33 ms interval, the music level callback) starts here
  // once the music lighting service exists.

  Velum::SetProp(hwnd_, Velum::Manager::GetDeviceName().c_str(), reinterpret_cast<Velum::HANDLE>(1));
  AddTrayIcon();
  SetWindowIcon();
  Velum::DisableInputMethod(hwnd_);

  catalogue_.ReadCatalogue();
  state_.current_model = catalogue_.CurrentDeviceType();
  state_.PublishLayout(catalogue_.Layout());
  SetCurrentLightingMode(state_.lighting_mode);
  std::vector<UsbId> keyboards;
  for (const ModelModeEntry& mode : catalogue_.Modes()) {
    keyboards.push_back({static_cast<uint16_t>(mode.vendor_id), static_cast<uint16_t>(mode.product_id)});
  }
  parts_.Driver().SetFilteredKeyboards(keyboards);
  if (store_link != nullptr) store_link->SetTitle(catalogue_.Texts().store);
  StartDeviceNotifications();
  blocked_words_ = DefaultBlockedWords();

  SetMTimer(10);
  ConnectOutsideMessages();
  UpdateVisibility();
  Start();
  lighting_restore_.Start();
  QueueCommand(WorkerCommand::kSoftwareCheck);
  QueueCommand(WorkerCommand::kFirstScan);
  return 1;
}

bool KeyboardDlg::SetUpDriverLink() {
  DriverPrompt prompt(*this);
  DriverSetup setup(parts_.Device(), parts_.Filter(), key_handler_, parts_.Installer(), prompt);
  return setup.Run();
}

void KeyboardDlg::AddTrayIcon() {
  const std::u16string& name = Velum::Manager::GetDeviceName();
  tray_icon_ = Velum::LoadIconFromFile(Velum::Manager::GetSkinFolder() + u"Orvane.ico");
  if (tray_icon_ == nullptr) {
    // The system's decoder does not read PNG-compressed icons.
    const std::vector<uint8_t>& image = IconImage();
    if (auto picture = Velum::Image::FromMemory(image.data(), image.size())) {
      tray_icon_ = Velum::CreateIconFromSurface(picture->Surface());
    }
  }
  tray_ = Velum::NOTIFYICONDATA{};
  tray_.hWnd = hwnd_;
  tray_.uID = kTrayIconId;
  tray_.uFlags = Velum::NIF_MESSAGE | Velum::NIF_ICON | Velum::NIF_TIP;
  tray_.uCallbackMessage = Msg::kTrayNotify;
  tray_.hIcon = tray_icon_;
  size_t length = std::min<size_t>(name.size(), std::size(tray_.szTip) - 1);
  std::copy_n(name.begin(), length, tray_.szTip);
  tray_.szTip[length] = u'\0';
  tray_shown_ = Velum::Shell_NotifyIcon(Velum::NIM_ADD, &tray_) != 0;
  OfferTrayMenu();
}

void KeyboardDlg::DeleteTrayIcon() {
  if (!tray_shown_) return;
  Velum::Shell_NotifyIcon(Velum::NIM_DELETE, &tray_);
  tray_shown_ = false;
}

// The largest picture of the skin's icon, read once for the process.
const std::vector<uint8_t>& KeyboardDlg::IconImage() {
  static const std::vector<uint8_t> image =
      LargestIconImage(ReadFileBytes(Velum::Manager::GetSkinFolder() + u"Orvane.ico"));
  return image;
}

// Resource 107 is the program's icon: here the skin's, registered as that resource.
void KeyboardDlg::SetWindowIcon() {
  const std::vector<uint8_t>& image = IconImage();
  if (image.empty()) return;
  Velum::RegisterProgramResource(kWindowIconResource, u"PNG", image.data(), image.size());
  SetIcon(kWindowIconResource);
}

void KeyboardDlg::StartDeviceNotifications() {
  Velum::HWND hwnd = hwnd_;
  parts_.Notifications().Start([this, hwnd](const DeviceInterfaceChange& change) {
    {
      std::lock_guard lock(pending_mutex_);
      pending_changes_.push_back(change);
    }
    Velum::PostMessage(hwnd, Velum::WM_DEVICECHANGE, change.event, 0);
  });
}

void KeyboardDlg::ConnectOutsideMessages() {
  if (router_ == nullptr) return;
  Velum::HWND hwnd = hwnd_;
  router_->SetSink([hwnd](const OutsideMessage& message) {
    if (message.kind == OutsideMessage::Kind::kActivate) {
      Velum::PostMessage(hwnd, Msg::kActivate, 0, 0);
    } else {
      Velum::PostMessage(hwnd, message.message, message.wparam, message.lparam);
    }
  });
}

bool KeyboardDlg::LoadLayout(int32_t device_type) {
  bool loaded = catalogue_.LoadLayout(device_type);
  state_.current_model = catalogue_.CurrentDeviceType();
  state_.PublishLayout(catalogue_.Layout());
  SetCurrentLightingMode(state_.lighting_mode);
  return loaded;
}

void KeyboardDlg::SetCurrentLightingMode(int32_t mode) {
  state_.lighting_mode = mode;
  int32_t flags = 0;
  for (const LightEffectEntry& effect : catalogue_.Layout().effects) {
    if (effect.mode == mode) {
      flags = effect.attribute;
      break;
    }
  }
  state_.lighting_flags = flags;
  Wake();  // the idle step may have a frame to stream now
}

void KeyboardDlg::SwitchProfile(int32_t profile) {
  state_.current_profile = profile;
  key_handler_.RebuildInterceptTable();
  RefreshPages();
}

// The benchmark's hook: the file named by ORVANE_FIRST_FRAME_FILE is created
// once the first frame of the window has been presented.
void KeyboardDlg::NoteFirstFrame() {
  first_frame_noted_ = true;
  const char* path = getenv("ORVANE_FIRST_FRAME_FILE");
  if (path == nullptr || *path == '\0') return;
  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd >= 0) close(fd);
}

// A window hidden in the tray or minimised animates nothing: its multimedia
// tick pauses, so that an idle program does not wake.
void KeyboardDlg::UpdateVisibility() {
  bool visible = hwnd_ != nullptr && IsWindowVisible();
  bool was_visible = state_.window_visible.exchange(visible);
  if (was_visible != visible) Wake();
  manager_.PauseMTimer(!visible || IsIconic());
  // In the tray the window keeps only what is cheap to keep: the background
  // picture (a 1280 x 720 bitmap) is read again when it is shown, and what
  // the heap freed goes back to the system.
  if (background != nullptr && was_visible != visible) background->SetImage(visible ? kBackgroundImage : u"", 1);
  if (was_visible && !visible) malloc_trim(0);
}

// ---------------------------------------------------------------------------
// Work handed to the window thread
// ---------------------------------------------------------------------------

void KeyboardDlg::RefreshPages() {
  uint32_t mask = ChangeMask();
  if (mask & kChangeMacro) {
    if (MainPage* page = GetPage(Page::kMacro)) page->Refresh();
  }
  if (mask & kChangeCustomKey) {
    if (MainPage* page = GetPage(Page::kCustomKey)) page->Refresh();
    key_handler_.RebuildInterceptTable();
  }
  if (mask & kChangeLight) {
    // The light page refreshes the music layers with its effects.
    if (MainPage* page = GetPage(Page::kLight)) page->Refresh();
  }
}

void KeyboardDlg::RunPayloadAction(int payload_id) { payload_runner_->Queue(payload_id); }

// ---------------------------------------------------------------------------
// Close and exit
// ---------------------------------------------------------------------------

void KeyboardDlg::CloseBehaviour() {
  int mode = ReadSetting(u"exit_mode");
  if (mode == 0) {
    ShowCloseWindowTip(hwnd_);
    mode = ReadSetting(u"exit_mode");
    // The prompt went away without a choice (a rescan closes popups, or the
    // desktop closed it): the window stays as it was.
    if (mode == 0) return;
  }
  if (mode == 1) {
    // Without a tray to show the icon, a hidden window could not be found again.
    bool tray = tray_shown_ && Velum::IsTrayIconShown(hwnd_, tray_.uID);
    ShowWindow(tray ? Velum::SW_HIDE : Velum::SW_MINIMIZE);
  } else {
    Exit();
  }
}

void KeyboardDlg::Exit() {
  key_handler_.Shutdown();
  DeleteTrayIcon();
  parts_.EndProcess(0);
}

Velum::LRESULT KeyboardDlg::OnTimer(Velum::UINT) { return 0; }

}  // namespace Orvane

// KeyboardDlg: construction, initialisation, the worker's side, close and exit.
#include "app/keyboard_dlg.h"

#include <algorithm>
#include <cstdlib>

#include "app/blocked_words.h"
#include "app/c_ui_message_box.h"
#include "app/close_window_tip_dlg.h"
#include "app/connection_plan.h"
#include "app/folders.h"
#include "app/main_window_parts.h"
#include "app/music_lighting.h"
#include "app/outside_message.h"
#include "app/pages/config_page.h"
#include "app/pages/custom_key_page.h"
#include "app/pages/home_page.h"
#include "app/pages/light_effect.h"
#include "app/pages/light_page.h"
#include "app/pages/macro_page.h"
#include "app/pages/music_panel.h"
#include "app/pages/page_host.h"
#include "app/payload_runner.h"
#include "app/sdk_server.h"
#include "app/settings.h"
#include "app/update_window_host.h"
#include "app/wait_dlg.h"
#include "device/driver_installer.h"
#include "device/driver_setup.h"
#include "device/vhidev.h"
#include "files/layout_database.h"
#include "keys/payload_actions.h"
#include "platform/driver_link.h"
#include "platform/http_client.h"
#include "platform/process_control.h"
#include "ui/controls/c_text_button.h"
#include "ui/controls/m_picture.h"
#include "ui/host/window_system.h"
#include "ui/manager.h"
#include "ui/resources.h"
#include "ui/text.h"

namespace Orvane {

namespace Msg = MainWindowMessage;
using Velum::CRect;
using Velum::LPARAM;
using Velum::WPARAM;

namespace {

std::unique_ptr<UpdateWindowHost> MakeUpdateHost(MainWindowParts& parts, const MainWindowState& state,
                                                 std::function<void(WorkerCommand)> queue_command) {
  UpdateWindowHost::Parts update;
  update.shell = &parts.GetShell();
  update.link = &parts.Link();
  update.state = &state;
  update.queue_command = std::move(queue_command);
  update.end_process = [&parts](int code) { parts.EndProcess(code); };
  update.data_folder = GetDataFolder();
  return std::make_unique<UpdateWindowHost>(std::move(update));
}

}  // namespace

// ---------------------------------------------------------------------------
// Helpers that stand for the window towards other parts
// ---------------------------------------------------------------------------

// The worker's view of the window: everything is posted, nothing waits.
class KeyboardDlg::WindowSink final : public WorkerSink {
 public:
  explicit WindowSink(KeyboardDlg& owner) : owner_(owner) {}

  void EnableMainWindow(bool enable) override { owner_.PostMessageW(Msg::kWorkerEnable, enable ? 1 : 0, 0); }
  void ConnectionUpdated(const RescanResult& result) override { owner_.connection_.HandRescan(result); }
  void CloseWaitDialog() override { Orvane::CloseWaitDialog(); }
  int32_t CurrentModel() override { return owner_.state_.current_model; }
  bool StreamWanted() override {
    const MainWindowState& s = owner_.state_;
    if (owner_.music_->ExternalFramePending()) return true;  // another program's colours, any page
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

// What the pages reach of the program.
class KeyboardDlg::PageHostImpl final : public PageHost {
 public:
  explicit PageHostImpl(KeyboardDlg& owner) : owner_(owner) {}

  MainWindowState& State() override { return owner_.state_; }
  DeviceCatalogue& Catalogue() override { return owner_.catalogue_; }
  bool KeyboardPresent() const override { return owner_.KeyboardPresent(); }
  bool KeyboardConnected() const override { return owner_.KeyboardConnected(); }
  int ConnectionMode() const override { return owner_.ConnectionMode(); }
  void QueueCommand(WorkerCommand command) override { owner_.QueueCommand(command); }
  bool CommandWaiting(WorkerCommand command) const override {
    std::vector<int> waiting = owner_.commands_.Snapshot();
    return std::find(waiting.begin(), waiting.end(), static_cast<int>(command)) != waiting.end();
  }
  void QueueMacro(int macro_id) override { owner_.QueueMacro(macro_id); }
  void SwitchProfile(int32_t profile) override { owner_.SwitchProfile(profile); }
  void RebuildInterceptTable() override { owner_.key_handler_.RebuildInterceptTable(); }
  void RefreshPage(int position) override {
    if (MainPage* page = owner_.pages_.At(position)) page->Refresh();
  }
  void SetCurrentLightingMode(int32_t mode) override { owner_.SetCurrentLightingMode(mode); }
  bool LoadLayout(int32_t device_type) override { return owner_.LoadLayout(device_type); }
  Velum::HWND OwnerWindow() override { return owner_.GetSafeHwnd(); }
  void SelectPage(int position) override { owner_.SelectPage(position); }
  unsigned ShowWaitDialog() override { return Orvane::ShowWaitDialog(owner_.GetSafeHwnd()); }
  unsigned ShowMessageBox(const std::u16string& title, const std::u16string& text, int style) override {
    return Orvane::ShowMessageBox(owner_.GetSafeHwnd(), title, text, style);
  }
  bool ContainsBlockedWord(const std::u16string& text) const override { return owner_.ContainsBlockedWord(text); }

 private:
  KeyboardDlg& owner_;
};

// What a connection update changes of the window.
class KeyboardDlg::ConnectionViewImpl final : public ConnectionView {
 public:
  explicit ConnectionViewImpl(KeyboardDlg& owner) : owner_(owner) {}

  void ShowConnected(const std::vector<bool>& connected) override {
    owner_.catalogue_.MarkConnected(connected);
    std::vector<int32_t> models;
    for (const ModelModeEntry& mode : owner_.catalogue_.Modes()) models.push_back(mode.device_type);
    owner_.home_->ShowConnected(models, connected);
  }
  void SetStatusText(int text_id) override { owner_.home_->SetStatusText(text_id); }
  void ShowAllTabs() override { owner_.ShowAllTabs(); }
  void SelectPage(int position) override { owner_.SelectPage(position); }
  void WidenChangeMask() override {
    owner_.catalogue_.Layout().change_mask = kConnectedChangeMask;
    owner_.state_.PublishLayout(owner_.catalogue_.Layout());
  }
  void EnableDeviceArea() override { owner_.home_->EnableDeviceArea(); }
  void ShowPages(bool show) override {
    owner_.ShowPages(show);
    if (show) owner_.ShowPageTitle(Page::kCustomKey);
  }
  int32_t CurrentModel() override { return owner_.state_.current_model; }
  void QueueCommand(WorkerCommand command) override { owner_.QueueCommand(command); }

 private:
  KeyboardDlg& owner_;
};

// ---------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------

KeyboardDlg::KeyboardDlg(MainWindowParts& parts, OutsideMessageRouter* router)
    : parts_(parts),
      router_(router),
      page_host_(std::make_unique<PageHostImpl>(*this)),
      layout_view_(*this, pages_),
      catalogue_(GetProgramFolder(), layout_view_, parts.Link(), parts.Database()),
      key_host_(std::make_unique<KeyHost>(*this)),
      key_handler_(parts.Device(), parts.Filter(), *key_host_),
      sink_(std::make_unique<WindowSink>(*this)),
      music_(std::make_unique<MusicLighting>(state_, parts.Audio(), parts.Screen(), parts.Protocol(),
                                             [this] { return worker_.ConnectionMode(); })),
      updates_(MakeUpdateHost(parts, state_, [this](WorkerCommand command) { QueueCommand(command); })),
      device_commands_(parts.Link(), parts.Protocol(), parts.Device(), parts.GetSleeper(), state_,
                       DeviceCommandHooks{[this] { PostMessageW(Msg::kRefreshPages, 0, 0); },
                                          [this] { return worker_.ConnectionMode(); },
                                          [this] { music_->StartVisualiser(); }, [this] { music_->StreamFrame(); },
                                          updates_.get()}),
      worker_(parts.Link(), commands_, macros_, *sink_, device_commands_, parts.GetSleeper()),
      lighting_restore_(&parts.GetSleepMonitor(), commands_, state_),
      clipboard_(std::make_unique<Clipboard>(*this)),
      connection_view_(std::make_unique<ConnectionViewImpl>(*this)),
      connection_(catalogue_, *connection_view_) {
  auto home = std::make_unique<HomePage>();
  home_ = home.get();
  pages_.Add(std::move(home));
  pages_.Add(std::make_unique<CustomKeyPage>(*page_host_));
  pages_.Add(std::make_unique<MacroPage>(*page_host_));
  auto light = std::make_unique<LightPage>(*page_host_);
  light->AddExtension(std::make_unique<MusicPanel>(*page_host_));
  pages_.Add(std::move(light));
  pages_.Add(std::make_unique<ConfigPage>(*page_host_));

  commands_.SetListener([this](int) { Wake(); });
  macros_.SetListener([this](int) { Wake(); });
  SetWorkCheck([this] { return worker_.HasWork(); });
  worker_.SetRescanObserver(
      [this](WorkerCommand command, bool connected) { lighting_restore_.AfterRescan(command, connected); });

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
  if (router_ != nullptr) {
    router_->SetSink(nullptr);
    router_->SetRequestSink(nullptr);  // a request still waiting for its reply is told the program is closing
  }
  if (file_work_.joinable()) file_work_.join();
  sdk_.reset();
  parts_.Notifications().Stop();
  updates_->Shutdown();  // a download under way stops at once
  lighting_restore_.Stop();
  if (!Stop()) Join();  // a command still running past the bounded wait uses what goes below
  music_->Shutdown();   // its threads feed the light page's keyboard view
  payload_runner_.reset();
  key_handler_.Shutdown();
  tray_.Delete();
  DestroyDetached();
  parts_.Database().Close();
}

PageHost& KeyboardDlg::Host() const { return *page_host_; }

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
  // Before any thread that hands it device changes or rescans starts.
  connection_.Attach(hwnd_, Velum::WM_DEVICECHANGE, Msg::kConnectionUpdate);

  if (!SetUpDriverLink()) return 0;
  // The music lighting captures only while the light page shows a music effect.
  if (MainPage* light = pages_.At(Page::kLight)) music_->SetPreview(light->KeyboardView());
  music_->Start();

  Velum::SetProp(hwnd_, Velum::Manager::GetDeviceName().c_str(), reinterpret_cast<Velum::HANDLE>(1));
  tray_.Add(hwnd_);
  SetWindowIcon();
  Velum::DisableInputMethod(hwnd_);

  catalogue_.ReadCatalogue();
  state_.current_model = catalogue_.CurrentDeviceType();
  state_.PublishLayout(catalogue_.Layout());
  NoteModelName();
  SetCurrentLightingMode(state_.lighting_mode);
  std::vector<UsbId> keyboards;
  for (const ModelModeEntry& mode : catalogue_.Modes()) {
    keyboards.push_back({static_cast<uint16_t>(mode.vendor_id), static_cast<uint16_t>(mode.product_id)});
  }
  parts_.Driver().SetFilteredKeyboards(keyboards);
  parts_.Installer().RefreshRules(keyboards);  // a catalogue with a new keyboard
  if (home_->StoreLink() != nullptr) home_->StoreLink()->SetTitle(catalogue_.Texts().store);
  AttachUpdates();
  StartDeviceNotifications();
  blocked_words_ = DefaultBlockedWords();

  SetMTimer(10);
  ConnectOutsideMessages();
  UpdateVisibility();
  Start();
  lighting_restore_.Start();
  QueueCommand(WorkerCommand::kSoftwareCheck);
  QueueCommand(WorkerCommand::kFirstScan);
  if (parts_.SdkServerRequested() || SdkServerEnabledSetting()) StartSdkServer();
  AttachSdkSwitch();
  return 1;
}

// The update service reaches the window once the catalogue has named the
// update address; the settings page's buttons show its badges and start its
// downloads.
void KeyboardDlg::AttachUpdates() {
  updates_->Attach(hwnd_, catalogue_.Texts());
  auto* config = dynamic_cast<ConfigPage*>(pages_.At(Page::kConfig));
  if (config == nullptr) return;
  updates_->AttachButtons(config->SoftwareButton(), config->FirmwareButton());
  config->SetUpdateHandlers([this](int status) { update_buttons_.OnSoftwareButton(hwnd_, status); },
                            [this](int status) { update_buttons_.OnFirmwareButton(hwnd_, status); });
}

// The settings page's box turns the server on and off for good: the setting
// follows what took effect.
void KeyboardDlg::AttachSdkSwitch() {
  auto* config = dynamic_cast<ConfigPage*>(pages_.At(Page::kConfig));
  if (config == nullptr) return;
  config->SetSdkServerSwitch([this] { return sdk_ != nullptr; },
                             [this](bool on) {
                               using Result = ConfigPage::SdkSwitchResult;
                               if (on && sdk_ == nullptr && !StartSdkServer()) return Result::kCannotListen;
                               if (!on) sdk_.reset();
                               return WriteSetting(u"sdk_server", on ? u"1" : u"0") ? Result::kDone
                                                                                     : Result::kNotStored;
                             });
}

bool KeyboardDlg::StartSdkServer() {
  SdkKeyboardHooks hooks;
  hooks.model_name = [this] {
    std::lock_guard lock(model_name_mutex_);
    return model_name_;
  };
  hooks.publish = [this](const KeyColours& keys) {
    music_->PublishExternal(keys);
    Wake();
  };
  hooks.lighting_changed = [this](int32_t mode, bool new_effect) {
    PostMessageW(Msg::kSdkLighting, new_effect ? 1 : 0, mode);
  };
  hooks.switch_profile = [this](int32_t profile) { PostMessageW(Msg::kSwitchProfile, 0, profile); };
  hooks.profiles_changed = [this] { QueueCommand(WorkerCommand::kRefreshPages); };
  auto server = std::make_unique<SdkServer>(state_, std::move(hooks));
  const SdkServerAddress address = SdkServerAddressSetting();
  if (!server->Start(address)) {
    fprintf(stderr, "Orvane: the SDK server cannot listen on %s:%u: %s\n", address.address.c_str(),
            static_cast<unsigned>(address.port), server->Error().c_str());
    return false;
  }
  sdk_ = std::move(server);
  return true;
}

void KeyboardDlg::OnOutsideLighting(int32_t mode, bool new_effect) {
  SetCurrentLightingMode(mode);
  if (MainPage* light = pages_.At(Page::kLight)) light->Refresh();
  if (!SendsEffect(state_.lighting_flags)) return;  // the music or the screen drive the keyboard
  if (new_effect) state_.effect_chosen = true;
  if (!Host().CommandWaiting(WorkerCommand::kApplyLighting)) QueueCommand(WorkerCommand::kApplyLighting);
}

void KeyboardDlg::NoteModelName() {
  std::u16string name;
  for (const ModelModeEntry& mode : catalogue_.Modes()) {
    if (mode.device_type == state_.current_model) {
      name = mode.product_name;
      break;
    }
  }
  std::lock_guard lock(model_name_mutex_);
  model_name_ = Velum::Utf16ToUtf8(name);
}

bool KeyboardDlg::SetUpDriverLink() {
  DriverPrompt prompt(*this);
  DriverSetup setup(parts_.Device(), parts_.Filter(), key_handler_, parts_.Installer(), prompt);
  return setup.Run();
}

// Resource 107 is the program's icon: here the skin's, registered as that resource.
void KeyboardDlg::SetWindowIcon() {
  const std::vector<uint8_t>& image = TrayIcon::IconImage();
  if (image.empty()) return;
  Velum::RegisterProgramResource(kWindowIconResource, u"PNG", image.data(), image.size());
  SetIcon(kWindowIconResource);
}

void KeyboardDlg::StartDeviceNotifications() {
  parts_.Notifications().Start([this](const DeviceInterfaceChange& change) { connection_.HandChange(change); });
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
  requests_.Attach(hwnd_, Msg::kProgramRequest);
  file_results_.Attach(hwnd_, Msg::kFileRequestDone);
}

// Requests name profiles and effects: they are taken once the pages have
// loaded them (the first refresh of the pages), and wait until then.
void KeyboardDlg::ConnectRequests() {
  if (router_ == nullptr || requests_connected_) return;
  requests_connected_ = true;
  router_->SetRequestSink(
      [this](const ProgramRequest& request, OutsideMessageRouter::Done done) { requests_.Push({request, std::move(done)}); });
}

bool KeyboardDlg::LoadLayout(int32_t device_type) {
  const int32_t before = state_.current_model;
  bool loaded = catalogue_.LoadLayout(device_type);
  state_.current_model = catalogue_.CurrentDeviceType();
  state_.PublishLayout(catalogue_.Layout());
  NoteModelName();
  SetCurrentLightingMode(state_.lighting_mode);
  if (sdk_ != nullptr && state_.current_model != before) sdk_->DeviceListUpdated();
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
  music_->Update();
  Wake();  // the idle step may have a frame to stream now
}

// The caller shows the profile: loading the pages again from the store would
// put the stored selection back in place of a profile that is current without
// being stored (a new one, the one after a deletion).
void KeyboardDlg::SwitchProfile(int32_t profile) {
  state_.current_profile = profile;
  state_.fn_layer = 0;
  key_handler_.RebuildInterceptTable();
}

// The benchmark's hook: the file named by ORVANE_FIRST_FRAME_FILE is created
// once the first frame of the window has been presented.
void KeyboardDlg::NoteFirstFrame() {
  first_frame_noted_ = true;
  const char* path = getenv("ORVANE_FIRST_FRAME_FILE");
  if (path != nullptr && *path != '\0') TouchFile(path);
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
  if (was_visible && !visible) ReturnFreedMemory();
  UpdateSeenPage();
}

// ---------------------------------------------------------------------------
// Work handed to the window thread
// ---------------------------------------------------------------------------

// Each page whose bit the change mask holds shows the store again; the custom
// key page's bit also stands for the intercept table.
void KeyboardDlg::RefreshPages() {
  uint32_t mask = ChangeMask();
  pages_.Refresh(mask);
  if (mask & kChangeCustomKey) key_handler_.RebuildInterceptTable();
  ConnectRequests();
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
    ShowWindow(tray_.OnScreen() ? Velum::SW_HIDE : Velum::SW_MINIMIZE);
  } else {
    Exit();
  }
}

void KeyboardDlg::Exit() {
  updates_->Shutdown();
  key_handler_.Shutdown();
  tray_.Delete();
  // A profile file being written is finished, not cut off.
  if (file_work_.joinable()) file_work_.join();
  parts_.EndProcess(0);
}

Velum::LRESULT KeyboardDlg::OnTimer(Velum::UINT) { return 0; }

}  // namespace Orvane

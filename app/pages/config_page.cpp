/*
 * Builds and runs the settings page: a keyboard view across the top, and under it a panel with
 * columns for language and switches, maintenance buttons and update buttons. Build creates the
 * controls and fills in missing services. Layout places the controls and returns early until Build
 * has made them. OnMessage routes notifications by control id to actions that confirm through host
 * message boxes, change settings or the database, and then re-read check states from the services.
 * A language change goes through the owner window, so every window takes the new texts.
 */
#include "app/pages/config_page.h"

#include <algorithm>
#include <utility>

#include "app/c_ui_message_box.h"
#include "app/folders.h"
#include "app/main_window_messages.h"
#include "app/main_window_state.h"
#include "app/pages/page_host.h"
#include "app/settings.h"
#include "files/device_catalogue.h"
#include "files/language_texts.h"
#include "files/layout_model.h"
#include "platform/start_on_login.h"
#include "platform/system_folders.h"
#include "platform/user_locale.h"
#include "store/config_database.h"
#include "store/key_assignment_store.h"
#include "ui/controls/c_area.h"
#include "ui/controls/c_check_button.h"
#include "ui/controls/keyboard_ctrl.h"
#include "ui/controls/m_button.h"
#include "ui/controls/m_combo_box.h"
#include "ui/controls/m_tab_layout.h"
#include "ui/controls/m_text.h"
#include "ui/controls/upgrade_button.h"
#include "ui/host/window_system.h"
#include "ui/manager.h"
#include "ui/notify_codes.h"

namespace Orvane {

using Velum::CRect;

namespace {

const PageDescription kDescription{
    .position = Page::kConfig,
    .tab_id = 5,
    .tab_picture = u"icon\\tab_config.png",
    .tab_text = 56,
    .title_text = 56,
    .icon = u"icon\\icon_config.png",
    .change_bit = 0,
    .messages = {},
};

// Texts of section KB.DIALOG.
constexpr int kLanguageCaption = 150;
constexpr int kStartOnLoginText = 151;
constexpr int kRestoreKeysText = 152;
constexpr int kFactoryResetText = 153;
constexpr int kMaintenanceCaption = 154;
constexpr int kUpdateCaption = 155;
constexpr int kSoftwareUpdateText = 156;
constexpr int kFirmwareUpdateText = 157;
constexpr int kRestoreQuestion = 165;
constexpr int kRestoreTitle = 166;
constexpr int kResetQuestion = 167;
constexpr int kResetTitle = 168;
// Each file is read with its own lcid, so every list entry shows in its own language.
constexpr int kLanguageName = 1500;  // each language file's name for its own language
constexpr int kStartOnLoginFailed = 1515;
constexpr int kSdkServerText = 1519;
constexpr int kSdkServerCannotListen = 1520;
constexpr int kSdkServerNotStored = 1521;
constexpr int kResetIncomplete = 1516;
constexpr int kRestoreFailed = 1518;

// The language FactoryReset falls back to when the system's language has no shipped file.
constexpr int kEnglish = 1033;
// Joined to ExecutableFolder to give the program path for the autostart entry.
constexpr char16_t kExecutableName[] = u"Orvane";

// Places, relative to the page area.
constexpr int kViewTop = 40;
constexpr int kViewMargin = 20;
constexpr int kViewMaxHeight = 330;
constexpr int kPanelSide = 60;
constexpr int kPanelTop = 380;
// The panel spans area.top+380 to area.top+610, below the keyboard view, which reaches at most
// area.top+370.
constexpr int kPanelHeight = 230;
constexpr int kColumnWidth = 300;
constexpr int kColumnInset = 40;
constexpr int kButtonWidth = 240;

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kCaptionColour = 0xFF8CC8FF;

std::u16string Text(int id) { return GetText(kDialogSection, id); }

template <class T>
T* Create(Velum::MTabLayout& container, const char16_t* class_name, unsigned id) {
  // Build dereferences the result at once, so each class name must create a control of type T.
  return dynamic_cast<T*>(container.CreateControl(class_name, id, CRect(), u""));
}

Velum::MText* MakeCaption(Velum::MTabLayout& container, unsigned id) {
  auto* caption = Create<Velum::MText>(container, u"MText", id);
  caption->SetFontWidth(18);
  caption->SetTextColor(kCaptionColour);
  caption->SetAlignment(0, 4);
  caption->SetRresponse(0);
  return caption;
}

template <class T>
T* MakeButton(Velum::MTabLayout& container, const char16_t* class_name, unsigned id) {
  auto* button = Create<T>(container, class_name, id);
  button->SetImage(u"btn_apply.png", 4);
  button->SetFrameSize(8);
  button->SetFontWidth(14);
  button->SetTextColor(kWhite);
  return button;
}

}  // namespace

ConfigPage::ConfigPage(PageHost& host, Services services) : host_(host), services_(std::move(services)) {}

ConfigPage::~ConfigPage() = default;

const PageDescription& ConfigPage::Description() const { return kDescription; }

// ---------------------------------------------------------------------------
// Building and places
// ---------------------------------------------------------------------------

void ConfigPage::Build(Velum::MDialog&, Velum::MTabLayout* container) {
  // Without a container nothing is created. Layout and ApplyTexts then return early, and OnShown
  // skips the null controls.
  if (container == nullptr) return;
  // The application name is settled by now: it names the autostart entry.
  if (!services_.start_on_login) {
    // The entry copies the program's own desktop file when it came with one.
    services_.start_on_login = CreateStartOnLogin({Velum::Manager::GetDeviceName(),
                                                   ExecutableFolder() + u"/" + kExecutableName,
                                                   DesktopEntryFile(GetProgramFolder())});
  }
  // The default asks the platform for the user's UI language.
  if (!services_.system_language) services_.system_language = UserDefaultUILanguage;

  background_ = dynamic_cast<Velum::CArea*>(container->CreateArea(u"CArea", kBackgroundId, CRect(), u""));
  // Gets its rectangle in Layout, as the panel behind the three columns.
  background_->SetTransparent(60, 60, 0x2A2018);

  view_ = Create<Velum::KeyboardCtrl>(*container, u"KeyboardCtrl", kKeyboardViewId);
  view_->SetKeyboardCtrlMode(Velum::KeyboardCtrl::kModeLighting);

  language_caption_ = MakeCaption(*container, kLanguageCaptionId);
  languages_ = Create<Velum::MComboBox>(*container, u"MComboBox", kLanguageListId);
  languages_->SetImage(u"img_combobox.png", 4);
  languages_->SetBackImage(u"img_dropdown_bk.png");
  languages_->SetFontWidth(14);
  languages_->SetTextColor(kWhite);
  // Needs languages_ created first.
  FillLanguages();

  start_on_login_ = Create<Velum::CCheckButton>(*container, u"CCheckButton", kStartOnLoginId);
  start_on_login_->SetImage(u"btn_checkbox.png", 8);
  start_on_login_->SetFontWidth(14);
  start_on_login_->SetTextColor(kWhite);
  // The box starts from the entry's real state, not from a stored setting.
  start_on_login_->SetCheck(services_.start_on_login->IsEnabled() ? 1 : 0);

  sdk_server_ = Create<Velum::CCheckButton>(*container, u"CCheckButton", kSdkServerId);
  sdk_server_->SetImage(u"btn_checkbox.png", 8);
  sdk_server_->SetFontWidth(14);
  sdk_server_->SetTextColor(kWhite);
  // Until SetSdkServerSwitch supplies sdk_running_, the box shows unchecked.
  ShowSdkServer();

  maintenance_caption_ = MakeCaption(*container, kMaintenanceCaptionId);
  restore_keys_ = MakeButton<Velum::MButton>(*container, u"MButton", kRestoreKeysId);
  factory_reset_ = MakeButton<Velum::MButton>(*container, u"MButton", kFactoryResetId);

  update_caption_ = MakeCaption(*container, kUpdateCaptionId);
  software_ = MakeButton<Velum::UpgradeButton>(*container, u"UpgradeButton", kSoftwareUpdateId);
  firmware_ = MakeButton<Velum::UpgradeButton>(*container, u"UpgradeButton", kFirmwareUpdateId);
  // SetFirmwareButtonVisible may run before Build; the stored flag is applied here.
  firmware_->SetVisible(firmware_visible_ ? 1 : 0);

  // Runs last, because ApplyTexts sets a title on every control made above.
  ApplyTexts();
}

// The keyboard view across the top; under it one panel with three columns:
// language, maintenance, updates, each a caption over two rows.
void ConfigPage::Layout(const CRect&, const CRect& area) {
  // Kept even before Build, so PlaceKeyboardView can use it later.
  area_ = area;
  if (background_ == nullptr) return;
  const CRect panel(area.left + kPanelSide, area.top + kPanelTop, area.right - kPanelSide,
                    area.top + kPanelTop + kPanelHeight);
  background_->SetRect(panel);
  // For an area 1200 wide the panel is 1080, and the gap is (1080 - 80 - 900) / 2 = 50. The
  // columns then start at panel.left + 40, 390 and 740.
  const int gap = (panel.Width() - 2 * kColumnInset - 3 * kColumnWidth) / 2;
  auto column = [&](int index) { return panel.left + kColumnInset + index * (kColumnWidth + gap); };
  // Row offsets are inside the panel. The check boxes sit 6 and 44 below the second row, and the
  // first-row buttons 1 lower, to line up with the 38-high combo box.
  const int caption = panel.top + 26;
  const int first_row = panel.top + 82;
  const int second_row = panel.top + 146;

  auto place = [&](Velum::MControl* control, int index, int top, int width, int height) {
    control->SetRect(CRect(column(index), top, column(index) + width, top + height));
  };
  place(language_caption_, 0, caption, kColumnWidth, 30);
  place(languages_, 0, first_row, kColumnWidth, 38);
  place(start_on_login_, 0, second_row + 6, kColumnWidth, 24);
  place(sdk_server_, 0, second_row + 44, kColumnWidth, 24);
  place(maintenance_caption_, 1, caption, kColumnWidth, 30);
  place(restore_keys_, 1, first_row + 1, kButtonWidth, 36);
  place(factory_reset_, 1, second_row, kButtonWidth, 36);
  place(update_caption_, 2, caption, kColumnWidth, 30);
  place(software_, 2, first_row + 1, kButtonWidth, 36);
  place(firmware_, 2, second_row, kButtonWidth, 36);
  PlaceKeyboardView();
}

void ConfigPage::PlaceKeyboardView() {
  if (view_ == nullptr || area_.IsRectEmpty()) return;
  int height = view_->GetRect().Height();
  // The view's own height is kept unless it is not positive or above the maximum, so a height of 0
  // or 400 becomes 330.
  if (height <= 0 || height > kViewMaxHeight) height = kViewMaxHeight;
  view_->SetRect(CRect(area_.left + kViewMargin, area_.top + kViewTop, area_.right - kViewMargin,
                       area_.top + kViewTop + height));
}

void ConfigPage::OnShown() {
  PlaceKeyboardView();
  // The entry may have been changed outside the program since the page was built.
  if (start_on_login_ != nullptr) start_on_login_->SetCheck(services_.start_on_login->IsEnabled() ? 1 : 0);
  ShowSdkServer();
}

void ConfigPage::ShowSdkServer() {
  // An unset callback, or a false from it, shows unchecked.
  if (sdk_server_ != nullptr) sdk_server_->SetCheck(sdk_running_ && sdk_running_() ? 1 : 0);
}

void ConfigPage::SetSdkServerSwitch(std::function<bool()> running, std::function<SdkSwitchResult(bool)> set) {
  sdk_running_ = std::move(running);
  sdk_set_ = std::move(set);
  // Refreshed at once, since the switch may arrive after Build.
  ShowSdkServer();
}

void ConfigPage::SetFirmwareButtonVisible(bool visible) {
  firmware_visible_ = visible;
  // Stored so that a later Build applies it.
  if (firmware_ != nullptr) firmware_->SetVisible(visible ? 1 : 0);
}

void ConfigPage::SetUpdateHandlers(std::function<void(int)> software, std::function<void(int)> firmware) {
  software_handler_ = std::move(software);
  firmware_handler_ = std::move(firmware);
}

// ---------------------------------------------------------------------------
// Texts
// ---------------------------------------------------------------------------

void ConfigPage::FillLanguages() {
  languages_->DelAllItems();
  for (int lcid : ShippedLanguages()) {
    std::u16string name = GetText(kDialogSection, kLanguageName, lcid);
    // A language whose file has no name for itself is left out of the list.
    if (!name.empty()) languages_->AddItem(name, lcid);
  }
  // Selects by item data, that is by lcid.
  languages_->SelectData(GetCurrentLanguage());
}

void ConfigPage::ApplyTexts() {
  if (background_ == nullptr) return;
  const std::pair<Velum::MControlFont*, int> titles[] = {
      {language_caption_, kLanguageCaption},  {start_on_login_, kStartOnLoginText},
      {sdk_server_, kSdkServerText},
      {maintenance_caption_, kMaintenanceCaption}, {restore_keys_, kRestoreKeysText},
      {factory_reset_, kFactoryResetText},    {update_caption_, kUpdateCaption},
      {software_, kSoftwareUpdateText},       {firmware_, kFirmwareUpdateText},
  };
  // Every control must exist, which the background_ check above stands for.
  for (const auto& [control, text] : titles) control->SetTitle(Text(text));
  // Each language is named in its own file, so the names stay; the list
  // only follows the current language.
  for (int index = 0; index < languages_->GetItemCount(); ++index) {
    int lcid = static_cast<int>(languages_->GetItemData(index));
    // Each name is read again from its own file, so it stays the same whatever the current
    // language.
    languages_->SetItemText(index, GetText(kDialogSection, kLanguageName, lcid));
  }
  languages_->SelectData(GetCurrentLanguage());
}

void ConfigPage::ChooseLanguage(int lcid) {
  SetCurrentLanguage(lcid);
  // The language is set in memory and written to the settings before any window repaints.
  WriteLanguageSetting(lcid);
  if (languages_ != nullptr) languages_->SelectData(lcid);
  // Every window at once, this page among them.
  Velum::HWND owner = host_.OwnerWindow();
  if (owner != nullptr && Velum::IsWindow(owner)) {
    Velum::SendMessage(owner, MainWindowMessage::kApplyLanguage, 0, 0);
  } else {
    // Without a live owner window only this page takes the new texts.
    ApplyTexts();
  }
}

// ---------------------------------------------------------------------------
// Notifications and what they do
// ---------------------------------------------------------------------------

int ConfigPage::OnMessage(unsigned id, unsigned code, unsigned wParam, intptr_t) {
  // Most controls act on a click alone; the two check boxes also act on kNotifyCheck.
  const bool click = code == Velum::kNotifyClick;
  switch (id) {
    case kLanguageListId:
      // wParam is the chosen item's index, mapped to its lcid.
      if (click) ChooseLanguage(static_cast<int>(languages_->GetItemData(static_cast<int>(wParam))));
      return 1;
    case kStartOnLoginId:
      // The check is read after it toggled, so it holds the wanted state.
      if (click || code == Velum::kNotifyCheck) SetStartOnLogin(start_on_login_->GetCheck() != 0);
      return 1;
    case kSdkServerId:
      if (click || code == Velum::kNotifyCheck) SetSdkServer(sdk_server_->GetCheck() != 0);
      return 1;
    case kRestoreKeysId:
      if (click) RestoreKeyAssignments();
      return 1;
    case kFactoryResetId:
      if (click) FactoryReset();
      return 1;
    case kSoftwareUpdateId:
      // The handler gets the button's current upgrade status.
      if (click && software_handler_) software_handler_(software_->GetUpgradeStatus());
      return 1;
    case kFirmwareUpdateId:
      if (click && firmware_handler_) firmware_handler_(firmware_->GetUpgradeStatus());
      return 1;
    default:
      // Other ids are not this page's, and 0 tells the caller so.
      return 0;
  }
}

// A failed write is not kept quiet: the box shows what is, and the user hears why.
void ConfigPage::SetStartOnLogin(bool on) {
  StartOnLogin& service = *services_.start_on_login;
  // Enable and Disable report whether the write succeeded.
  bool done = on ? service.Enable() : service.Disable();
  if (start_on_login_ != nullptr) start_on_login_->SetCheck(service.IsEnabled() ? 1 : 0);
  if (!done) host_.ShowMessageBox(Text(kStartOnLoginText), Text(kStartOnLoginFailed), CUIMessageBox::kStyleOk);
}

void ConfigPage::SetSdkServer(bool on) {
  // Without a setter the click counts as done, and the box just shows the running state again.
  const SdkSwitchResult result = sdk_set_ ? sdk_set_(on) : SdkSwitchResult::kDone;
  ShowSdkServer();
  if (result == SdkSwitchResult::kDone) return;
  // The two failures map to two texts: cannot listen, or not stored.
  host_.ShowMessageBox(Text(kSdkServerText),
                       Text(result == SdkSwitchResult::kCannotListen ? kSdkServerCannotListen : kSdkServerNotStored),
                       CUIMessageBox::kStyleOk);
}

// Only a plain yes goes ahead: a box closed by anything else (a rescan closes
// popups) is no answer.
bool ConfigPage::Confirm(int title, int text) {
  return host_.ShowMessageBox(Text(title), Text(text), CUIMessageBox::kStyleOkCancel) == Velum::IDOK;
}

bool ConfigPage::RestoreKeyAssignments() {
  // A refusal changes nothing and returns false.
  if (!Confirm(kRestoreTitle, kRestoreQuestion)) return false;
  const int32_t profile = host_.State().current_profile;
  // The result is kept, and the profile is switched whether or not the delete succeeded.
  bool deleted = DeleteProfileKeyAssignments(profile);
  host_.State().light_sub_option = 0;  // the light page's slot list back to its first item
  // Shows the profile (now without assignments) and applies it to the driver.
  host_.SwitchProfile(profile);
  if (!deleted) host_.ShowMessageBox(Text(kRestoreTitle), Text(kRestoreFailed), CUIMessageBox::kStyleOk);
  // True means the user confirmed, even when the delete failed.
  return true;
}

bool ConfigPage::FactoryReset() {
  if (!Confirm(kResetTitle, kResetQuestion)) return false;
  WriteSetting(u"exit_mode", u"0");

  // The system's language when a file for it is shipped, else English.
  int wanted = services_.system_language();
  // For example, a system language with no shipped file, or no list at all, gives 1033.
  if (languages_ == nullptr || languages_->FindData(wanted) < 0) wanted = kEnglish;
  if (languages_ != nullptr) languages_->SelectData(wanted);
  int chosen = languages_ != nullptr ? static_cast<int>(languages_->GetCurData()) : 0;
  // The list's current item decides, and a reading of 0 falls back to wanted.
  ChooseLanguage(chosen != 0 ? chosen : wanted);

  host_.State().light_sub_option = 0;
  // Start on login is turned off whatever its state, and the box is re-read from the entry.
  services_.start_on_login->Disable();
  if (start_on_login_ != nullptr) start_on_login_->SetCheck(services_.start_on_login->IsEnabled() ? 1 : 0);
  // Other programs are let in only when asked for again.
  if (sdk_set_) sdk_set_(false);
  ShowSdkServer();

  // Without a catalogued model only the preferences are reset.
  if (!host_.Catalogue().Modes().empty()) ResetDatabase();
  return true;
}

// The current model's database file goes and is made anew with its defaults;
// the first mode record's model is loaded again; the keyboard resets itself
// on command 10, after which the pages show the fresh database.
void ConfigPage::ResetDatabase() {
  DeviceCatalogue& catalogue = host_.Catalogue();
  const int32_t device_type = catalogue.Modes().front().device_type;
  std::u16string model;
  for (const ModelEntry& entry : catalogue.Models()) {
    // The model name chosen by the current device type picks the database file to renew.
    if (entry.device_type == catalogue.CurrentDeviceType()) {
      model = entry.name;
      break;
    }
  }
  ConfigDatabase& database = ConfigDatabase::Instance();
  const std::u16string data_folder = GetDataFolder();
  // The && chain stops at the first failure, so a failed Close skips both the delete and the
  // reopen.
  bool renewed = database.Close() && database.DeleteDatabaseFile(data_folder, model) &&
                 database.OpenForModel(data_folder, model);
  // The layout is loaded even when renewal failed.
  host_.LoadLayout(device_type);
  // Renewal also counts as failed if the database is not open after the layout is loaded.
  renewed = renewed && database.IsOpened();
  PlaceKeyboardView();
  host_.RebuildInterceptTable();
  // The keyboard's reset is queued to the worker only after the intercept table is rebuilt from
  // the fresh database.
  host_.QueueCommand(WorkerCommand::kFactoryReset);
  host_.ShowWaitDialog();
  // The notice that the reset was incomplete comes after the wait dialog has been shown.
  if (!renewed) host_.ShowMessageBox(Text(kResetTitle), Text(kResetIncomplete), CUIMessageBox::kStyleOk);
}

}  // namespace Orvane

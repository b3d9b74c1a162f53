// ConfigPage: language, start on login, letting other programs drive the
// lighting, restoring the key assignments or the factory settings, updates.
//
// Controls (texts of section KB.DIALOG): the background area 244; the
// language caption 245 (150) over the language list 246, which offers every
// shipped language under its own name (text 1500 of its own file) with the
// language id as data; the start-on-login box 247 (151); the SDK server's
// box 253 (1519); under the
// maintenance caption (154) the buttons 248 restore key assignments (152) and
// 249 factory reset (153); under the update caption (155) the update buttons
// 250 (156) and 251 (157); the keyboard view 252 in the lighting mode (102)
// above them.
//
//   control                what happens
//   246 picked             the item's language becomes the interface language:
//                          stored as "LCID", and every window takes its texts
//                          again at once (message 0x7E6 to the main window)
//   247 clicked            the start-on-login entry is written or removed; when
//                          that fails, the box shows what is and a message says so
//   248 confirmed          the current profile's assignments are deleted, the
//                          light page's slot goes back to the first, the
//                          profile is shown and applied again
//   249 confirmed          "exit_mode" 0; the system's language when shipped,
//                          else English; slot back to the first; no start on
//                          login; the SDK server off; with a catalogued model: the database file
//                          deleted and made anew, the layout read again, the
//                          assignments applied, worker command 10 with the
//                          wait dialog
//   250, 251 clicked       the update service's handlers, with the button's status
//   253 clicked            the SDK server starts or stops, and the setting
//                          "sdk_server" follows; when it cannot listen, the
//                          box shows what is and a message says so
//
// Window thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/pages/main_page.h"
#include "platform/start_on_login.h"
#include "ui/c_rect.h"

namespace Velum {
class CArea;
class CCheckButton;
class KeyboardCtrl;
class MButton;
class MComboBox;
class MControlFont;
class MText;
class UpgradeButton;
}  // namespace Velum

namespace Orvane {

class PageHost;

class ConfigPage final : public MainPage {
 public:
  static constexpr unsigned kBackgroundId = 244;
  static constexpr unsigned kLanguageCaptionId = 245;
  static constexpr unsigned kLanguageListId = 246;
  static constexpr unsigned kStartOnLoginId = 247;
  static constexpr unsigned kRestoreKeysId = 248;
  static constexpr unsigned kFactoryResetId = 249;
  static constexpr unsigned kSoftwareUpdateId = 250;
  static constexpr unsigned kFirmwareUpdateId = 251;
  static constexpr unsigned kKeyboardViewId = 252;
  static constexpr unsigned kSdkServerId = 253;
  // The group captions, in the range of this page's texts.
  static constexpr unsigned kMaintenanceCaptionId = 1590;
  static constexpr unsigned kUpdateCaptionId = 1591;

  // What the page works with besides its host; a missing part is the
  // system's own.
  struct Services {
    std::unique_ptr<StartOnLogin> start_on_login;  // null: the user's autostart entry for this program
    std::function<int()> system_language;          // null: the user's interface language
  };

  explicit ConfigPage(PageHost& host, Services services = {});
  ~ConfigPage() override;

  const PageDescription& Description() const override;
  void Build(Velum::MDialog& window, Velum::MTabLayout* container) override;
  void Layout(const Velum::CRect& client, const Velum::CRect& area) override;
  void OnShown() override;
  void ApplyTexts() override;
  int OnMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) override;
  Velum::KeyboardCtrl* KeyboardView() override { return view_; }
  void SetFirmwareButtonVisible(bool visible) override;

  // The update service's handlers of buttons 250 and 251; each is given the
  // clicked button's upgrade status. Without them the buttons do nothing.
  void SetUpdateHandlers(std::function<void(int)> software, std::function<void(int)> firmware);
  Velum::UpgradeButton* SoftwareButton() const { return software_; }
  Velum::UpgradeButton* FirmwareButton() const { return firmware_; }

  // The SDK server's switch (box 253): whether it runs, and turning it on or
  // off. Without them the box stays empty and does nothing.
  enum class SdkSwitchResult { kDone, kCannotListen, kNotStored };
  void SetSdkServerSwitch(std::function<bool()> running, std::function<SdkSwitchResult(bool on)> set);

  // ---- what the controls do ----
  // Makes `lcid` the interface language of every window and stores it.
  void ChooseLanguage(int lcid);
  void SetStartOnLogin(bool on);
  void SetSdkServer(bool on);
  // Each asks first; true when it went ahead.
  bool RestoreKeyAssignments();
  bool FactoryReset();

 private:
  // Fills the language list with the shipped languages, the current one selected.
  void FillLanguages();
  // The keyboard view under the page's top edge; the layout loader places
  // it by the layout file's numbers, which know nothing of this page.
  void PlaceKeyboardView();
  void ShowSdkServer();  // the box as the server is
  void ResetDatabase();
  bool Confirm(int title, int text);

  PageHost& host_;
  Services services_;
  std::function<void(int)> software_handler_;
  std::function<void(int)> firmware_handler_;
  std::function<bool()> sdk_running_;
  std::function<SdkSwitchResult(bool)> sdk_set_;

  Velum::CArea* background_ = nullptr;
  Velum::MText* language_caption_ = nullptr;
  Velum::MComboBox* languages_ = nullptr;
  Velum::CCheckButton* start_on_login_ = nullptr;
  Velum::CCheckButton* sdk_server_ = nullptr;
  Velum::MText* maintenance_caption_ = nullptr;
  Velum::MButton* restore_keys_ = nullptr;
  Velum::MButton* factory_reset_ = nullptr;
  Velum::MText* update_caption_ = nullptr;
  Velum::UpgradeButton* software_ = nullptr;
  Velum::UpgradeButton* firmware_ = nullptr;
  Velum::KeyboardCtrl* view_ = nullptr;
  Velum::CRect area_;               // the page area of the last Layout
  bool firmware_visible_ = true;    // as the layout last said
};

}  // namespace Orvane

// SimKeyboardWindow: with --simulate, a window of its own that shows the
// simulated keyboard and lets the user press its keys and plug it in and out.
//
// The keys come from the loaded layout (as the light page's keyboard view
// holds them); their light from what the simulated firmware decoded, read on
// a window timer (kPollMs) without waiting on anything: the effect with its
// colour, brightness and a plain animation, the per-key colours, the colour
// stream's frames and the music level. A left press on a key goes to the
// simulated filter as a physical key press, and the log line says what the
// virtual device produced for it (or that the key passed through to the
// system). Two buttons plug and unplug the T880 on its cable and on its
// receiver; the picture follows the keyboard the program is connected to.
//
// Closing hides it; the tray menu shows it again. Window thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/sim_key_lights.h"
#include "ui/m_dialog.h"

namespace Velum {
class MButton;
class MText;
}  // namespace Velum

namespace Orvane {

class KeyboardDlg;
class MainWindowParts;
class SimKeyboard;
class SimKeyboardView;
struct LayoutModel;

class SimKeyboardWindow : public Velum::MDialog {
 public:
  static constexpr unsigned kTitleId = 1;
  static constexpr unsigned kModelId = 2;
  static constexpr unsigned kEffectId = 3;
  static constexpr unsigned kViewId = 4;
  static constexpr unsigned kLogId = 5;
  static constexpr unsigned kCableId = 6;
  static constexpr unsigned kReceiverId = 7;
  static constexpr unsigned kCloseId = 8;
  static constexpr int kWidth = 980;
  static constexpr int kHeight = 490;
  static constexpr unsigned kPollMs = 30;  // about the stream's own rate

  // parts must be simulated; both outlive the window.
  SimKeyboardWindow(MainWindowParts& parts, KeyboardDlg& main);
  ~SimKeyboardWindow() override;
  SimKeyboardWindow(const SimKeyboardWindow&) = delete;
  SimKeyboardWindow& operator=(const SimKeyboardWindow&) = delete;

  // Creates the window beside the main window and shows it; null when the
  // parts are not simulated or the window could not be created.
  static std::unique_ptr<SimKeyboardWindow> Open(MainWindowParts& parts, KeyboardDlg& main);
  // Shows it again in front (the tray menu's entry).
  void Reveal();

  // Reads the simulator once, as the timer does (tests call it to be sure a
  // change has been seen).
  void Poll();
  SimKeyboardView& View() { return *view_; }
  std::u16string LogLine() const;
  std::u16string EffectLine() const;
  // The keyboard the picture shows; null when none is plugged in.
  SimKeyboard* ShownKeyboard() const;
  bool CablePlugged() const;
  bool ReceiverPlugged() const;
  // What the plug buttons do.
  void ToggleCable();
  void ToggleReceiver();

  // ---- MDialog ----
  int OnInitDialog() override;
  void InitUI(Velum::CRect client) override;
  int OnMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) override;
  Velum::LRESULT OnWindowMessage(Velum::UINT msg, Velum::WPARAM wParam, Velum::LPARAM lParam) override;
  Velum::LRESULT OnTimer(Velum::UINT id) override;
  Velum::LRESULT OnClose() override;

 private:
  // What was last seen of the shown keyboard, to tell which source changed last.
  struct Seen {
    const SimKeyboard* keyboard = nullptr;
    int lighting = 0;
    int custom = 0;
    int stream = 0;
    int music = 0;
    int64_t live_at = 0;  // when the last stream frame or music level came
  };

  void ApplyTexts();
  void PlaceBesideMain();
  void ReadKeys(const LayoutModel& layout);
  SimLightSource SourceOf(const SimFirmwareState& state, const LayoutModel& layout, int64_t now);
  void ShowEffect(const SimFirmwareState* state, const LayoutModel& layout, SimLightSource source);
  void OnKeyDown(uint32_t code);
  void OnKeyUp(uint32_t code);
  void UpdateLog();
  void SetLabel(unsigned id, const std::u16string& text);
  std::u16string KeyName(int usage) const;

  MainWindowParts& parts_;
  KeyboardDlg& main_;
  std::shared_ptr<SimKeyboard> receiver_;  // plugged on the first press of its button

  SimKeyboardView* view_ = nullptr;  // owned by the paint manager
  Velum::MButton* cable_ = nullptr;
  Velum::MButton* receiver_button_ = nullptr;

  const LayoutModel* layout_seen_ = nullptr;  // the layout the keys were read from
  std::vector<SimKeyPlace> places_;           // per key of the view, same order
  SimLightInputs inputs_;
  Seen seen_;

  // The log line: the key held last and what it produced since its press.
  uint32_t logged_key_ = 0;
  bool intercepted_ = false;     // the filter took the key (else it passed through)
  size_t output_mark_ = 0;       // the virtual device's transitions before the press
  std::u16string macro_name_;    // the macro the key plays, empty when none
  size_t reports_described_ = kNotDescribed;  // the device's report count the line was made from
  static constexpr size_t kNotDescribed = static_cast<size_t>(-1);
  std::u16string log_;
};

}  // namespace Orvane

// MacroPage: recording keys into the shown macro, and the key box.
#include <algorithm>
#include <string>

#include "app/c_ui_message_box.h"
#include "app/main_window_messages.h"
#include "app/pages/macro_page.h"
#include "app/pages/page_host.h"
#include "app/pages/recorder_hook.h"
#include "files/language_texts.h"
#include "ui/controls/c_radio_button.h"
#include "ui/controls/c_record_list.h"
#include "ui/controls/m_button.h"
#include "ui/controls/m_edit.h"
#include "ui/controls/m_tab_layout.h"
#include "ui/controls/m_text.h"
#include "ui/host/keyboard_input.h"
#include "ui/host/window_system.h"

namespace Orvane {

namespace {

constexpr int kTextStart = 321;
constexpr int kTextRecordingHint = 1300;
constexpr int kTextKeyboardRefused = 1301;
constexpr int kTextKeyboardTaken = 1303;

// Texts of the dialog section, used for the message box and the recording label.
std::u16string Text(int id) { return GetText(kDialogSection, id); }

// The recorder writes into the event list of the page.
class EventListSink final : public MacroRecordSink {
 public:
  // Passes the recorder's output to the page's event list by reference; OnRecorderKey makes a new
  // sink for each hooked key.
  explicit EventListSink(Velum::CRecordList& list) : list_(list) {}
  bool SetLastDelay(int delay_ms) override { return list_.UpdateDelayTime(delay_ms); }
  void AppendEvent(const std::u16string& name, int action, int virtual_key) override {
    // Each recorded event becomes a new last row whose final value starts at 0.
    list_.AddString(name, action, virtual_key, 0);
  }

 private:
  Velum::CRecordList& list_;
};

}  // namespace

void MacroPage::StartRecording() {
  // Nothing happens while already recording, with no macro shown, or before Build has set the
  // container that ShowRecording uses.
  if (recorder_.IsRecording() || shown_macro_ == 0 || container_ == nullptr) return;
  // A checked fixed-delay radio wins over no-delay; with neither checked, delays are measured.
  MacroDelayMode mode = fixed_delay_->GetCheck() ? MacroDelayMode::kFixed
                        : no_delay_->GetCheck()  ? MacroDelayMode::kNone
                                                 : MacroDelayMode::kMeasured;
  int fixed = 10;
  if (mode == MacroDelayMode::kFixed) {
    // The box's number is clamped to 0..99999: "250000" gives 99999, "-5" gives 0, and text
    // without a number gives 0.
    fixed = static_cast<int>(std::clamp<long long>(ParseDecimal(fixed_delay_box_->GetControlTitle()), 0, 99999));
  }

  Velum::HWND window = host_.OwnerWindow();
  // Any earlier hook is removed before a new one is installed.
  hook_.reset();
  hook_ = std::make_unique<RecorderHook>();
  // If the hook cannot be installed, nothing starts and a message box tells the user.
  if (!hook_->Install(window)) {
    hook_.reset();
    host_.ShowMessageBox(Text(kTextStart), Text(kTextKeyboardRefused), CUIMessageBox::kStyleOk);
    return;
  }
  // After this, keys reach the owner window as kRecorderKey and come to OnRecorderKey.
  hook_->Register(window, MainWindowMessage::kRecorderKey);
  recorder_.Start(mode, fixed);
  ShowRecording(true);
}

void MacroPage::StopRecording() {
  if (!recorder_.IsRecording()) return;
  hook_.reset();  // the desktop gets its keyboard back first
  recorder_.Stop();
  ShowRecording(false);
  SaveEvents();
}

void MacroPage::ShowRecording(bool recording) {
  start_->SetVisible(recording ? 0 : 1);
  stop_->SetVisible(recording ? 1 : 0);
  recording_label_->SetTitle(Text(kTextRecordingHint));
  recording_label_->SetVisible(recording ? 1 : 0);
  // Applies the stored editing flag again once the buttons have changed.
  EnableEditing(editing_enabled_);
  container_->UpdateControl(1);
}

Velum::LRESULT MacroPage::OnRecorderKey(Velum::WPARAM message, Velum::LPARAM hook_record) {
  // Keys that arrive after recording has stopped, or without a record, return 0.
  if (!recorder_.IsRecording() || hook_record == 0) return 0;
  // lParam points to the low-level keyboard hook's record; its key, scan code, flags and time are
  // copied.
  const auto* record = reinterpret_cast<const Velum::KBDLLHOOKSTRUCT*>(hook_record);
  HookedKey key;
  key.message = static_cast<unsigned>(message);
  key.virtual_key = static_cast<int>(record->vkCode);
  key.scan_code = static_cast<int>(record->scanCode);
  key.flags = static_cast<int>(record->flags);
  EventListSink sink(*event_list_);
  // The recorder's answer for the key goes back to the hook as 1 or 0.
  return recorder_.OnHookedKey(key, HookTime(record->time), sink) ? 1 : 0;
}

// The event times come from a 32-bit millisecond clock that wraps after 49
// days; counted on past the wrap, the delay across it stays right.
int64_t MacroPage::HookTime(Velum::DWORD time) {
  constexpr int64_t kWrap = int64_t{1} << 32;
  // Example: last time 0xFFFFFF00, then 0x00000100; the drop is larger than 0x80000000, so 2^32 is
  // added and the result is 0x100000100. A smaller drop is not counted as a wrap.
  if (hook_time_seen_ && time < last_hook_time_ && last_hook_time_ - time > 0x80000000u) hook_time_wraps_ += kWrap;
  hook_time_seen_ = true;
  last_hook_time_ = time;
  return hook_time_wraps_ + time;
}

// The desktop took the keyboard back (another program grabbed it): what was
// recorded so far is kept, and the page says why recording stopped.
void MacroPage::OnHookEnded() {
  StopRecording();
  // StopRecording hid the label, so it is shown again with the reason; if recording had already
  // stopped, only the label changes.
  recording_label_->SetTitle(Text(kTextKeyboardTaken));
  recording_label_->SetVisible(1);
}

// ---------------------------------------------------------------------------
// The key box
// ---------------------------------------------------------------------------

void MacroPage::StartKeyBoxCapture() {
  // The box starts empty and names no key until a raw keyboard record names one.
  key_box_->SetTitle(u"");
  key_box_key_ = 0;
  // A failed registration leaves the flag false, so the next capture tries again.
  if (!raw_input_registered_) {
    Velum::RAWINPUTDEVICE keyboard;
    keyboard.usUsagePage = Velum::HID_USAGE_PAGE_GENERIC;
    keyboard.usUsage = Velum::HID_USAGE_GENERIC_KEYBOARD;
    // RIDEV_INPUTSINK sends keyboard records to the owner window even when it is not in the
    // foreground.
    keyboard.dwFlags = Velum::RIDEV_INPUTSINK;
    keyboard.hwndTarget = host_.OwnerWindow();
    // Mouse records would only be read and dropped, so the mouse is not asked for.
    raw_input_registered_ = Velum::RegisterRawInputDevices(&keyboard, 1, sizeof(keyboard)) != 0 ||
                            Velum::RegisterRawInputDevices(&keyboard, 1, sizeof(keyboard)) != 0;
  }
  recorder_.StartKeyBox();
}

void MacroPage::StopKeyBoxCapture() { recorder_.StopKeyBox(); }

void MacroPage::OnRawInput(Velum::LPARAM raw_input) {
  // Raw records are read only while the recorder is in its key-box state.
  if (recorder_.GetState() != MacroRecorder::State::kKeyBox) return;
  Velum::RAWINPUT input;
  Velum::UINT size = sizeof(input);
  // A read whose byte count differs from the record's size, or a record that is not from a
  // keyboard, is dropped.
  if (Velum::GetRawInputData(reinterpret_cast<Velum::HRAWINPUT>(raw_input), Velum::RID_INPUT, &input, &size,
                             sizeof(Velum::RAWINPUTHEADER)) != sizeof(input) ||
      input.header.dwType != Velum::RIM_TYPEKEYBOARD) {
    return;
  }
  // An empty result from the recorder leaves the box and its key as they were.
  auto named = recorder_.OnRawKey(input.data.keyboard.Message, input.data.keyboard.VKey);
  if (!named) return;
  key_box_->SetTitle(named->name);
  // Kept for InsertEvent, which inserts the key the box names.
  key_box_key_ = named->recorded_key;
  if (Velum::CEditWindow* editor = key_box_->GetEditWindow()) {
    int end = static_cast<int>(named->name.size());
    // Puts the caret after the name.
    editor->SetSel(end, end);
  }
  key_box_->UpdateControl(1);
}

}  // namespace Orvane

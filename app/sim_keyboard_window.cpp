/*
 * Runs the simulator's keyboard window. It builds the labels, the plug buttons and the key view,
 * then on a timer reads the decoded firmware state of the shown simulated keyboard, picks which
 * light source drives the picture, and pushes the per-key colours and a line describing the
 * effect. Keys and their normalised places are rebuilt only when a different layout object
 * appears. Presses from the view go to the simulated driver's filter, and the log line describes
 * the virtual device's transitions since that press, refreshed as more reports arrive. Seen keeps
 * the last poll's counters so SourceOf can tell which source changed most recently.
 */
#include "app/sim_keyboard_window.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "app/keyboard_dlg.h"
#include "app/main_window_messages.h"
#include "app/main_window_parts.h"
#include "app/pages/light_effect.h"
#include "app/pages/main_page.h"
#include "app/sim_keyboard_view.h"
#include "app/sim_output_text.h"
#include "files/language_texts.h"
#include "sim/sim_driver_link.h"
#include "sim/sim_hid_bus.h"
#include "sim/sim_keyboard.h"
#include "sim/sim_presets.h"
#include "store/key_assignment_store.h"
#include "store/macro_store.h"
#include "ui/controls/c_image_button.h"
#include "ui/controls/keyboard_ctrl.h"
#include "ui/controls/m_button.h"
#include "ui/controls/m_text.h"
#include "ui/host/window_system.h"
#include "ui/m_control_font.h"
#include "ui/notify_codes.h"

namespace Orvane {

using Velum::CRect;

namespace {

constexpr Velum::UINT_PTR kPollTimer = 1;
// With the 30 ms poll, a stream or music source survives about 33 quiet polls before SourceOf
// falls back to the effect.
constexpr int64_t kLiveHoldMs = 1000;  // a stream or music level this old no longer drives the picture

// Texts of the window.
constexpr int kTitleText = 1600;
constexpr int kPlugCableText = 1601;
constexpr int kUnplugCableText = 1602;
constexpr int kPlugReceiverText = 1603;
constexpr int kUnplugReceiverText = 1604;
constexpr int kNothingPluggedText = 1605;
constexpr int kEffectText = 1606;
constexpr int kRainbowText = 1607;
constexpr int kHintText = 1608;
constexpr int kPassedText = 1609;
constexpr int kMusicText = 1626;
constexpr int kStreamText = 1627;
constexpr int kLogText = 1628;
constexpr int kCloseText = 1629;
constexpr int kOnCableText = 1630;
constexpr int kOnReceiverText = 1631;
constexpr int kNoLightingText = 1632;
constexpr int kEffectNoSpeedText = 1633;

constexpr uint32_t kTitleColour = 0xFFFFFFFF;
constexpr uint32_t kLabelColour = 0xFFB8BCC6;
constexpr uint32_t kLogColour = 0xFF00D8FF;

// Uses the steady clock so the value never goes backwards. It is only ever compared with other
// NowMs values, never with wall time.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The digits and the minus sign are ASCII, so widening each char gives the same text in UTF-16.
std::u16string Number(int value) {
  const std::string text = std::to_string(value);
  return std::u16string(text.begin(), text.end());
}

std::u16string Text(int id) { return GetText(kDialogSection, id); }

Velum::MText* AddLabel(Velum::PaintManager& manager, Velum::MObject* parent, unsigned id, CRect rect, int size,
                       uint32_t colour) {
  auto* label = static_cast<Velum::MText*>(
      manager.AddControl(std::make_unique<Velum::MText>(parent, id, rect, u"")));
  label->SetFontWidth(size);
  label->SetTextColor(colour);
  label->SetAlignment(0, 4);
  label->SetRresponse(0);
  return label;
}

Velum::MButton* AddButton(Velum::PaintManager& manager, Velum::MObject* parent, unsigned id, CRect rect) {
  auto* button = static_cast<Velum::MButton*>(
      manager.AddControl(std::make_unique<Velum::MButton>(parent, id, rect, u"")));
  button->SetImage(u"btn_apply.png", 4);
  button->SetFontWidth(14);
  button->SetFrameSize(8);
  button->SetTextColor(0xFFFFFFFF);
  return button;
}

}  // namespace

SimKeyboardWindow::SimKeyboardWindow(MainWindowParts& parts, KeyboardDlg& main) : parts_(parts), main_(main) {}

SimKeyboardWindow::~SimKeyboardWindow() {
  // Stops the poll timer before teardown so no Poll runs on a half-destroyed window, then releases
  // the held key so the filter still gets its release.
  if (hwnd_ != nullptr) Velum::KillTimer(hwnd_, kPollTimer);
  if (view_ != nullptr) view_->ReleaseHeldKey();
  DestroyDetached();
}

std::unique_ptr<SimKeyboardWindow> SimKeyboardWindow::Open(MainWindowParts& parts, KeyboardDlg& main) {
  // Without a simulated driver, the key presses in OnKeyDown would have no filter to go to.
  if (!parts.Simulated() || parts.SimDriver() == nullptr) return nullptr;
  auto window = std::make_unique<SimKeyboardWindow>(parts, main);
  window->LoadBKImage(u"bk_prompt.png");
  window->SetBackMode(Velum::kBackModeFrame, 30);
  if (window->Create(nullptr, Text(kTitleText).c_str(),
                     Velum::WS_POPUP | Velum::WS_VISIBLE | Velum::WS_CLIPSIBLINGS | Velum::WS_CLIPCHILDREN, 0,
                     CRect(0, 0, kWidth, kHeight)) == nullptr) {
    return nullptr;
  }
  window->PlaceBesideMain();
  // SW_SHOWNOACTIVATE shows the window without taking focus from the main window when it first
  // opens.
  window->ShowWindow(Velum::SW_SHOWNOACTIVATE);
  return window;
}

void SimKeyboardWindow::Reveal() {
  ShowWindow(Velum::SW_SHOWNORMAL);
  Velum::SetForegroundWindow(hwnd_);
  Velum::BringWindowToTop(hwnd_);
  // Polls at once so the revealed picture is current instead of waiting for the next tick.
  Poll();
}

// Right of the main window when the screen has room, else left of it, else
// in the bottom right corner of the work area.
void SimKeyboardWindow::PlaceBesideMain() {
  Velum::RECT main_rect{};
  Velum::GetWindowRect(main_.GetSafeHwnd(), &main_rect);
  Velum::MONITORINFO info;
  Velum::POINT centre{(main_rect.left + main_rect.right) / 2, (main_rect.top + main_rect.bottom) / 2};
  // Without monitor information the window stays where Create put it.
  if (!Velum::GetMonitorInfo(Velum::MonitorFromPoint(centre, Velum::MONITOR_DEFAULTTONEAREST), &info)) return;
  const Velum::RECT work = info.rcWork;
  constexpr int kGap = 8;
  // Fallback x used when neither side fits: flush with the right edge of the work area.
  int x = work.right - kWidth;
  // Follows the main window's top while keeping the whole window inside the work area; the max
  // keeps the clamp range from inverting when the work area is shorter than kHeight. With a work
  // area of 0..1040 and a main top of 700, y becomes 1040-490 = 550.
  int y = std::clamp<int>(main_rect.top, work.top, std::max<int>(work.top, work.bottom - kHeight));
  if (main_rect.right + kGap + kWidth <= work.right) {
    x = main_rect.right + kGap;
  } else if (main_rect.left - kGap - kWidth >= work.left) {
    x = main_rect.left - kGap - kWidth;
  } else {
    // In the corner case the window also drops to the bottom of the work area.
    y = std::max<int>(work.top, work.bottom - kHeight);
  }
  SetWindowPos(nullptr, x, y, 0, 0, Velum::SWP_NOSIZE | Velum::SWP_NOZORDER | Velum::SWP_NOACTIVATE);
}

// ---------------------------------------------------------------------------
// Building
// ---------------------------------------------------------------------------

int SimKeyboardWindow::OnInitDialog() {
  MDialog::OnInitDialog();
  // The timer is started here, once hwnd_ exists, and ticks every kPollMs. The destructor kills
  // it.
  Velum::SetTimer(hwnd_, kPollTimer, kPollMs, nullptr);
  Poll();
  return 1;
}

void SimKeyboardWindow::InitUI(CRect client) {
  const int w = client.Width();
  AddLabel(manager_, this, kTitleId, CRect(24, 14, w - 80, 42), 17, kTitleColour);
  auto* close = static_cast<Velum::CImageButton*>(
      manager_.AddControl(std::make_unique<Velum::CImageButton>(this, kCloseId, CRect(w - 50, 14, w - 20, 44), u"")));
  close->SetImage(u"main_sysbtn_close.png", 4);

  AddLabel(manager_, this, kModelId, CRect(24, 54, w - 380, 80), 14, kLabelColour);
  cable_ = AddButton(manager_, this, kCableId, CRect(w - 360, 50, w - 200, 84));
  receiver_button_ = AddButton(manager_, this, kReceiverId, CRect(w - 190, 50, w - 24, 84));

  auto view = std::make_unique<SimKeyboardView>(this, kViewId, CRect(20, 96, w - 20, 406));
  view_ = view.get();
  manager_.AddControl(std::move(view));
  // Routes the view's presses and releases into the simulated filter through OnKeyDown and
  // OnKeyUp.
  view_->SetKeyHandlers([this](uint32_t code) { OnKeyDown(code); }, [this](uint32_t code) { OnKeyUp(code); });

  AddLabel(manager_, this, kEffectId, CRect(24, 414, w - 24, 438), 14, kLabelColour);
  AddLabel(manager_, this, kLogId, CRect(24, 444, w - 24, 472), 15, kLogColour);
  ApplyTexts();
}

void SimKeyboardWindow::ApplyTexts() {
  if (hwnd_ != nullptr) Velum::SetWindowText(hwnd_, Text(kTitleText).c_str());
  SetLabel(kTitleId, Text(kTitleText));
  if (Velum::MControl* close = GetControl(kCloseId)) close->SetTooltip(Text(kCloseText));
  // The hint replaces the log only while no key has been pressed. After a press, UpdateLog
  // rebuilds the line in the current language from logged_key_.
  if (logged_key_ == 0) log_ = Text(kHintText);
  // Forces UpdateLog to describe the output again even when the report count is unchanged, because
  // the texts around it changed.
  reports_described_ = kNotDescribed;
  UpdateLog();
  layout_seen_ = nullptr;  // the effect line is taken again at the next poll
  Poll();
}

void SimKeyboardWindow::SetLabel(unsigned id, const std::u16string& text) {
  auto* label = dynamic_cast<Velum::MControlFont*>(GetControl(id));
  // Compares the text first, so the labels set on every poll are only retitled when their text
  // differs.
  if (label != nullptr && label->GetTitle() != text) label->SetTitle(text);
}

std::u16string SimKeyboardWindow::LogLine() const {
  // GetControl is reached through a non-const pointer so this accessor can stay const.
  auto* label = dynamic_cast<Velum::MControlFont*>(const_cast<SimKeyboardWindow*>(this)->GetControl(kLogId));
  return label != nullptr ? label->GetTitle() : std::u16string();
}

std::u16string SimKeyboardWindow::EffectLine() const {
  auto* label = dynamic_cast<Velum::MControlFont*>(const_cast<SimKeyboardWindow*>(this)->GetControl(kEffectId));
  return label != nullptr ? label->GetTitle() : std::u16string();
}

// ---------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------

int SimKeyboardWindow::OnMessage(unsigned id, unsigned code, unsigned, intptr_t) {
  // Only clicks are handled; every other notification returns 0 for default handling.
  if (code != Velum::kNotifyClick) return 0;
  switch (id) {
    case kCableId:
      ToggleCable();
      return 1;
    case kReceiverId:
      ToggleReceiver();
      return 1;
    case kCloseId:
      OnClose();
      return 1;
    default:
      return 0;
  }
}

Velum::LRESULT SimKeyboardWindow::OnWindowMessage(Velum::UINT msg, Velum::WPARAM wParam, Velum::LPARAM lParam) {
  if (msg == MainWindowMessage::kApplyLanguage) {
    ApplyTexts();
    return 0;
  }
  // The base class handles the message first, and any held key is released afterwards.
  Velum::LRESULT answer = MDialog::OnWindowMessage(msg, wParam, lParam);
  // The button may come up away from the key that went down.
  if (msg == Velum::WM_LBUTTONUP || msg == Velum::WM_CAPTURECHANGED) {
    if (view_ != nullptr) view_->ReleaseHeldKey();
  }
  return answer;
}

Velum::LRESULT SimKeyboardWindow::OnTimer(Velum::UINT id) {
  if (id == kPollTimer) Poll();
  return 0;
}

Velum::LRESULT SimKeyboardWindow::OnClose() {
  // Closing only hides the window. The held key is released first so no key stays down while the
  // window is out of sight.
  if (view_ != nullptr) view_->ReleaseHeldKey();
  ShowWindow(Velum::SW_HIDE);
  return 0;
}

// ---------------------------------------------------------------------------
// Plugging
// ---------------------------------------------------------------------------

bool SimKeyboardWindow::CablePlugged() const {
  return parts_.SimulatedKeyboard() != nullptr && parts_.SimulatedKeyboard()->IsPlugged();
}

bool SimKeyboardWindow::ReceiverPlugged() const { return receiver_ != nullptr && receiver_->IsPlugged(); }

void SimKeyboardWindow::ToggleCable() {
  const std::shared_ptr<SimKeyboard>& cable = parts_.SimulatedKeyboard();
  if (cable == nullptr) return;
  if (cable->IsPlugged()) {
    // Unplug and Replug act on the same cable keyboard object, so the cable check in CablePlugged
    // keeps pointing at it.
    parts_.SimBus()->Unplug(cable);
  } else {
    parts_.SimBus()->Replug(cable);
  }
  Poll();
}

void SimKeyboardWindow::ToggleReceiver() {
  if (receiver_ == nullptr) {
    // The first press plugs a new receiver keyboard into the bus, and later presses only unplug
    // and replug that same object.
    receiver_ = parts_.SimBus()->Plug(T880ReceiverConfig());
  } else if (receiver_->IsPlugged()) {
    parts_.SimBus()->Unplug(receiver_);
  } else {
    parts_.SimBus()->Replug(receiver_);
  }
  Poll();
}

// The keyboard of the program's connection, else whichever is plugged in.
SimKeyboard* SimKeyboardWindow::ShownKeyboard() const {
  SimKeyboard* cable = CablePlugged() ? parts_.SimulatedKeyboard().get() : nullptr;
  SimKeyboard* receiver = ReceiverPlugged() ? receiver_.get() : nullptr;
  // Connection mode 0 prefers the cable and any positive mode prefers the receiver. When the
  // preferred one is not plugged, whichever is plugged is shown, and null is returned when neither
  // is.
  const int mode = main_.ConnectionMode();
  if (mode == 0 && cable != nullptr) return cable;
  if (mode > 0 && receiver != nullptr) return receiver;
  return cable != nullptr ? cable : receiver;
}

// ---------------------------------------------------------------------------
// The picture
// ---------------------------------------------------------------------------

void SimKeyboardWindow::ReadKeys(const LayoutModel& layout) {
  std::vector<SimKeyboardView::Key> keys;
  places_.clear();
  MainPage* light = main_.GetPage(Page::kLight);
  Velum::KeyboardCtrl* source = light != nullptr ? light->KeyboardView() : nullptr;
  if (source != nullptr) {
    // Keys are copied from the light page's keyboard control. When that page or control is
    // missing, the view gets no keys and the picture stays empty.
    for (const Velum::KEY_INFO* key : source->GetKeyItems()) keys.push_back({key->key_value, key->name, key->rect});
  }
  // The picture is the keys' extent with the margin of its top left key on all sides.
  int left = 0, top = 0, right = 0, bottom = 0;
  if (!keys.empty()) {
    left = keys.front().rect.left;
    top = keys.front().rect.top;
    for (const auto& key : keys) {
      left = std::min<int>(left, key.rect.left);
      top = std::min<int>(top, key.rect.top);
      right = std::max<int>(right, key.rect.right);
      bottom = std::max<int>(bottom, key.rect.bottom);
    }
  }
  // At least 1, so a single zero-width key or no keys at all never divide by zero.
  const double span_x = std::max(1, right - left);
  const double span_y = std::max(1, bottom - top);
  for (const auto& key : keys) {
    SimKeyPlace place;
    place.code = key.code;
    // Maps the key code to its LED index from the layout; keys absent from the map get -1.
    auto led = layout.light_index_map.find(static_cast<int32_t>(key.code));
    place.led = led != layout.light_index_map.end() ? led->second : -1;
    // Normalised centre. With keys spanning 10..910, a key at 10..60 has centre 35, so x =
    // (35-10)/900 = 0.028.
    place.x = ((key.rect.left + key.rect.right) / 2.0 - left) / span_x;
    place.y = ((key.rect.top + key.rect.bottom) / 2.0 - top) / span_y;
    places_.push_back(place);
  }
  // The width right+left is the keys' extent plus the left margin repeated on the right. Keys from
  // 10 to 910 give a width of 920, with a 10 px margin on each side.
  view_->SetKeys(std::move(keys), Velum::CSize(right + left, bottom + top));
}

// The source that changed last drives the picture; a stream or a music level
// that stopped gives way to the effect again.
SimLightSource SimKeyboardWindow::SourceOf(const SimFirmwareState& state, const LayoutModel& layout, int64_t now) {
  // Gives kOff until any lighting command or custom transfer has arrived. It gives kPerKey when
  // the last command was custom lighting or the mode's attribute carries the per-key flag, and
  // kEffect otherwise.
  auto effect_source = [&] {
    if (state.lighting_commands == 0 && state.custom_transfers == 0) return SimLightSource::kOff;
    const bool per_key = state.last_lighting_command == SimLightingCommand::CustomLighting ||
                         (EffectAttribute(layout, state.lighting.mode) & EffectFlag::kPerKey) != 0;
    return per_key ? SimLightSource::kPerKey : SimLightSource::kEffect;
  };
  SimLightSource source = inputs_.source;
  // The order of these checks sets the priority: a change of keyboard comes first, then a new
  // stream frame, then a music report, then lighting. If several counters moved within one poll,
  // the earliest check wins.
  if (seen_.keyboard != ShownKeyboard()) {
    source = effect_source();
  } else if (state.stream_frames != seen_.stream) {
    source = SimLightSource::kStream;
    seen_.live_at = now;
  } else if (state.music_reports != seen_.music) {
    source = SimLightSource::kMusic;
    seen_.live_at = now;
  } else if (state.lighting_commands != seen_.lighting || state.custom_transfers != seen_.custom) {
    source = effect_source();
  } else if ((source == SimLightSource::kStream || source == SimLightSource::kMusic) &&
             now - seen_.live_at > kLiveHoldMs) {
    source = effect_source();
  } else if (source != SimLightSource::kStream && source != SimLightSource::kMusic) {
    source = effect_source();  // the layout may have been read again
  }
  // The counters are stored on every poll, so the next poll only looks at what changed since this
  // one.
  seen_.keyboard = ShownKeyboard();
  seen_.lighting = state.lighting_commands;
  seen_.custom = state.custom_transfers;
  seen_.stream = state.stream_frames;
  seen_.music = state.music_reports;
  return source;
}

void SimKeyboardWindow::ShowEffect(const SimFirmwareState* state, const LayoutModel& layout, SimLightSource source) {
  std::u16string line;
  if (state == nullptr) {
    line = Text(kNothingPluggedText);
  } else if (source == SimLightSource::kOff) {
    line = Text(kNoLightingText);
  } else if (source == SimLightSource::kStream) {
    line = FillIn(Text(kStreamText), {Number(state->stream_frames)});
  } else if (source == SimLightSource::kMusic) {
    line = FillIn(Text(kMusicText), {Number(state->music_level)});
  } else {
    std::u16string name;
    for (const LightEffectEntry& effect : layout.effects) {
      // Without a break, the last effect listed with this mode supplies the name.
      if (effect.mode == state->lighting.mode) name = Text(EffectNameText(effect.name));
    }
    // A mode the layout does not list is shown by its number.
    if (name.empty()) name = Number(state->lighting.mode);
    const bool has_speed = (EffectAttribute(layout, state->lighting.mode) & EffectFlag::kSpeed) != 0;
    line = FillIn(Text(has_speed ? kEffectText : kEffectNoSpeedText),
                  {name, Number(state->lighting.brightness), Number(layout.brightness_max),
                   Number(state->lighting.speed)});
    // The rainbow text wraps the whole effect line as its one argument.
    if (state->lighting.colourful) line = FillIn(Text(kRainbowText), {line});
  }
  SetLabel(kEffectId, line);
}

void SimKeyboardWindow::Poll() {
  if (view_ == nullptr) return;
  std::shared_ptr<const LayoutModel> layout = main_.State().Layout();
  // Compares the pointer, not the content, so only a new LayoutModel object triggers a fresh read
  // of the keys.
  if (layout.get() != layout_seen_) {
    layout_seen_ = layout.get();
    ReadKeys(*layout);
  }
  SimKeyboard* keyboard = ShownKeyboard();
  const int64_t now = NowMs();
  SimFirmwareState state;
  // With no keyboard, the state stays default-constructed and the source is kOff.
  if (keyboard != nullptr) state = keyboard->State();
  inputs_.source = keyboard != nullptr ? SourceOf(state, *layout, now) : SimLightSource::kOff;
  // Forgets the keyboard so that plugging one in later counts as a switch in SourceOf.
  if (keyboard == nullptr) seen_.keyboard = nullptr;
  inputs_.now_ms = now;
  view_->SetColours(SimKeyColours(state, *layout, places_, inputs_));
  // Null makes ShowEffect show the nothing-plugged line instead of an effect.
  ShowEffect(keyboard != nullptr ? &state : nullptr, *layout, inputs_.source);

  const std::u16string product = keyboard != nullptr ? keyboard->Config().product_string : u"";
  SetLabel(kModelId, keyboard == nullptr                              ? Text(kNothingPluggedText)
                     : keyboard == parts_.SimulatedKeyboard().get() ? FillIn(Text(kOnCableText), {product})
                                                                    : FillIn(Text(kOnReceiverText), {product}));
  if (cable_ != nullptr) cable_->SetTitle(Text(CablePlugged() ? kUnplugCableText : kPlugCableText));
  if (receiver_button_ != nullptr) {
    receiver_button_->SetTitle(Text(ReceiverPlugged() ? kUnplugReceiverText : kPlugReceiverText));
  }
  // Runs on every poll so that reports arriving after the press still reach the log line.
  UpdateLog();
}

// ---------------------------------------------------------------------------
// Key presses
// ---------------------------------------------------------------------------

std::u16string SimKeyboardWindow::KeyName(int usage) const {
  for (const SimKeyboardView::Key& key : view_->Keys()) {
    if (key.code == static_cast<uint32_t>(usage)) return key.name;
  }
  // A usage that no key of the view carries is shown in hex, so usage 5 becomes "0x05".
  char buffer[16];
  snprintf(buffer, sizeof buffer, "0x%02X", usage);
  return std::u16string(buffer, buffer + strlen(buffer));
}

void SimKeyboardWindow::OnKeyDown(uint32_t code) {
  SimDriverLink& driver = *parts_.SimDriver();
  // Stores the press time, which SimKeyColours reads through inputs_ for reactive effects.
  inputs_.pressed_at[code] = NowMs();
  // Marks how many transitions existed before the press, so the log describes only what this press
  // produced.
  output_mark_ = driver.VirtualDevice().Transitions().size();
  macro_name_.clear();
  KeyAssignmentRecord row;
  MacroRecord macro;
  // Looks the key up in the current profile and fn layer. Only a macro assignment whose macro is
  // found in the store sets the name.
  if (GetKeyAssignment(main_.State().current_profile, main_.State().fn_layer, static_cast<int32_t>(code), row) &&
      row.macro_type == kMacroAssignmentType && GetMacro(row.macro_value, macro)) {
    macro_name_ = macro.name;
  }
  logged_key_ = code;
  reports_described_ = kNotDescribed;
  // Press reports whether the filter took the key; false means the key passed through to the
  // system.
  intercepted_ = driver.Filter().Press(static_cast<int>(code));
  UpdateLog();
}

void SimKeyboardWindow::OnKeyUp(uint32_t code) {
  // The release always goes to the filter, even for a key the filter did not take.
  parts_.SimDriver()->Filter().Release(static_cast<int>(code));
  UpdateLog();
}

// "<key>: <what the virtual device produced>", updated as its reports arrive.
void SimKeyboardWindow::UpdateLog() {
  if (logged_key_ != 0) {
    std::u16string result;
    if (!intercepted_) {
      result = Text(kPassedText);
    } else {
      // Reading the transitions again only when a report came since.
      const size_t reports = parts_.SimDriver()->VirtualDevice().ReportCount();
      // Returns early without touching the label, because the line was already made from this many
      // reports.
      if (reports == reports_described_) return;
      reports_described_ = reports;
      std::vector<SimTransition> all = parts_.SimDriver()->VirtualDevice().Transitions();
      // If the transition list has shrunk below the mark, the description starts again from the
      // first transition.
      if (output_mark_ > all.size()) output_mark_ = 0;  // the reports were cleared meanwhile
      std::vector<SimTransition> since(all.begin() + static_cast<std::ptrdiff_t>(output_mark_), all.end());
      result = DescribeSimOutput(since, [this](int usage) { return KeyName(usage); }, macro_name_);
    }
    log_ = FillIn(Text(kLogText), {KeyName(static_cast<int>(logged_key_)), result});
  }
  SetLabel(kLogId, log_);
}

}  // namespace Orvane

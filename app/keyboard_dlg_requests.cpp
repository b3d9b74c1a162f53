// KeyboardDlg: the requests of the command line, carried out on the window
// thread through the same store operations and commands as the pages; file
// work runs beside the window thread.
#include <algorithm>
#include <cctype>

#include "app/keyboard_dlg.h"
#include "app/pages/light_effect.h"
#include "app/pages/profile_list.h"
#include "device/keyboard_protocol.h"
#include "files/language_texts.h"
#include "store/light_store.h"
#include "store/profile_store.h"
#include "ui/text.h"

namespace Orvane {

namespace Msg = MainWindowMessage;

namespace {

constexpr int32_t kLightProfile = MainWindowState::kLightingProfile;
// Text number of the profile name prefix; ProfileNames and StartFileRequest both read it with
// GetText on the window thread.
constexpr int kProfilePrefixText = 65;

std::string Utf8(const std::u16string& text) { return Velum::Utf16ToUtf8(text); }

// Lengths must match first, then each byte is compared through std::tolower, cast to unsigned char
// so bytes above 127 are valid arguments; multi-byte UTF-8 letters therefore match only byte for
// byte.
bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The item a user named: its number in the list (from 1), else its name,
// exactly or else ignoring the case of ASCII letters. -1 when none.
int FindNamed(const std::vector<std::string>& names, const std::string& wanted) {
  // A string made only of digits is read as a list number: "3" with five names gives index 2. More
  // than six digits becomes 0 so stoul cannot overflow, and 0 or a number past the end falls
  // through to the name checks, so a name made of digits can still be found. An empty string skips
  // this and can match only an empty name.
  if (!wanted.empty() && std::all_of(wanted.begin(), wanted.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    const size_t number = wanted.size() <= 6 ? std::stoul(wanted) : 0;
    if (number >= 1 && number <= names.size()) return static_cast<int>(number - 1);
  }
  // An exact match wins over a case-folded one: with "Game" first and "game" second, the request
  // "game" picks the second.
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == wanted) return static_cast<int>(i);
  }
  for (size_t i = 0; i < names.size(); ++i) {
    if (SameLetters(names[i], wanted)) return static_cast<int>(i);
  }
  return -1;
}

// Uses the translated text when EffectNameText gives a text number and GetText returns something,
// else the stored name, so the list and FindNamed see the same names.
std::string EffectName(const LightRecord& row) {
  const int text = EffectNameText(row.name);
  const std::u16string name = text > 0 ? GetText(kDialogSection, text) : std::u16string();
  return Utf8(name.empty() ? row.name : name);
}

// What the effect lets a request set, for the list.
std::string EffectParameters(const LightRecord& row, const LayoutModel& layout) {
  const int32_t f = row.config_func;
  std::vector<std::string> parts;
  if (f & EffectFlag::kBrightness) parts.push_back("brightness 0-" + std::to_string(layout.brightness_max));
  if (f & EffectFlag::kSpeed) parts.push_back("speed 0-" + std::to_string(layout.speed_max));
  if (f & EffectFlag::kLeftRight) parts.push_back("direction left|right");
  if (f & EffectFlag::kUpDown) parts.push_back("direction up|down");
  // Per-key effects offer no colour even when a colour flag is set; ChooseEffectForRequest refuses
  // a colour by the same test.
  if ((f & EffectFlag::kPerKey) == 0 && (f & (EffectFlag::kColourButton | EffectFlag::kColourSliders)))
    parts.push_back("colour");
  std::string text;
  // Joins the parts as " (brightness 0-N, speed 0-M)"; with no parts the suffix stays empty.
  for (const std::string& part : parts) text += (text.empty() ? " (" : ", ") + part;
  return text.empty() ? text : text + ")";
}

// 0xRRGGBB as the rows keep colours (0x00BBGGRR).
int32_t StoredColour(uint32_t rgb) {
  // Swaps the outer bytes and drops the top byte: 0x112233 becomes 0x332211.
  return static_cast<int32_t>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
}

ProgramReply FileFault(const ExchangeResult& file, const std::string& path, bool writing) {
  // Only kUnreadable says whether reading or writing failed; every other status is reported as a
  // file that is not a valid profile.
  if (file.status == ExchangeStatus::kUnreadable)
    return ProgramReply::Error(ReplyStatus::kFile, (writing ? "cannot write " : "cannot read ") + path);
  return ProgramReply::Error(ReplyStatus::kFile, path + " is not a valid profile file");
}

}  // namespace

void KeyboardDlg::OnProgramRequest() {
  // One request per call, and an empty queue does nothing. List, profile and effect requests are
  // answered before returning; the file kinds move the pending entry on and are answered later.
  std::optional<PendingRequest> pending = requests_.TakeFirst();
  if (!pending) return;
  const ProgramRequest& request = pending->request;
  switch (request.kind) {
    case ProgramRequest::Kind::kList:
      pending->done(ListForRequest());
      return;
    case ProgramRequest::Kind::kProfile:
      pending->done(SwitchProfileForRequest(request.target));
      return;
    case ProgramRequest::Kind::kEffect:
      pending->done(ChooseEffectForRequest(request));
      return;
    case ProgramRequest::Kind::kExportProfile:
    case ProgramRequest::Kind::kImportProfile:
      StartFileRequest(std::move(*pending));
      return;
  }
}

std::vector<LightRecord> KeyboardDlg::ListedEffects() const {
  std::vector<LightRecord> rows;
  ListLights(kLightProfile, rows);
  // Rows that ListedOver rejects for the current connection mode are dropped, so the numbers in
  // --list and those a request names count the same rows.
  const int connection = worker_.ConnectionMode();
  std::erase_if(rows, [connection](const LightRecord& row) { return !ListedOver(row.config_func, connection); });
  return rows;
}

std::vector<std::string> KeyboardDlg::ProfileNames(std::vector<ProfileRecord>& profiles) const {
  // Fills profiles; the returned names keep the same order, so an index into one is valid in the
  // other.
  ListProfiles(profiles);
  const std::u16string prefix = GetText(kDialogSection, kProfilePrefixText);
  const int language = GetCurrentLanguage();
  std::vector<std::string> names;
  for (const ProfileRecord& p : profiles) names.push_back(Utf8(ProfileDisplayName(p.name, language, prefix)));
  return names;
}

ProgramReply KeyboardDlg::ListForRequest() {
  ProgramReply reply;
  std::vector<ProfileRecord> profiles;
  const std::vector<std::string> names = ProfileNames(profiles);
  reply.lines.push_back("profiles:");
  for (size_t i = 0; i < profiles.size(); ++i) {
    // Numbers start at 1 to match FindNamed; "* " marks the current profile here and the active
    // effect below.
    const char* mark = profiles[i].profile == state_.current_profile ? "* " : "  ";
    reply.lines.push_back(mark + std::to_string(i + 1) + " " + names[i]);
  }
  reply.lines.push_back("effects:");
  const std::vector<LightRecord> rows = ListedEffects();
  const int32_t active = GetActiveLightMode(kLightProfile);
  std::shared_ptr<const LayoutModel> layout = state_.Layout();
  for (size_t i = 0; i < rows.size(); ++i) {
    const char* mark = rows[i].mode == active ? "* " : "  ";
    reply.lines.push_back(mark + std::to_string(i + 1) + " " + EffectName(rows[i]) + EffectParameters(rows[i], *layout));
  }
  return reply;
}

// As a key's profile switch does it: the custom key page's list selects,
// stores and shows the profile.
ProgramReply KeyboardDlg::SwitchProfileForRequest(const std::string& wanted) {
  std::vector<ProfileRecord> profiles;
  const std::vector<std::string> names = ProfileNames(profiles);
  int found = FindNamed(names, wanted);
  if (found < 0) {
    // Falls back to the stored name as UTF-8, for a request that gives the raw name rather than
    // the displayed one.
    for (size_t i = 0; i < profiles.size() && found < 0; ++i) {
      if (Utf8(profiles[i].name) == wanted) found = static_cast<int>(i);
    }
  }
  if (found < 0) return ProgramReply::Error(ReplyStatus::kNoProfile, "no profile '" + wanted + "' (--list shows them)");
  const int32_t profile = profiles[static_cast<size_t>(found)].profile;
  Velum::LRESULT answer = 0;
  // The page code does the switch; success is judged afterwards by state_.current_profile, not by
  // answer.
  pages_.RouteWindowMessage(Msg::kSwitchProfile, 0, profile, &answer);
  if (state_.current_profile != profile)
    return ProgramReply::Error(ReplyStatus::kFailed, "the profile '" + names[static_cast<size_t>(found)] + "' could not be made current");
  ProgramReply reply;
  reply.lines.push_back("profile: " + names[static_cast<size_t>(found)]);
  return reply;
}

// As a choice on the light page: the row stored with the request's
// parameters, made the active effect, shown and sent.
ProgramReply KeyboardDlg::ChooseEffectForRequest(const ProgramRequest& request) {
  const std::vector<LightRecord> rows = ListedEffects();
  std::vector<std::string> names;
  for (const LightRecord& row : rows) names.push_back(EffectName(row));
  const int found = FindNamed(names, request.target);
  if (found < 0)
    return ProgramReply::Error(ReplyStatus::kNoEffect, "no effect '" + request.target + "' (--list shows them)");
  // A copy: the store changes only through UpdateLight below, and every refusal returns before it,
  // so a refused request leaves the effect as it was.
  LightRecord row = rows[static_cast<size_t>(found)];
  const std::string& name = names[static_cast<size_t>(found)];
  const int32_t f = row.config_func;
  std::shared_ptr<const LayoutModel> layout = state_.Layout();
  auto refuse = [&](const std::string& what) {
    return ProgramReply::Error(ReplyStatus::kUsage, "the effect '" + name + "' " + what);
  };
  if (request.brightness) {
    if (!(f & EffectFlag::kBrightness)) return refuse("has no brightness");
    // Only the upper bound is checked against the layout: with brightness_max 4, a request of 5 is
    // refused.
    if (*request.brightness > layout->brightness_max)
      return refuse("has brightness 0-" + std::to_string(layout->brightness_max));
    row.brightness = *request.brightness;
  }
  if (request.speed) {
    if (!(f & EffectFlag::kSpeed)) return refuse("has no speed");
    if (*request.speed > layout->speed_max) return refuse("has speed 0-" + std::to_string(layout->speed_max));
    // An area effect keeps area colours in the high nibble of its speed.
    row.speed = (f & EffectFlag::kAreas) ? ((row.speed & ~0x0F) | (*request.speed & 0x0F)) : *request.speed;
  }
  if (request.direction) {
    using Direction = ProgramRequest::Direction;
    const bool left_right = *request.direction == Direction::kLeft || *request.direction == Direction::kRight;
    if (left_right && !(f & EffectFlag::kLeftRight)) return refuse("has no direction left or right");
    if (!left_right && !(f & EffectFlag::kUpDown)) return refuse("has no direction up or down");
    // The stored left and right values depend on whether the current model's protocol family is A;
    // up and down use fixed values.
    const DirectionValues values = LeftRightValues(FamilyOf(state_.current_model) == ProtocolFamily::A);
    switch (*request.direction) {
      case Direction::kLeft: row.direction = values.left; break;
      case Direction::kRight: row.direction = values.right; break;
      case Direction::kUp: row.direction = kDirectionUp; break;
      case Direction::kDown: row.direction = kDirectionDown; break;
    }
  }
  if (request.colour) {
    if ((f & EffectFlag::kPerKey) || !(f & (EffectFlag::kColourButton | EffectFlag::kColourSliders)))
      return refuse("has no colour");
    // Setting a colour also clears colorful, so the single colour given is the one stored.
    row.colorful = 0;
    row.color_value = StoredColour(*request.colour);
  }
  if (!UpdateLight(row)) return ProgramReply::Error(ReplyStatus::kFailed, "the effect could not be stored");
  // Read before SelectLightMode, so it tells whether the active effect changes; OnOutsideLighting
  // gets that along with the mode.
  const bool new_effect = GetActiveLightMode(kLightProfile) != row.mode;
  SelectLightMode(kLightProfile, row.mode);
  OnOutsideLighting(row.mode, new_effect);
  ProgramReply reply;
  reply.lines.push_back("effect: " + name);
  return reply;
}

// The file is read or written beside the window thread; what the result
// changes is shown back on it.
void KeyboardDlg::StartFileRequest(PendingRequest pending) {
  // One file job at a time; a second request is answered at once with a failure.
  if (file_work_busy_) {
    pending.done(ProgramReply::Error(ReplyStatus::kFailed, "a profile file is being read or written already"));
    return;
  }
  // The thread from the last job must be joined before file_work_ is assigned again, since
  // assigning over a joinable std::thread terminates the program.
  if (file_work_.joinable()) file_work_.join();  // ended: it is no longer busy
  const bool import = pending.request.kind == ProgramRequest::Kind::kImportProfile;
  std::u16string display_name;
  std::vector<ProfileRecord> profiles;
  // The current profile's display name is found here on the window thread; export refuses when
  // none matches, import needs none.
  const std::vector<std::string> names = ProfileNames(profiles);
  for (size_t i = 0; i < profiles.size(); ++i) {
    if (profiles[i].profile == state_.current_profile) display_name = Velum::Utf8ToUtf16(names[i]);
  }
  if (!import && display_name.empty()) {
    pending.done(ProgramReply::Error(ReplyStatus::kNoProfile, "no profile is current"));
    return;
  }
  const int32_t profile = state_.current_profile;
  const std::u16string prefix = GetText(kDialogSection, kProfilePrefixText);
  file_work_busy_ = true;
  // The thread gets only copies and moved values. Each result goes back as a closure on
  // file_results_, which OnFileRequestDone runs on the window thread, so done and FinishImport
  // always run there.
  file_work_ = std::thread([this, import, profile, display_name, prefix, pending = std::move(pending)]() mutable {
    const std::string& path = pending.request.target;
    if (import) {
      ProfileImport result = ImportProfile(Velum::Utf8ToUtf16(path), prefix);
      file_results_.Push([this, result = std::move(result), pending = std::move(pending)] {
        FinishImport(result, pending);
      });
    } else {
      const ExchangeResult result = ExportProfile(profile, display_name, Velum::Utf8ToUtf16(path));
      ProgramReply reply;
      if (result.ok()) {
        reply.lines.push_back("exported: " + Utf8(display_name));
      } else {
        reply = FileFault(result, path, true);
      }
      file_results_.Push([reply = std::move(reply), pending = std::move(pending)] { pending.done(reply); });
    }
    // Cleared only after the result has been queued.
    file_work_busy_ = false;
  });
}

void KeyboardDlg::FinishImport(const ProfileImport& result, const PendingRequest& pending) {
  const std::string& path = pending.request.target;
  // Each failure answers and returns at once; only kOk goes on to show the new profile.
  switch (result.status) {
    case TransferStatus::kOk:
      break;
    case TransferStatus::kCancelled:
    case TransferStatus::kStoreFault:
      pending.done(ProgramReply::Error(ReplyStatus::kFailed, "the profile could not be stored; nothing was kept"));
      return;
    case TransferStatus::kFileFault:
      pending.done(FileFault(result.file, path, false));
      return;
    case TransferStatus::kBadFileName:
      pending.done(ProgramReply::Error(ReplyStatus::kFile, "the name of " + path + " cannot name a profile"));
      return;
    case TransferStatus::kListFull:
      pending.done(ProgramReply::Error(ReplyStatus::kFailed, "the profile list is full"));
      return;
  }
  // Selected in the store already: the list, loaded again, holds it and makes it current.
  if (MainPage* page = pages_.At(Page::kCustomKey)) page->Refresh();
  Velum::LRESULT answer = 0;
  // answer is not read, as in SwitchProfileForRequest.
  pages_.RouteWindowMessage(Msg::kSwitchProfile, 0, result.profile, &answer);
  ProgramReply reply;
  reply.lines.push_back("imported: " + Utf8(result.name));
  // left_out counts the key assignments the import dropped; the line is added only when there were
  // some.
  if (result.left_out > 0)
    reply.lines.push_back(std::to_string(result.left_out) + " key assignments were left out: what they name is not here");
  pending.done(reply);
}

void KeyboardDlg::OnFileRequestDone() {
  // Runs at most one queued result per call; an empty queue does nothing.
  if (std::optional<std::function<void()>> finish = file_results_.TakeFirst()) (*finish)();
}

}  // namespace Orvane

/*
 * Carries out the payload key types. Run reads the payload row for an id and dispatches on its
 * stored type to one of four actions. Each action returns false when its input is empty or a
 * needed service is absent. Paths and addresses go to the shell, text goes through the clipboard
 * and an injected Ctrl+V, and a profile id goes to switch_profile.
 */
#include "keys/payload_actions.h"

#include <chrono>
#include <cstdint>

#include "keys/key_function_catalogue.h"
#include "platform/shell.h"
#include "store/key_assignment_store.h"
#include "ui/text.h"

namespace Orvane {
namespace {

constexpr int kUsageLeftCtrl = 224;
constexpr int kUsageV = 25;

}  // namespace

bool PayloadActions::Run(int payload_id) {
  std::u16string desc, param;
  // Starting at 0, which is kFactory and not a payload type, means an unfilled type reaches the
  // default branch.
  int32_t type = 0;
  GetExtraPayload(payload_id, desc, param, type);
  switch (static_cast<KeyFunctionType>(type)) {
    case KeyFunctionType::kLaunchProgram: return OpenProgram(param);
    case KeyFunctionType::kOpenWebPage: return OpenWebPage(desc);
    case KeyFunctionType::kTypeText: return TypeText(desc);
    case KeyFunctionType::kSwitchProfile: return SwitchProfile(param);
    default: return false;  // no such row, or not a payload
  }
}

bool PayloadActions::OpenProgram(const std::u16string& path) {
  if (path.empty() || !services_.shell) return false;
  return services_.shell->Open(path);
}

std::u16string PayloadActions::WebAddress(const std::u16string& address) {
  // A full address ("https://www...") must not become "www.https://...".
  if (address.empty() || address.find(u"www.") != std::u16string::npos ||
      address.find(u"://") != std::u16string::npos)
    return address;
  return u"www." + address;
}

bool PayloadActions::OpenWebPage(const std::u16string& address) {
  if (address.empty() || !services_.shell) return false;
  return services_.shell->Open(WebAddress(address));
}

bool PayloadActions::TypeText(const std::u16string& text) {
  if (text.empty() || !services_.clipboard || !services_.inject_key) return false;
  // Pasting a clipboard that could not be set would type something else.
  if (!services_.clipboard->SetClipboardText(text)) return false;
  // Ctrl goes down before V and comes up after it, so the focused program sees Ctrl+V; V stays
  // down kPasteHoldMs while the clipboard is read.
  services_.inject_key(kUsageLeftCtrl, true);
  services_.inject_key(kUsageV, true);
  services_.clock->SleepFor(std::chrono::milliseconds(kPasteHoldMs));
  services_.inject_key(kUsageV, false);
  services_.inject_key(kUsageLeftCtrl, false);
  // The clipboard is emptied only after the keys are released, and its result is not checked
  // because the paste is already typed.
  services_.clipboard->SetClipboardText(u"");
  return true;
}

bool PayloadActions::SwitchProfile(const std::u16string& profile) {
  long long id = Velum::ParseDecimal(profile);
  // Keeping the id in 1..INT32_MAX means the cast to int below keeps the value unchanged.
  if (id <= 0 || id > INT32_MAX || !services_.switch_profile) return false;  // not a profile id
  services_.switch_profile(static_cast<int>(id));
  return true;
}

}  // namespace Orvane

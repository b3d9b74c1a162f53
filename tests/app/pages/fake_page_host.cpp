/*
 * Builds the fake host's catalogue on a finder that drops every catalogue entry, points the
 * program folder at the build's for the host's lifetime, and after each catalogue read or layout
 * load copies the catalogue's current model and layout into the window state. The queue, profile
 * and blocked-word answers come from the public vectors that the test fills and reads.
 */
#include "app/pages/fake_page_host.h"

#include "app/blocked_words.h"
#include "app/folders.h"
#include "ui/text.h"

namespace OrvaneTest {

class FakePageHost::NullFinder final : public Orvane::DeviceFinder {
 public:
  void AddCatalogEntry(uint16_t, uint16_t, const std::u16string&, int32_t, int32_t, const std::u16string&) override {}
};

// catalogue_ takes layout_view_, *finder_ and database_, which the header declares before it, so
// they are built first; declaring catalogue_ earlier would hand it unbuilt members.
FakePageHost::FakePageHost(const Orvane::PageSet& pages)
    : layout_view_(def_, pages),
      finder_(std::make_unique<NullFinder>()),
      catalogue_(Velum::Utf8ToUtf16(std::string(ORVANE_PROGRAM_DIR) + "/"), layout_view_, *finder_, database_) {
  Orvane::SetProgramFolder(Velum::Utf8ToUtf16(ORVANE_PROGRAM_DIR));
}

FakePageHost::~FakePageHost() {
  database_.Close();
  // Clearing the program folder keeps a later host or test from seeing this one's.
  Orvane::SetProgramFolder(u"");
}

void FakePageHost::ReadCatalogue() {
  catalogue_.ReadCatalogue();
  state_.current_model = catalogue_.CurrentDeviceType();
  state_.PublishLayout(catalogue_.Layout());
}

void FakePageHost::SwitchProfile(int32_t profile) {
  switched_profiles.push_back(profile);
  state_.current_profile = profile;
  // A profile switch also resets fn_layer to 0, so a test sees layer 0 after any switch.
  state_.fn_layer = 0;
}

bool FakePageHost::LoadLayout(int32_t device_type) {
  bool loaded = catalogue_.LoadLayout(device_type);
  state_.current_model = catalogue_.CurrentDeviceType();
  state_.PublishLayout(catalogue_.Layout());
  return loaded;
}

// Only commands[taken..end) count: with commands {A, B, A} and taken = 2, A is waiting but B is
// not.
bool FakePageHost::CommandWaiting(Orvane::WorkerCommand command) const {
  for (size_t i = taken; i < commands.size(); ++i) {
    if (commands[i] == command) return true;
  }
  return false;
}

bool FakePageHost::ContainsBlockedWord(const std::u16string& text) const {
  return Orvane::ContainsAnyWord(text, blocked_words);
}

}  // namespace OrvaneTest

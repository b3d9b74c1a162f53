// The user's settings: decimal numbers stored as texts under the key
// "SOFTWARE\<application name>".
//
// A read creates a missing key; a write never does. Missing or non-numeric
// values read 0. Safe from any thread.
#pragma once

#include <string>

namespace Orvane {

class SettingsStore;

int ReadSetting(const std::u16string& name);
// False when the key cannot be opened (nothing is written then) or the write fails.
bool WriteSetting(const std::u16string& name, const std::u16string& text);
// "LCID"; 1033 when the key cannot be opened or created.
int ReadLanguageSetting();
bool WriteLanguageSetting(int lcid);

// "SOFTWARE\" followed by the application name.
std::u16string SettingsKey();

// The store behind these helpers: the per-user store unless one was installed.
SettingsStore& GetSettingsStore();
// Installs a store (not owned) for tests; null restores the per-user store.
void SetSettingsStore(SettingsStore* store);

}  // namespace Orvane

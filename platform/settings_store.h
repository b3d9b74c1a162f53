// SettingsStore: the per-user settings, with the rules of a registry key.
//
// Keys are named like registry paths ("SOFTWARE\\Orvane"); each holds text values
// by name. Implementations are safe to call from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace Orvane {

class SettingsStore {
 public:
  enum class OpenStatus {
    kOpened,    // the key exists and may be read and written
    kNotFound,  // the key does not exist (it may be created)
    kDenied,    // the key exists but this user may not use it
    kFailed,    // any other failure
  };

  virtual ~SettingsStore() = default;

  virtual OpenStatus Open(const std::u16string& key) = 0;
  // Creates the key with no values; true when it exists afterwards.
  virtual bool Create(const std::u16string& key) = 0;
  // The value's text, or nothing when the key or the value is missing.
  virtual std::optional<std::u16string> Read(const std::u16string& key, const std::u16string& name) = 0;
  // Stores the value in an existing key; never creates the key.
  virtual bool Write(const std::u16string& key, const std::u16string& name, const std::u16string& value) = 0;
};

// The per-user settings files under $XDG_CONFIG_HOME (or ~/.config).
std::unique_ptr<SettingsStore> CreateUserSettingsStore();

}  // namespace Orvane

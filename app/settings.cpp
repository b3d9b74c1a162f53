/*
 * Keeps integer settings as decimal text in a SettingsStore, under SettingsKey(). The store used
 * is either the one installed with SetSettingsStore or a per-user store created on first use; the
 * pointer is atomic, so installing and reading it from different threads does not race. Every read
 * and write opens the key first: ReadSetting creates a missing key and reads 0, while WriteSetting
 * fails on it.
 */
#include "app/settings.h"

#include <atomic>
#include <climits>
#include <memory>

#include "platform/settings_store.h"
#include "ui/manager.h"
#include "ui/text.h"

namespace Orvane {
namespace {

std::atomic<SettingsStore*> g_installed{nullptr};

SettingsStore& UserStore() {
  // A function-local static, so the per-user store is created once, on first use, with thread-safe
  // initialisation.
  static std::unique_ptr<SettingsStore> store = CreateUserSettingsStore();
  return *store;
}

// The registry reads at most 255 bytes of a REG_SZ: 127 UTF-16 characters.
constexpr size_t kMaxValueChars = 127;

int ToInt(const std::u16string& text) {
  // Only the first 127 characters are parsed.
  long long value = Velum::ParseDecimal(std::u16string_view(text).substr(0, kMaxValueChars));
  // Out-of-range values saturate, so "3000000000" reads INT_MAX.
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace

std::u16string SettingsKey() { return u"SOFTWARE\\" + Velum::Manager::GetDeviceName(); }

SettingsStore& GetSettingsStore() {
  // The pointer is loaded once per call, so each call uses one store throughout.
  SettingsStore* installed = g_installed.load();
  return installed ? *installed : UserStore();
}

void SetSettingsStore(SettingsStore* store) { g_installed.store(store); }

int ReadSetting(const std::u16string& name) {
  SettingsStore& store = GetSettingsStore();
  const std::u16string key = SettingsKey();
  switch (store.Open(key)) {
    case SettingsStore::OpenStatus::kOpened:
      break;
    case SettingsStore::OpenStatus::kNotFound:
      // The result of Create is ignored; the setting reads 0 either way.
      store.Create(key);
      return 0;
    default:
      return 0;
  }
  auto value = store.Read(key, name);
  return value ? ToInt(*value) : 0;
}

bool WriteSetting(const std::u16string& name, const std::u16string& text) {
  SettingsStore& store = GetSettingsStore();
  const std::u16string key = SettingsKey();
  if (store.Open(key) != SettingsStore::OpenStatus::kOpened) return false;
  return store.Write(key, name, text);
}

int ReadLanguageSetting() {
  SettingsStore& store = GetSettingsStore();
  const std::u16string key = SettingsKey();
  switch (store.Open(key)) {
    case SettingsStore::OpenStatus::kOpened:
      break;
    case SettingsStore::OpenStatus::kNotFound:
      // A missing key reads 0 when it can be created and 1033 when it cannot. A present key
      // without an LCID value reads 0.
      return store.Create(key) ? 0 : 1033;
    default:
      return 1033;
  }
  auto value = store.Read(key, u"LCID");
  return value ? ToInt(*value) : 0;
}

bool WriteLanguageSetting(int lcid) { return WriteSetting(u"LCID", Velum::ToU16(lcid)); }

}  // namespace Orvane

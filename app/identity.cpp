/*
 * Reads the application name from config.xml into the Velum manager and settles this run's
 * interface language.
 */
#include "app/identity.h"

#include "app/settings.h"
#include "files/xml_document.h"
#include "ui/manager.h"

namespace Orvane {
bool ReadApplicationName(const std::u16string& config_path) {
  XmlDocument doc;
  if (!doc.LoadFile(config_path)) return false;
  // IntoElement makes "software" be searched among the children of "config".
  if (!doc.FindElement(u"config") || !doc.IntoElement() || !doc.FindElement(u"software")) return false;
  Velum::Manager::SetDeviceName(doc.GetAttribute(u"name"));
  return true;
}

int FixLanguage(int user_ui_language) {
  int stored = ReadLanguageSetting();
  if (stored == 0) {
    SetCurrentLanguage(user_ui_language);
    // On a first run with 1031, this run uses 1031 and 2052 is stored for later runs.
    WriteLanguageSetting(user_ui_language == 1033 ? 1033 : 2052);
  } else {
    SetCurrentLanguage(stored);
  }
  return GetCurrentLanguage();
}


}  // namespace Orvane

#include "files/device_catalogue.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "files/layout_loader.h"
#include "files/layout_view.h"
#include "files/xml_document.h"
#include "files/layout_database.h"
#include "ui/text.h"

namespace Orvane {
namespace {

constexpr char16_t kCatalogueFile[] = u"config.xml";
constexpr char16_t kLayoutFolder[] = u"layouts/";
constexpr char16_t kLayoutExtension[] = u".xml";
constexpr char16_t kVersionFormat[] = u"Ver: ";  // "Ver: %s"

// Numbers of any length saturate at the limits of a 32-bit field rather than
// wrapping into another value.
int32_t Decimal(const XmlDocument& doc, const char16_t* name) {
  return static_cast<int32_t>(std::clamp<long long>(Velum::ParseDecimal(doc.GetAttribute(name)), INT32_MIN, INT32_MAX));
}

// The hex value is kept at 32 bits in the record; it is cut to 16 bits only when passed to the
// finder.
uint32_t Hex(const XmlDocument& doc, const char16_t* name) {
  return static_cast<uint32_t>(Velum::ParseHex(doc.GetAttribute(name)));
}

}  // namespace

// E.g. "k68" passes, while "../k68", "a/b", "a\\b" and "" fail, so the path built in LoadLayout
// stays inside layouts/.
bool IsLayoutFileName(std::u16string_view name) {
  if (name.empty() || name.find(u"..") != std::u16string_view::npos) return false;
  return std::none_of(name.begin(), name.end(), [](char16_t c) { return c == u'/' || c == u'\\' || c < u' '; });
}

DeviceCatalogue::DeviceCatalogue(std::u16string program_folder, LayoutView& view, DeviceFinder& finder,
                                 LayoutDatabase& database)
    : m_program_folder(std::move(program_folder)), m_view(view), m_finder(finder), m_database(database) {}

// The result of ReadCatalogueFile is ignored: the default layout is still attempted, and with no
// models read LoadLayout finds no entry and returns false.
void DeviceCatalogue::ReadCatalogue() {
  ReadCatalogueFile();
  LoadLayout(kDefaultDeviceType);
}

bool DeviceCatalogue::ReadCatalogueFile() {
  m_models.clear();
  m_modes.clear();
  XmlDocument doc;
  // The search for config is at the top level of the file; after IntoElement, later searches look
  // among config's children.
  if (!doc.LoadFile(m_program_folder + kCatalogueFile) || !doc.FindElement(u"config")) return false;
  doc.IntoElement();

  if (doc.FindElement(u"device.info")) {
    doc.IntoElement();
    // Each keyboard is shown in the view as soon as it is read, before its modes, so the view
    // lists models in file order.
    while (doc.FindElement(u"keyboard")) {
      ModelEntry model{doc.GetAttribute(u"name"), Decimal(doc, u"device_type"), doc.GetAttribute(u"device_info")};
      m_view.AddDevice(model.name, 0, 0, model.device_type, false);
      doc.IntoElement();
      while (doc.FindElement(u"mode")) {
        ModelModeEntry mode;
        mode.product_name = doc.GetAttribute(u"product_name");
        // Each mode copies the device type and layout name of its keyboard, so it can be used
        // without the model list.
        mode.device_type = model.device_type;
        mode.layout_name = model.layout_name;
        mode.mode = Decimal(doc, u"value");
        mode.vendor_id = Hex(doc, u"vid");
        mode.product_id = Hex(doc, u"pid");
        mode.description = doc.GetAttribute(u"desc");
        mode.interface_pattern = doc.GetAttribute(u"hid_interface");
        // vid and pid are cut to 16 bits for the finder, while the record keeps the 32-bit values.
        m_finder.AddCatalogEntry(static_cast<uint16_t>(mode.vendor_id), static_cast<uint16_t>(mode.product_id),
                                 mode.product_name, mode.device_type, mode.mode, mode.interface_pattern);
        m_modes.push_back(std::move(mode));
      }
      doc.OutOfElement();
      m_models.push_back(std::move(model));
    }
    doc.OutOfElement();
  }

  // Searched after the catalogue: a `software` standing before it is not seen here.
  if (doc.FindElement(u"software")) {
    m_texts.name = doc.GetAttribute(u"name");
    m_texts.version = doc.GetAttribute(u"version");
    m_view.ShowSoftwareVersion(kVersionFormat + m_texts.version);
    doc.IntoElement();
    if (doc.FindElement(u"website")) m_texts.website = doc.GetAttribute(u"url");
    if (doc.FindElement(u"store")) m_texts.store = doc.GetAttribute(u"url");
    if (doc.FindElement(u"upgrade")) m_texts.update = doc.GetAttribute(u"url");
    if (doc.FindElement(u"copyright")) {
      m_texts.copyright = doc.GetAttribute(u"info");
      m_view.ShowCopyright(m_texts.copyright);
    }
    doc.OutOfElement();
  }
  return true;
}

// A device type without a model leaves the name empty, but the database is still reopened with
// that empty name and the device type is still recorded.
bool DeviceCatalogue::LoadLayout(int32_t device_type) {
  m_layout.firmware_url.clear();
  std::u16string name;
  std::u16string layout_name;
  const auto found = std::find_if(m_models.begin(), m_models.end(),
                                  [&](const ModelEntry& m) { return m.device_type == device_type; });
  if (found != m_models.end()) {
    name = found->name;
    layout_name = found->layout_name;
  }
  m_device_type = device_type;

  // The previous model's database is closed first, so only one model's database is open at a time.
  if (m_database.IsOpened()) m_database.Close();
  m_database.OpenForModel(name);
  m_database.SetDeviceType(device_type);

  // A device type without an entry names no file, so nothing is loaded; nor
  // does a layout name that would lead out of the layout folder.
  if (!IsLayoutFileName(layout_name)) return false;
  LayoutLoader loader(m_layout, m_view);
  return loader.Load(m_program_folder + kLayoutFolder + layout_name + kLayoutExtension);
}

void DeviceCatalogue::MarkConnected(const std::vector<bool>& connected) {
  // Modes beyond the end of connected are marked absent; e.g. three modes and flags {true} give
  // present 1, 0, 0.
  for (size_t i = 0; i < m_modes.size(); ++i) m_modes[i].present = i < connected.size() && connected[i] ? 1 : 0;
}

}  // namespace Orvane

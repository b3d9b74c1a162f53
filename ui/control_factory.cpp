#include "ui/control_factory.h"

#include "ui/controls/battery_ctrl.h"
#include "ui/controls/c_device_ctrl.h"
#include "ui/controls/download_button.h"
#include "ui/controls/key_func_control.h"
#include "ui/controls/keyboard_ctrl.h"
#include "ui/controls/upgrade_button.h"
#include "ui/m_control.h"

namespace Velum {

namespace {

using Maker = std::unique_ptr<MControl> (*)(MObject* parent, unsigned id, CRect rect, const std::u16string& title,
                                            int a, int b);

// Makers by constructor shape: what follows (parent, id, rect).
template <class T>
std::unique_ptr<MControl> VisibleEnabled(MObject* p, unsigned id, CRect r, const std::u16string&, int a, int b) {
  return std::make_unique<T>(p, id, r, a, b);
}
template <class T>
std::unique_ptr<MControl> TitleVisibleEnabled(MObject* p, unsigned id, CRect r, const std::u16string& t, int a,
                                              int b) {
  return std::make_unique<T>(p, id, r, t, a, b);
}
template <class T>
std::unique_ptr<MControl> Visible(MObject* p, unsigned id, CRect r, const std::u16string&, int a, int) {
  return std::make_unique<T>(p, id, r, a);
}
template <class T>
std::unique_ptr<MControl> TitleVisible(MObject* p, unsigned id, CRect r, const std::u16string& t, int a, int) {
  return std::make_unique<T>(p, id, r, t, a);
}

constexpr unsigned kWin = 1;    // window level
constexpr unsigned kPanel = 2;  // panel level
constexpr unsigned kBoth = kWin | kPanel;

struct ControlClass {
  const char16_t* name;
  unsigned levels;
  Maker make;  // null until the class is built
};

// Every class creatable by name. Adding a class: include its header and put
// its maker (VisibleEnabled<CArea>, TitleVisibleEnabled<MButton>, ...) in
// its row.
const ControlClass kClasses[] = {
    {u"CArea", kBoth, nullptr},
    {u"MText", kBoth, nullptr},
    {u"MPicture", kBoth, nullptr},
    {u"CPhotoFrame", kBoth, nullptr},
    {u"CSliderPicture", kBoth, nullptr},
    {u"CGifPicture", kBoth, nullptr},
    {u"MProgress", kBoth, nullptr},
    {u"MSlider", kBoth, nullptr},
    {u"MLevelCtrl", kBoth, nullptr},
    {u"MButton", kBoth, nullptr},
    {u"CImageButton", kBoth, nullptr},
    {u"CTextButton", kBoth, nullptr},
    {u"CCheckButton", kBoth, nullptr},
    {u"CRadioButton", kBoth, nullptr},
    {u"CColorButton", kBoth, nullptr},
    {u"MSpinButton", kBoth, nullptr},
    {u"CSpinButton", kBoth, nullptr},
    {u"CSwitchButton", kBoth, nullptr},
    {u"CIconButton", kBoth, nullptr},
    {u"CTimerButton", kBoth, nullptr},
    {u"CHelpButton", kBoth, nullptr},
    {u"MEdit", kBoth, nullptr},
    {u"MRichEdit", kBoth, nullptr},
    {u"MEditEx", kBoth, nullptr},
    {u"MComboBox", kBoth, nullptr},
    {u"MTabCtrl", kBoth, nullptr},
    {u"MTabLayout", kBoth, nullptr},
    {u"MListBox", kBoth, nullptr},
    {u"MPalette", kBoth, nullptr},
    {u"CColorPalette", kBoth, nullptr},
    {u"CColorSelect", kBoth, nullptr},
    {u"CirclePalette", kBoth, nullptr},
    {u"MenuItem", kBoth, nullptr},
    {u"KeyboardCtrl", kBoth, Visible<KeyboardCtrl>},
    {u"CDeviceCtrl", kBoth, VisibleEnabled<CDeviceCtrl>},
    {u"CComboBoxList", kWin, nullptr},
    {u"BatteryCtrl", kWin, VisibleEnabled<BatteryCtrl>},
    {u"KeyFuncControl", kPanel, Visible<KeyFuncControl>},
    {u"DListBox", kPanel, nullptr},
    {u"CRecordList", kPanel, nullptr},
    {u"UpgradeButton", kPanel, TitleVisibleEnabled<UpgradeButton>},
    {u"DownloadButton", kPanel, TitleVisibleEnabled<DownloadButton>},
};

const ControlClass* Find(ControlLevel level, std::u16string_view name) {
  if (name.empty()) return nullptr;
  unsigned want = level == ControlLevel::kWindow ? kWin : kPanel;
  for (const ControlClass& c : kClasses) {
    if (name == c.name) return (c.levels & want) ? &c : nullptr;
  }
  return nullptr;
}

}  // namespace

std::unique_ptr<MControl> ControlFactory::Create(ControlLevel level, MObject* parent, std::u16string_view name,
                                                 unsigned id, CRect rect, const std::u16string& title, int a,
                                                 int b) {
  const ControlClass* c = Find(level, name);
  if (c == nullptr || c->make == nullptr) return nullptr;
  return c->make(parent, id, rect, title, a, b);
}

bool ControlFactory::Accepts(ControlLevel level, std::u16string_view name) { return Find(level, name) != nullptr; }

}  // namespace Velum

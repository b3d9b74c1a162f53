/*
 * Maps a control class name and a window or panel level to a constructor call through a fixed
 * table. Each row pairs a name with the levels that accept it and a maker function. The makers are
 * template adapters that take one common argument list (parent, id, rect, title, a, b) and forward
 * only the parts a class's constructor takes, so every row fits one function pointer type. Create
 * and Accepts both go through Find, which scans the table in order. CreateBalloon instead builds
 * the toolkit's balloon control directly and hands it back as the abstract Balloon.
 */
#include "ui/control_factory.h"

#include "ui/controls/battery_ctrl.h"
#include "ui/controls/m_air_bladder.h"
#include "ui/controls/c_area.h"
#include "ui/controls/c_check_button.h"
#include "ui/controls/c_color_button.h"
#include "ui/controls/c_color_palette.h"
#include "ui/controls/c_color_select.h"
#include "ui/controls/c_combo_box_list.h"
#include "ui/controls/c_device_ctrl.h"
#include "ui/controls/c_gif_picture.h"
#include "ui/controls/c_help_button.h"
#include "ui/controls/c_icon_button.h"
#include "ui/controls/c_image_button.h"
#include "ui/controls/c_photo_frame.h"
#include "ui/controls/c_record_list.h"
#include "ui/controls/c_radio_button.h"
#include "ui/controls/c_slider_picture.h"
#include "ui/controls/c_spin_button.h"
#include "ui/controls/c_switch_button.h"
#include "ui/controls/c_text_button.h"
#include "ui/controls/c_timer_button.h"
#include "ui/controls/circle_palette.h"
#include "ui/controls/d_list_box.h"
#include "ui/controls/download_button.h"
#include "ui/controls/key_func_control.h"
#include "ui/controls/keyboard_ctrl.h"
#include "ui/controls/m_button.h"
#include "ui/controls/m_combo_box.h"
#include "ui/controls/m_edit.h"
#include "ui/controls/m_edit_ex.h"
#include "ui/controls/m_level_ctrl.h"
#include "ui/controls/m_list_box.h"
#include "ui/controls/m_palette.h"
#include "ui/controls/m_picture.h"
#include "ui/controls/m_progress.h"
#include "ui/controls/m_rich_edit.h"
#include "ui/controls/m_slider.h"
#include "ui/controls/m_spin_button.h"
#include "ui/controls/m_tab_ctrl.h"
#include "ui/controls/m_tab_layout.h"
#include "ui/controls/m_text.h"
#include "ui/controls/menu_item.h"
#include "ui/controls/upgrade_button.h"
#include "ui/m_control.h"

namespace Velum {

namespace {

using Maker = std::unique_ptr<MControl> (*)(MObject* parent, unsigned id, CRect rect, const std::u16string& title,
                                            int a, int b);

// Makers by constructor shape: what follows (parent, id, rect).
template <class T>
std::unique_ptr<MControl> VisibleEnabled(MObject* p, unsigned id, CRect r, const std::u16string&, int a, int b) {
  // Drops the title: for CArea, arguments (u"Save", 1, 0) become CArea(p, id, r, 1, 0).
  return std::make_unique<T>(p, id, r, a, b);
}
template <class T>
std::unique_ptr<MControl> TitleVisibleEnabled(MObject* p, unsigned id, CRect r, const std::u16string& t, int a,
                                              int b) {
  return std::make_unique<T>(p, id, r, t, a, b);
}
template <class T>
std::unique_ptr<MControl> Visible(MObject* p, unsigned id, CRect r, const std::u16string&, int a, int) {
  // Drops the title and b: for MListBox, arguments (u"x", 1, 0) become MListBox(p, id, r, 1).
  return std::make_unique<T>(p, id, r, a);
}
template <class T>
std::unique_ptr<MControl> TitleVisible(MObject* p, unsigned id, CRect r, const std::u16string& t, int a, int) {
  // Keeps the title and a and drops b, as MText's row uses.
  return std::make_unique<T>(p, id, r, t, a);
}

// Bit flags: a row's levels are tested against one of these with &, so kBoth rows pass at either
// level.
constexpr unsigned kWin = 1;    // window level
constexpr unsigned kPanel = 2;  // panel level
constexpr unsigned kBoth = kWin | kPanel;

struct ControlClass {
  // Compared with the requested name as a whole string, so case and length must match exactly.
  const char16_t* name;
  // Bits of kWin and kPanel naming the levels that accept the name.
  unsigned levels;
  Maker make;  // null until the class is built
};

// Every class creatable by name. Adding a class: include its header and put
// its maker (VisibleEnabled<CArea>, TitleVisibleEnabled<MButton>, ...) in
// its row.
const ControlClass kClasses[] = {
    {u"CArea", kBoth, VisibleEnabled<CArea>},
    {u"MText", kBoth, TitleVisible<MText>},
    {u"MPicture", kBoth, VisibleEnabled<MPicture>},
    {u"CPhotoFrame", kBoth, VisibleEnabled<CPhotoFrame>},
    {u"CSliderPicture", kBoth, VisibleEnabled<CSliderPicture>},
    {u"CGifPicture", kBoth, VisibleEnabled<CGifPicture>},
    {u"MProgress", kBoth, VisibleEnabled<MProgress>},
    {u"MSlider", kBoth, VisibleEnabled<MSlider>},
    {u"MLevelCtrl", kBoth, VisibleEnabled<MLevelCtrl>},
    {u"MButton", kBoth, TitleVisibleEnabled<MButton>},
    {u"CImageButton", kBoth, TitleVisibleEnabled<CImageButton>},
    {u"CTextButton", kBoth, TitleVisibleEnabled<CTextButton>},
    {u"CCheckButton", kBoth, TitleVisibleEnabled<CCheckButton>},
    {u"CRadioButton", kBoth, TitleVisibleEnabled<CRadioButton>},
    {u"CColorButton", kBoth, VisibleEnabled<CColorButton>},
    {u"MSpinButton", kBoth, VisibleEnabled<MSpinButton>},
    {u"CSpinButton", kBoth, VisibleEnabled<CSpinButton>},
    {u"CSwitchButton", kBoth, VisibleEnabled<CSwitchButton>},
    {u"CIconButton", kBoth, TitleVisibleEnabled<CIconButton>},
    {u"CTimerButton", kBoth, TitleVisibleEnabled<CTimerButton>},
    {u"CHelpButton", kBoth, TitleVisibleEnabled<CHelpButton>},
    {u"MEdit", kBoth, TitleVisibleEnabled<MEdit>},
    {u"MRichEdit", kBoth, TitleVisibleEnabled<MRichEdit>},
    {u"MEditEx", kBoth, TitleVisibleEnabled<MEditEx>},
    {u"MComboBox", kBoth, VisibleEnabled<MComboBox>},
    {u"MTabCtrl", kBoth, VisibleEnabled<MTabCtrl>},
    {u"MTabLayout", kBoth, Visible<MTabLayout>},
    {u"MListBox", kBoth, Visible<MListBox>},
    {u"MPalette", kBoth, Visible<MPalette>},
    {u"CColorPalette", kBoth, Visible<CColorPalette>},
    {u"CColorSelect", kBoth, Visible<CColorSelect>},
    {u"CirclePalette", kBoth, VisibleEnabled<CirclePalette>},
    {u"MenuItem", kBoth, TitleVisibleEnabled<MenuItem>},
    {u"KeyboardCtrl", kBoth, Visible<KeyboardCtrl>},
    {u"CDeviceCtrl", kBoth, VisibleEnabled<CDeviceCtrl>},
    {u"CComboBoxList", kWin, VisibleEnabled<CComboBoxList>},
    {u"BatteryCtrl", kWin, VisibleEnabled<BatteryCtrl>},
    {u"KeyFuncControl", kPanel, Visible<KeyFuncControl>},
    {u"DListBox", kPanel, Visible<DListBox>},
    {u"CRecordList", kPanel, Visible<CRecordList>},
    {u"UpgradeButton", kPanel, TitleVisibleEnabled<UpgradeButton>},
    {u"DownloadButton", kPanel, TitleVisibleEnabled<DownloadButton>},
};

const ControlClass* Find(ControlLevel level, std::u16string_view name) {
  if (name.empty()) return nullptr;
  // Any level other than kWindow is treated as the panel level.
  unsigned want = level == ControlLevel::kWindow ? kWin : kPanel;
  for (const ControlClass& c : kClasses) {
    // The first row whose name matches decides, even when its level bit is missing. BatteryCtrl
    // has only kWin, so at the panel level want is 2, 1 & 2 is 0, and the answer is null; a later
    // row with the same name is never reached.
    if (name == c.name) return (c.levels & want) ? &c : nullptr;
  }
  return nullptr;
}

}  // namespace

std::unique_ptr<MControl> ControlFactory::Create(ControlLevel level, MObject* parent, std::u16string_view name,
                                                 unsigned id, CRect rect, const std::u16string& title, int a,
                                                 int b) {
  const ControlClass* c = Find(level, name);
  // Accepts answers true for a row with a null maker, but Create still returns null for it.
  if (c == nullptr || c->make == nullptr) return nullptr;
  return c->make(parent, id, rect, title, a, b);
}

bool ControlFactory::Accepts(ControlLevel level, std::u16string_view name) { return Find(level, name) != nullptr; }

std::unique_ptr<Balloon> ControlFactory::CreateBalloon(HWND owner) {
  auto balloon = std::make_unique<MAirBladder>();
  // When the pop-up cannot be created, the new object is dropped here and destroyed. The
  // conversion to the Balloon pointer on return needs MAirBladder to derive from Balloon.
  if (balloon->CreateBalloon(owner) == nullptr) return nullptr;
  return balloon;
}

}  // namespace Velum

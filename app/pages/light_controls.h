// The light page's controls: their ids, groups and language texts.
//
// Ids 135..156 belong to the music lighting (LightEffectExtension); the page's
// own frames and headings that no other id names use 260 and up.
#pragma once

#include <cstdint>
#include <string>

#include "ui/c_rect.h"
#include "ui/controls/m_tab_layout.h"

namespace Velum {
class CArea;
class MText;
}  // namespace Velum

namespace Orvane::LightControl {

// ---- effects ----
inline constexpr unsigned kEffectList = 71;     // DListBox, item data = mode
inline constexpr unsigned kKeyboardView = 72;   // KeyboardCtrl

// ---- parameters ----
inline constexpr unsigned kBrightnessCaption = 74;
inline constexpr unsigned kBrightness = 75;
inline constexpr unsigned kSpeedCaption = 76;
inline constexpr unsigned kSpeed = 77;
inline constexpr unsigned kDirectionCaption = 78;
inline constexpr unsigned kLeft = 79;
inline constexpr unsigned kRight = 80;
inline constexpr unsigned kUp = 81;
inline constexpr unsigned kDown = 82;

// ---- palettes: a caption, then eight buttons; index = id - first ----
inline constexpr unsigned kPalette1Caption = 83;
inline constexpr unsigned kPalette1 = 84;       // 84 colourful, 85 red .. 91 white
inline constexpr unsigned kPalette2Caption = 92;
inline constexpr unsigned kPalette2 = 93;       // 93 black, 94 red .. 100 white
inline constexpr unsigned kPalette3Caption = 101;
inline constexpr unsigned kPalette3 = 102;      // as palette 1
inline constexpr int kPaletteSize = 8;

// ---- per-key colours ----
inline constexpr unsigned kSlotList = 110;      // MComboBox, data 1..3
inline constexpr unsigned kSaveKeys = 111;      // MButton
inline constexpr int kSlotCount = 3;

// ---- the free colour ----
inline constexpr unsigned kColourButton = 112;  // CColorButton showing it
inline constexpr unsigned kColourful = 113;     // CCheckButton
inline constexpr unsigned kColourCaption = 114;
inline constexpr unsigned kWheel = 116;         // CirclePalette
inline constexpr unsigned kRedLabel = 117;      // 117..119 labels
inline constexpr unsigned kRedSlider = 120;     // 120..122 sliders 0..255
inline constexpr unsigned kRedEdit = 123;       // 123..125 edits
inline constexpr unsigned kReadyColours = 126;  // 126..134
inline constexpr int kReadyColourCount = 9;

// ---- areas: area n has caption kAreaFirst + 8 (n - 1) and its seven buttons after it ----
inline constexpr unsigned kAreaFirst = 157;
inline constexpr unsigned kAreaStride = 8;
inline constexpr unsigned kAreaLast = 204;

// ---- the page's own frames and headings ----
inline constexpr unsigned kEffectFrame = 260;
inline constexpr unsigned kViewFrame = 261;
inline constexpr unsigned kParameterFrame = 262;
inline constexpr unsigned kColourFrame = 263;
inline constexpr unsigned kEffectCaption = 264;
inline constexpr unsigned kPaletteTray = 265;   // 265..267 behind palettes 1..3
inline constexpr unsigned kAreaTray = 268;      // 268..273 behind areas 1..6

// ---- groups ----
inline constexpr char16_t kLeftRightGroup[] = u"IDC_LIGHT_STC_DIRECTION1";
inline constexpr char16_t kUpDownGroup[] = u"IDC_LIGHT_STC_DIRECTION2";
inline constexpr char16_t kPalette1Group[] = u"IDC_LIGHT_STC_COLORS";
inline constexpr char16_t kPalette2Group[] = u"IDC_LIGHT_STC_COLORSS";
inline constexpr char16_t kPalette3Group[] = u"IDC_LIGHT_STC_COLORSSS";
inline constexpr char16_t kColourGroup[] = u"IDC_CUSTOMLIGHT_STC_LIGHTCOLOR";
inline constexpr char16_t kReadyGroup[] = u"IDC_LIGHT_STC_DEFAULTCOLOR";
inline constexpr char16_t kAreaGroupPrefix[] = u"IDC_LIGHT_CUSTOM_STC_AREA";  // followed by 1..6

// ---- language texts (section KB.DIALOG) ----
namespace Text {
inline constexpr int kEffects = 84;
inline constexpr int kBrightness = 82;
inline constexpr int kSpeed = 83;
inline constexpr int kDirection = 85;
inline constexpr int kCustomSlot = 86;          // "%s 1" .. "%s 3"
inline constexpr int kSave = 87;
inline constexpr int kPalette = 89;
inline constexpr int kColourful = 90;
inline constexpr int kCustomColour = 91;
inline constexpr int kRed = 1200;
inline constexpr int kGreen = 1201;
inline constexpr int kBlue = 1202;
}  // namespace Text

// ---- building ----
// A control made by class name in the page's container, as its class; null
// when the class is unknown.
template <class T>
T* Create(Velum::MTabLayout& container, const char16_t* class_name, unsigned id, const std::u16string& title = {}) {
  return dynamic_cast<T*>(container.CreateControl(class_name, id, Velum::CRect(), title));
}
// A heading or label: white, left-aligned, centred vertically, not taking the mouse.
Velum::MText* CreateCaption(Velum::MTabLayout& container, unsigned id, int font_size = 14);
// A dark translucent frame behind a group of controls.
Velum::CArea* CreateFrame(Velum::MTabLayout& container, unsigned id);
// A lighter tray behind a row of colour buttons, so that a black one shows
// and the chosen one's ring stands out.
Velum::CArea* CreateTray(Velum::MTabLayout& container, unsigned id);
// The tray's place around a row of `count` buttons of `size` pixels, `step` apart.
Velum::CRect TrayAround(int left, int top, int count, int size, int step);
inline constexpr uint32_t kCaptionColour = 0xFFFFFFFF;
inline constexpr uint32_t kLabelColour = 0xFFB4BECD;

}  // namespace Orvane::LightControl

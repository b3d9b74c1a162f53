#include "app/pages/custom_key_page.h"

#include <algorithm>
#include <vector>

#include "app/c_ui_message_box.h"
#include "app/main_window_messages.h"
#include "app/main_window_state.h"
#include "app/pages/custom_key_dlg.h"
#include "app/pages/page_host.h"
#include "files/language_texts.h"
#include "files/layout_model.h"
#include "keys/key_function_catalogue.h"
#include "keys/key_picker_catalogue.h"
#include "store/key_assignment_store.h"
#include "ui/controls/c_area.h"
#include "ui/controls/key_func_control.h"
#include "ui/controls/keyboard_ctrl.h"
#include "ui/controls/m_tab_layout.h"
#include "ui/controls/m_text.h"
#include "ui/host/window_system.h"
#include "ui/menu_wnd.h"
#include "ui/notify_codes.h"

namespace Orvane {

using Velum::CRect;
namespace Msg = MainWindowMessage;

namespace {

// The key menu reports its choice with the first; a key's profile switch
// reaches the page with the second.
constexpr Velum::UINT kMessages[] = {Msg::kKeyMenu, Msg::kSwitchProfile};

const PageDescription kDescription{
    .position = Page::kCustomKey,
    .tab_id = 1,
    .tab_picture = u"icon\\tab_customkey.png",
    .tab_text = 51,
    .title_text = 51,
    .icon = u"icon\\icon_keyboard.png",
    .change_bit = kChangeCustomKey,
    .messages = kMessages,
};

constexpr int kRefusalText = 365;
constexpr int kRefusalTitleText = 366;
constexpr int kDisabledText = 202;
constexpr int kMacroPrefixText = 331;
constexpr int kHintText = 1100;
constexpr int kDefaultFunctionText = 1102;  // the tip of a key with its factory function
constexpr int kPickerCaptionText = 203;
// Picker cells whose built-in label is wider than the cell get a short one.
constexpr struct {
  int code;
  int text;
} kShortLabels[] = {{71, 1103}, {83, 1104}};  // Scroll Lock, Num Lock
constexpr int kMenuWidth = 200;
constexpr int kMenuFrame = 30;
constexpr int kHighCode = 500;  // picker codes from here are stored as type 12

// Page geometry, pixels.
constexpr int kMargin = 16;
constexpr int kColumnWidth = 220;
constexpr int kHintHeight = 26;
constexpr int kViewHeight = 300;
constexpr int kCaptionHeight = 24;
constexpr uint32_t kHintColour = 0xFFAAB4BE;
constexpr uint32_t kCaptionColour = 0xFFDCDCDC;
constexpr Velum::COLORREF kAreaColour = 0x2A2018;  // 0x00BBGGRR

constexpr struct {
  unsigned id;
  int text;
} kMenuItems[] = {
    {CustomKeyPage::kMenuReset, 201},
    {CustomKeyPage::kMenuMacro, 206},
    {CustomKeyPage::kMenuShortcut, 209},
    {CustomKeyPage::kMenuDisable, 202},
};

std::u16string Text(int id) { return GetText(kDialogSection, id); }

Velum::MText* MakeText(Velum::MTabLayout& container, unsigned id, int size, uint32_t colour, unsigned h_align) {
  auto* label = static_cast<Velum::MText*>(container.CreateControl(u"MText", id, CRect(), u""));
  label->SetFontWidth(size);
  label->SetTextColor(colour);
  label->SetAlignment(h_align, 4);
  label->SetRresponse(0);
  return label;
}

}  // namespace

CustomKeyPage::CustomKeyPage(PageHost& host) : host_(host), profiles_(host, *this) {}

CustomKeyPage::~CustomKeyPage() = default;

const PageDescription& CustomKeyPage::Description() const { return kDescription; }

// ---------------------------------------------------------------------------
// Building and places
// ---------------------------------------------------------------------------

void CustomKeyPage::Build(Velum::MDialog&, Velum::MTabLayout* container) {
  if (container == nullptr) return;
  container_ = container;
  picker_area_ = static_cast<Velum::CArea*>(container->CreateArea(u"CArea", kPickerAreaId, CRect(), u""));
  picker_area_->SetTransparent(60, 60, kAreaColour);
  profiles_.Build(*container);

  hint_ = MakeText(*container, kHintId, 14, kHintColour, 1);
  picker_caption_ = MakeText(*container, kPickerCaptionId, 15, kCaptionColour, 0);

  view_ = static_cast<Velum::KeyboardCtrl*>(container->CreateControl(u"KeyboardCtrl", kKeyboardViewId, CRect(), u""));
  view_->SetKeyboardCtrlMode(Velum::KeyboardCtrl::kModeAssign);
  view_->EnableKBTips(true);

  picker_ = static_cast<Velum::KeyFuncControl*>(container->CreateControl(u"KeyFuncControl", kPickerId, CRect(), u""));
  picker_->InitItemInfo();
  picker_->SetImage(u"img_keyfunc.png", 4);
  picker_->SetFontWidth(12);
  picker_->SetTextColor(0xFFFFFFFF);
  TakeTexts();
}

// The profiles in a column on the left; on the right the hint, the keyboard
// view and, below it, the picker on its area, both centred.
void CustomKeyPage::Layout(const CRect&, const CRect& area) {
  if (view_ == nullptr) return;
  const int top = area.top + kMargin;
  const int bottom = area.bottom - kMargin;
  CRect column(area.left + kMargin, top, area.left + kMargin + kColumnWidth, bottom);
  profiles_.Layout(column);

  const int left = column.right + kMargin;
  const int right = area.right - kMargin;
  hint_->SetRect(CRect(left, top, right, top + kHintHeight));
  view_rect_ = CRect(left, top + kHintHeight + 4, right, top + kHintHeight + 4 + kViewHeight);
  PlaceView();

  const int caption_top = view_rect_.bottom + 10;
  CRect picker_area(left, caption_top + kCaptionHeight + 4, right, bottom);
  picker_area_->SetRect(picker_area);
  const int picker_left = left + (picker_area.Width() - kPickerWidth) / 2;
  const int picker_top = picker_area.top + std::max(0, (picker_area.Height() - kPickerHeight) / 2);
  picker_->SetRect(CRect(picker_left, picker_top, picker_left + kPickerWidth, picker_top + kPickerHeight));
  picker_caption_->SetRect(CRect(picker_left, caption_top, right, caption_top + kCaptionHeight));
}

void CustomKeyPage::PlaceView() {
  if (view_ != nullptr && !view_rect_.IsRectEmpty() && view_->GetRect() != view_rect_) view_->SetRect(view_rect_);
}

void CustomKeyPage::ApplyTexts() {
  if (view_ == nullptr) return;
  TakeTexts();
  profiles_.ApplyTexts();
  // The tips' titles and bodies are texts too.
  ShowAssignments();
}

// The page's own labels, the view's tip heading and the picker's function descriptions.
void CustomKeyPage::TakeTexts() {
  hint_->SetTitle(Text(kHintText));
  picker_caption_->SetTitle(Text(kPickerCaptionText));
  view_->SetTitle(Text(kDefaultFunctionText));
  for (const ConsumerFunction& function : ConsumerFunctions()) {
    picker_->SetItemDesc(function.code, Text(function.description_text));
  }
  for (const auto& label : kShortLabels) picker_->SetItemDesc(label.code, Text(label.text));
  picker_->UpdateControl(1, 0);
}

// ---------------------------------------------------------------------------
// The page's life
// ---------------------------------------------------------------------------

void CustomKeyPage::OnShown() {
  PlaceView();
  ShowAssignments();
}

// Worker command 5: the profiles from the store, the current one shown.
void CustomKeyPage::Refresh() {
  PlaceView();
  profiles_.Load();
}

int CustomKeyPage::OnMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) {
  if (id == kKeyboardViewId) {
    if (code == Velum::kNotifyClick) {
      SelectKey();
    } else if (code == Velum::kNotifyRightClick) {
      if (SelectKey()) OpenKeyMenu();
    } else {
      MarkPicker(0, 0, 0);
    }
    return 1;
  }
  if (id == kPickerId) {
    ChooseFunction();
    return 1;
  }
  if (code == kChooseFunctionCode && id != ProfileList::kListId) {
    ChooseFunction();
    return 1;
  }
  return profiles_.OnMessage(id, code, wParam, lParam);
}

Velum::LRESULT CustomKeyPage::OnWindowMessage(Velum::UINT msg, Velum::WPARAM, Velum::LPARAM lParam) {
  if (msg == Msg::kSwitchProfile) {
    profiles_.SwitchTo(static_cast<int32_t>(lParam));
    return 0;
  }
  if (msg == Msg::kKeyMenu) RunMenuCommand(static_cast<unsigned>(lParam));
  return 0;
}

// ---------------------------------------------------------------------------
// Keys
// ---------------------------------------------------------------------------

bool CustomKeyPage::SelectKey() {
  current_key_ = view_->GetCurrentKeyValue();
  // The view paints its selection at its own pace; the click's result shows at once.
  view_->UpdateControl(1, 0);
  if (current_key_ < 1) {
    MarkPicker(0, 0, 0);
    return false;
  }
  if (current_key_ == kUnassignableKeyCode) {
    MarkPicker(0, 0, 0);
    view_->SetSelectItem(-1);
    RefuseKey();
    return false;
  }
  CheckPickerFor(current_key_);
  return true;
}

// The picker marks the item of the key's function when that is another key
// (or a function of the icon row), else nothing.
void CustomKeyPage::CheckPickerFor(int key_code) {
  KeyAssignmentRecord row;
  const MainWindowState& state = host_.State();
  if (GetKeyAssignment(state.current_profile, state.fn_layer, key_code, row) &&
      row.macro_type == static_cast<int>(KeyFunctionType::kKey)) {
    MarkPicker(row.macro_value, row.macro_value2, row.macro_value3);
  } else {
    MarkPicker(0, 0, 0);
  }
}

// Repainting the picker is the dearest part of most changes on this page: its
// check is set again only when that changes what it shows or holds.
void CustomKeyPage::MarkPicker(int code, int second, int third) {
  int target = -1;
  Velum::KeyFuncControl::Item item;
  for (int index = 0; code != 0 && picker_->GetItem(index, item); ++index) {
    if (item.item_data == code && item.second_key == second && item.third_key == third) {
      target = index;
      break;
    }
  }
  if (picker_->GetClickedIndex() == -1 && picker_->GetCheckedIndex() == target) return;
  picker_->SetItemCheckByItemData(code, second, third);
}

void CustomKeyPage::RefuseKey() {
  host_.ShowMessageBox(Text(kRefusalTitleText), Text(kRefusalText), CUIMessageBox::kStyleOk);
}

// The menu opens at the pointer, above it where the screen ends below. It is
// not modal: a modal menu disables the window, and a press beside the menu
// could then not take it away; this one closes when another window takes the
// activation. Its choice comes back as the window message kKeyMenu.
void CustomKeyPage::OpenKeyMenu() {
  Velum::POINT cursor{0, 0};
  Velum::GetCursorPos(&cursor);
  auto* menu = new Velum::MenuWnd(container_);
  if (menu->Create(host_.OwnerWindow(), cursor, Msg::kKeyMenu, kMenuFrame, kMenuWidth, Velum::kBackModeFrame) ==
      nullptr) {
    delete menu;
    return;
  }
  for (const auto& item : kMenuItems) menu->AddMenu(Text(item.text), item.id);
  Velum::MONITORINFO info;
  if (Velum::GetMonitorInfo(Velum::MonitorFromPoint(cursor, Velum::MONITOR_DEFAULTTONEAREST), &info) &&
      cursor.y + menu->GetMenuHeight() > info.rcWork.bottom) {
    menu->SetWindowPos(nullptr, cursor.x, cursor.y - menu->GetMenuHeight(), 0, 0,
                       Velum::SWP_NOSIZE | Velum::SWP_NOZORDER | Velum::SWP_NOACTIVATE);
  }
  // The menu deletes itself when its window goes.
  menu->ShowWindow(Velum::SW_SHOW);
  Velum::SetForegroundWindow(menu->GetSafeHwnd());
}

void CustomKeyPage::RunMenuCommand(unsigned item) {
  KeyAssignmentRecord row;
  switch (item) {
    case kMenuReset:
      row.macro_type = static_cast<int>(KeyFunctionType::kFactory);
      SaveAndShow(row);
      break;
    case kMenuDisable:
      row.macro_type = static_cast<int>(KeyFunctionType::kDisabled);
      row.macro_value = 1;
      row.macro_desc = Text(kDisabledText);
      SaveAndShow(row);
      break;
    case kMenuMacro:
    case kMenuShortcut: {
      if (current_key_ < 1 || current_key_ == kUnassignableKeyCode) return;
      int kind = item == kMenuMacro ? CustomKeyDlg::kKindMacro : CustomKeyDlg::kKindShortcut;
      unsigned result = ShowCustomKeyDlg(host_.OwnerWindow(), current_key_, host_.State().current_profile, kind);
      if (result != Velum::IDOK) return;
      ShowAssignments();
      host_.RebuildInterceptTable();
      break;
    }
    default:
      break;
  }
}

void CustomKeyPage::ChooseFunction() {
  if (current_key_ == kUnassignableKeyCode) {
    RefuseKey();
    return;
  }
  int unused = 0;
  KeyAssignmentRecord row;
  if (!picker_->GetCurItemData(unused, row.macro_value, row.macro_value2, row.macro_value3, row.macro_desc)) return;
  row.macro_type = static_cast<int>(row.macro_value < kHighCode ? KeyFunctionType::kKey : KeyFunctionType::kPickerHigh);
  SaveAndShow(row);
}

void CustomKeyPage::SaveAndShow(KeyAssignmentRecord row) {
  const MainWindowState& state = host_.State();
  row.profile = state.current_profile;
  row.fn_layer = state.fn_layer;
  row.key_code = current_key_;
  const auto key = static_cast<uint32_t>(current_key_);
  if (SaveKeyAssignment(row) == 0) {
    view_->SetTipKey(key, u"", u"");
    view_->SetKeyCheck(key, 0);
    view_->SetSelectItem(-1);
    view_->UpdateControl(1, 0);
    MarkPicker(0, 0, 0);
  } else {
    view_->SetKeyCheck(key, 1);
    std::u16string title;
    std::u16string body;
    if (TipOf(row, title, body)) view_->SetTipKey(key, title, body);
    view_->UpdateControl(1, 0);
    // The picker marks the key's function only while that is one of its items.
    if (row.macro_type == static_cast<int>(KeyFunctionType::kKey) ||
        row.macro_type == static_cast<int>(KeyFunctionType::kPickerHigh)) {
      MarkPicker(row.macro_value, row.macro_value2, row.macro_value3);
    } else {
      MarkPicker(0, 0, 0);
    }
  }
  host_.RebuildInterceptTable();
}

void CustomKeyPage::ShowAssignments() {
  if (view_ == nullptr) return;
  view_->ResetAllItemCheck(0);
  view_->ResetTipKey();
  const MainWindowState& state = host_.State();
  std::vector<KeyAssignmentRecord> rows;
  ListKeyAssignments(state.current_profile, state.fn_layer, rows);
  for (const KeyAssignmentRecord& row : rows) {
    const auto key = static_cast<uint32_t>(row.key_code);
    view_->SetKeyCheck(key, 1);
    std::u16string title;
    std::u16string body;
    if (TipOf(row, title, body)) view_->SetTipKey(key, title, body);
  }
  // The key the picker acts on stays in sight, with its function marked.
  if (current_key_ > 0 && current_key_ != kUnassignableKeyCode) {
    view_->SetSelectItem(KeyIndex(current_key_));
    CheckPickerFor(current_key_);
  } else {
    MarkPicker(0, 0, 0);
  }
  view_->UpdateControl(1, 0);
}

bool CustomKeyPage::TipOf(const KeyAssignmentRecord& row, std::u16string& title, std::u16string& body) const {
  int title_text = FunctionTitleText(row.macro_type);
  if (title_text == 0) return false;
  title = Text(title_text);
  switch (static_cast<KeyFunctionType>(row.macro_type)) {
    case KeyFunctionType::kMouse: {
      body = row.macro_desc;
      for (const MouseButtonValue& button : MouseButtonValues()) {
        if (button.value == row.macro_value) body = Text(button.label_text);
      }
      break;
    }
    case KeyFunctionType::kShortcut:
      body = Text(ShortcutLabelText(row.macro_value));
      break;
    case KeyFunctionType::kMacro:
      body = MacroTipName(row.macro_desc, GetCurrentLanguage(), Text(kMacroPrefixText));
      break;
    case KeyFunctionType::kDisabled:
      body.clear();
      break;
    default:
      body = row.macro_desc;
      break;
  }
  return true;
}

int CustomKeyPage::KeyIndex(int key_code) const {
  for (const Velum::KEY_INFO* key : view_->GetKeyItems()) {
    if (key->key_value == static_cast<uint32_t>(key_code)) return key->index;
  }
  return -1;
}

void CustomKeyPage::EnableKeyboardView(bool enable) {
  if (view_ != nullptr) view_->SetEnabled(enable ? 1 : 0);
}

}  // namespace Orvane

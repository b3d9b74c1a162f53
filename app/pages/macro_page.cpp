// MacroPage: its controls, the macro list and the editing of events and
// play settings. Recording is in macro_page_recorder.cpp.
#include "app/pages/macro_page.h"

#include <algorithm>
#include <climits>
#include <initializer_list>
#include <vector>

#include "app/c_ui_message_box.h"
#include "app/main_window_messages.h"
#include "app/main_window_state.h"
#include "app/pages/page_host.h"
#include "app/pages/recorder_hook.h"
#include "files/language_texts.h"
#include "files/layout_model.h"
#include "keys/key_event_name.h"
#include "macros/macro_names.h"
#include "store/macro_store.h"
#include "ui/controls/c_area.h"
#include "ui/controls/c_image_button.h"
#include "ui/controls/c_radio_button.h"
#include "ui/controls/c_record_list.h"
#include "ui/controls/d_list_box.h"
#include "ui/controls/m_button.h"
#include "ui/controls/m_combo_box.h"
#include "ui/controls/m_edit.h"
#include "ui/controls/m_tab_layout.h"
#include "ui/controls/m_text.h"
#include "ui/host/keyboard_input.h"
#include "ui/host/window_system.h"
#include "ui/m_dialog.h"
#include "ui/menu_wnd.h"
#include "ui/notify_codes.h"

namespace Orvane {

using Velum::CRect;

namespace {

// The macro list's menu, the recorder's keys, the key box's raw input, and the
// end of a recorder's hook that nobody asked for.
constexpr Velum::UINT kMessages[] = {MainWindowMessage::kMacroMenu, MainWindowMessage::kRecorderKey,
                                      Velum::WM_INPUT, Velum::kKeyboardHookEnded};

// Describes the page to its host: its place, its tab picture and icon, text 52 for both the tab
// and the title, its change bit, and the four messages in kMessages, which OnWindowMessage
// handles.
const PageDescription kDescription{
    .position = Page::kMacro,
    .tab_id = 2,
    .tab_picture = u"icon\\tab_macro.png",
    .tab_text = 52,
    .title_text = 52,
    .icon = u"icon\\icon_macro.png",
    .change_bit = kChangeMacro,
    .messages = kMessages,
};

// The range of play counts. SavePlaySettings clamps the count box into it and writes the clamped
// value back into the box.
constexpr int kMinPlayTimes = 1;
constexpr int kMaxPlayTimes = 99;
// The number stored as the delay for every mode but fixed. It must agree with
// kDefaultFixedDelayText, which is what the box shows for a macro that has no fixed delay.
constexpr int kDefaultFixedDelay = 10;
constexpr const char16_t* kDefaultFixedDelayText = u"10";

// Texts of the page (section KB.DIALOG).
constexpr int kTextTitle = 300;
constexpr int kTextInsertPlace = 301;
constexpr int kTextBeforeSelected = 302;
constexpr int kTextAfterSelected = 303;
constexpr int kTextKey = 304;
constexpr int kTextMouse = 305;
constexpr int kTextDelay = 306;
constexpr int kTextLeftButton = 307;  // 307..309: left, right, middle
constexpr int kTextInsert = 310;
constexpr int kTextNew = 311;
constexpr int kTextDelete = 312;
constexpr int kTextCopy = 313;
constexpr int kTextImport = 314;
constexpr int kTextExport = 315;
constexpr int kTextRename = 316;
constexpr int kTextPlayCount = 317;
constexpr int kTextDelayMode = 318;
constexpr int kTextMeasured = 319;
constexpr int kTextNoDelay = 320;
constexpr int kTextStart = 321;
constexpr int kTextStop = 322;
constexpr int kTextFixedDelay = 323;
constexpr int kTextSave = 324;
constexpr int kTextEventColumn = 327;  // 327..329: event, action, delay
// This and kTextBlockedName are the two messages FinishRename can show when it refuses a name.
constexpr int kTextEmptyName = 330;
// The prefix of new macro names. DisplayName also uses it to show stored names in the current
// language.
constexpr int kTextMacroPrefix = 331;
constexpr int kTextRenameTitle = 33;
constexpr int kTextPaste = 32;
constexpr int kTextBlockedName = 621;
constexpr int kTextRecordingHint = 1300;
constexpr int kTextKeyBoxTip = 1302;

// The uint32 colours carry an alpha byte (FF is opaque). kPanelColour is a COLORREF passed to the
// areas' SetTransparent.
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kGrey = 0xFF969696;
constexpr Velum::COLORREF kPanelColour = 0x2A2018;

// Looks up a text of this page by id in the dialog section of the current language.
std::u16string Text(int id) { return GetText(kDialogSection, id); }

// std::to_string gives ASCII digits and an ASCII minus, so widening each char to char16_t gives
// the same text. For example, -5 becomes u"-5".
std::u16string Decimal(long long value) {
  std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace

// Only the host is stored here. Every control pointer stays unset until Build runs.
MacroPage::MacroPage(PageHost& host) : host_(host) {}

// Parses the way a number box is read. It skips leading spaces and tabs, takes at most one sign,
// then reads digits up to the first non-digit. Text with no digits gives 0, so empty, "-" and
// "abc" all give 0, and " 12x" gives 12.
long long MacroPage::ParseDecimal(const std::u16string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  // A '+' is consumed like a '-' but leaves the value positive.
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  long long value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    // The magnitude is capped at INT_MAX at every digit, so a long run of digits cannot overflow.
    // Once the value is at the cap, value * 10 still fits in a long long, and std::min keeps it
    // there. "99999999999" gives INT_MAX.
    value = std::min<long long>(value * 10 + (text[i] - u'0'), INT_MAX);
  }
  return negative ? -value : value;
}

// Recording ends with the page, and its hook with it.
MacroPage::~MacroPage() = default;

// Returns the page's fixed description.
const PageDescription& MacroPage::Description() const { return kDescription; }

// ---------------------------------------------------------------------------
// Building
// ---------------------------------------------------------------------------

template <class T>
T* MacroPage::Create(const char16_t* class_name, unsigned id, int text_id) {
  // A text id of 0 means the control gets no title.
  std::u16string title = text_id != 0 ? Text(text_id) : std::u16string();
  // Each control is created with an empty rectangle. Layout gives it its place later.
  return dynamic_cast<T*>(container_->CreateControl(class_name, id, CRect(), title));
}

// Every page button is made here with the same image, font, white text and alignment.
Velum::MButton* MacroPage::CreateButton(unsigned id, int text_id) {
  auto* button = Create<Velum::MButton>(u"MButton", id, text_id);
  button->SetImage(u"btn_apply.png", 4);
  button->SetFontWidth(14);
  button->SetTextColor(kWhite);
  button->SetAlignment(1, 4);
  return button;
}

// Radios created with the same group name belong together: the three delay modes (DELAY_TIME) and
// the three event kinds (MACRO_EVENT).
Velum::CRadioButton* MacroPage::CreateRadio(unsigned id, int text_id, const char16_t* group) {
  auto* radio = Create<Velum::CRadioButton>(u"CRadioButton", id, text_id);
  radio->SetImage(u"btn_radiobox.png", 8);
  radio->SetGroupName(group);
  radio->SetFontWidth(14);
  radio->SetTextColor(kWhite);
  return radio;
}

Velum::MText* MacroPage::CreateLabel(unsigned id, int text_id, int size) {
  auto* label = Create<Velum::MText>(u"MText", id, text_id);
  label->SetFontWidth(size);
  label->SetTextColor(kWhite);
  label->SetAlignment(0, 4);
  label->SetRresponse(0);
  return label;
}

Velum::MEdit* MacroPage::CreateEdit(unsigned id) {
  auto* edit = Create<Velum::MEdit>(u"MEdit", id);
  edit->SetImage(u"img_edit.png", 4);
  edit->SetFontWidth(14);
  edit->SetTextColor(kWhite);
  return edit;
}

// Build keeps the window and the container. Without a container nothing is created, and Layout,
// ApplyTexts and ShowMacroList then return at once.
void MacroPage::Build(Velum::MDialog& window, Velum::MTabLayout* container) {
  window_ = &window;
  container_ = container;
  if (container_ == nullptr) return;

  // The order of the areas matters. Layout uses areas_[0] for the macro list, [1] for the events,
  // [2] for the play settings card and [3] for the insert card.
  const unsigned area_ids[] = {kListAreaId, kEventAreaId, kPlaybackAreaId, kInsertAreaId};
  for (int i = 0; i < 4; ++i) {
    areas_[i] = dynamic_cast<Velum::CArea*>(container_->CreateArea(u"CArea", area_ids[i], CRect(), u""));
    areas_[i]->SetTransparent(55, 55, kPanelColour);
    areas_[i]->SetFrame(1, 0x33FFFFFF);
  }

  title_ = CreateLabel(kTitleId, kTextTitle, 18);
  macro_list_ = Create<Velum::DListBox>(u"DListBox", kMacroListId);
  macro_list_->SetEditImage(u"img_edit.png", 4);
  macro_list_->SetImage(u"icon//icon_circle.png", 2);
  // Turns on the in-place editor that StartRename opens. FinishRename handles its closing.
  macro_list_->EnableShowEdit(1);
  macro_list_->SetFontWidth(14);
  macro_list_->SetTextColor(kWhite);

  new_ = CreateButton(kNewId, kTextNew);
  delete_ = CreateButton(kDeleteId, kTextDelete);
  copy_ = CreateButton(kCopyId, kTextCopy);
  rename_ = CreateButton(kRenameId, kTextRename);
  import_ = CreateButton(kImportId, kTextImport);
  export_ = CreateButton(kExportId, kTextExport);

  for (int i = 0; i < 3; ++i) {
    // The column labels take consecutive ids from kEventColumnId and consecutive texts from
    // kTextEventColumn.
    columns_[i] = CreateLabel(kEventColumnId + static_cast<unsigned>(i), kTextEventColumn + i, 13);
    columns_[i]->SetTextColor(kGrey);
    columns_[i]->SetAlignment(1, 4);
  }
  event_list_ = Create<Velum::CRecordList>(u"CRecordList", kEventListId);
  event_list_->SetFontWidth(14);
  event_list_->SetTextColor(kWhite);
  time_ = Create<Velum::CImageButton>(u"CImageButton", kTimeId);
  time_->SetImage(u"btn_record_time.png", 4);
  time_->SetVisible(0);  // no operation of its own
  up_ = Create<Velum::CImageButton>(u"CImageButton", kUpId);
  up_->SetImage(u"btn_record_up.png", 4);
  down_ = Create<Velum::CImageButton>(u"CImageButton", kDownId);
  down_->SetImage(u"btn_record_down.png", 4);
  delete_event_ = Create<Velum::CImageButton>(u"CImageButton", kDeleteEventId);
  delete_event_->SetImage(u"btn_record_del.png", 4);

  start_ = CreateButton(kStartId, kTextStart);
  stop_ = CreateButton(kStopId, kTextStop);
  // Start and Stop share one rectangle in Layout, so Stop stays hidden until recording shows it in
  // Start's place.
  stop_->SetVisible(0);
  save_ = CreateButton(kSaveId, kTextSave);
  recording_label_ = CreateLabel(kRecordingLabelId, kTextRecordingHint, 13);
  recording_label_->SetTextColor(0xFFE0A040);
  recording_label_->EnableMultiLine(1);
  recording_label_->SetAlignment(0, 0);
  recording_label_->SetVisible(0);

  play_count_label_ = CreateLabel(kPlayCountLabelId, kTextPlayCount, 14);
  play_count_ = CreateEdit(kPlayCountId);
  play_count_->SetNumberOnly(1);
  play_count_->SetLimitText(5);
  play_count_->SetAlignment(1, 4);
  // The count starts at "1", the lowest value kMinPlayTimes allows.
  play_count_->SetTitle(u"1");
  delay_mode_label_ = CreateLabel(kDelayModeLabelId, kTextDelayMode, 14);
  measured_ = CreateRadio(kMeasuredId, kTextMeasured, u"DELAY_TIME");
  no_delay_ = CreateRadio(kNoDelayId, kTextNoDelay, u"DELAY_TIME");
  fixed_delay_ = CreateRadio(kFixedDelayId, kTextFixedDelay, u"DELAY_TIME");
  // Measured is the default delay mode, the same default ShowMacro falls back to when a macro
  // cannot be read.
  measured_->SetControlCheck(1);
  fixed_delay_box_ = CreateEdit(kFixedDelayBoxId);
  fixed_delay_box_->SetNumberOnly(1);
  fixed_delay_box_->SetLimitText(5);
  fixed_delay_box_->SetAlignment(1, 4);
  fixed_delay_box_->SetTitle(kDefaultFixedDelayText);
  // The fixed-delay box is usable only while the fixed radio is checked and editing is on, as
  // OnMessage and EnableEditing enforce.
  fixed_delay_box_->SetEnabled(0);

  insert_label_ = CreateLabel(kInsertLabelId, kTextInsertPlace, 14);
  insert_place_ = Create<Velum::MComboBox>(u"MComboBox", kInsertPlaceId);
  insert_place_->SetImage(u"img_combobox.png", 4);
  // Item 0 means before the selected event and item 1 after it. InsertEvent reads GetCurSel() == 1
  // as "after".
  insert_place_->AddItem(Text(kTextBeforeSelected), 0);
  insert_place_->AddItem(Text(kTextAfterSelected), 0);
  insert_place_->SetCurSel(0);
  insert_place_->SetFontWidth(14);
  insert_place_->SetTextColor(kWhite);
  key_radio_ = CreateRadio(kKeyRadioId, kTextKey, u"MACRO_EVENT");
  mouse_radio_ = CreateRadio(kMouseRadioId, kTextMouse, u"MACRO_EVENT");
  delay_radio_ = CreateRadio(kDelayRadioId, kTextDelay, u"MACRO_EVENT");
  key_radio_->SetControlCheck(1);
  key_box_ = CreateEdit(kKeyBoxId);
  // The box shows the name of the key pressed, never the characters it types.
  key_box_->EnableCharMessage(0);
  key_box_->SetTipInfo(Text(kTextKeyBoxTip));
  number_box_ = CreateEdit(kNumberBoxId);
  number_box_->SetNumberOnly(1);
  number_box_->SetLimitText(5);
  mouse_list_ = Create<Velum::MComboBox>(u"MComboBox", kMouseListId);
  mouse_list_->SetImage(u"img_combobox.png", 4);
  // The mouse buttons get item data 1 to 3 in the order left, right, middle.
  for (int i = 0; i < 3; ++i) mouse_list_->AddItem(Text(kTextLeftButton + i), i + 1);
  mouse_list_->SetCurSel(0);
  mouse_list_->SetFontWidth(14);
  mouse_list_->SetTextColor(kWhite);
  insert_ = CreateButton(kInsertId, kTextInsert);
  // Only the key box shows at first, matching the checked key radio.
  ShowInsertInput(kKeyRadioId);

  // Nothing but the list, New and Import is usable until a macro is shown, which ShowMacroList
  // does on Refresh.
  EnableEditing(false);
}

// Three columns: the macros, the events of the shown one (with the recording
// row at their foot), and two cards for its play settings and the insert row.
void MacroPage::Layout(const CRect&, const CRect& area) {
  if (container_ == nullptr) return;
  // The inset work area. row0 to row2 are the tops of the three 36-pixel button rows, 44 pixels
  // apart. For example, bottom 700 gives rows at 562, 606 and 650.
  const int top = area.top + 14;
  const int bottom = area.bottom - 20;
  const int left = area.left + 16;  // 96 at 1280 x 720
  const int right = area.right - 20;
  const int row0 = bottom - 138, row1 = bottom - 94, row2 = bottom - 50;  // the button rows at the foot

  // Macros.
  const int list_right = left + 304;
  areas_[0]->SetRect(CRect(left, top, list_right, bottom));
  title_->SetRect(CRect(left + 16, top + 10, list_right - 12, top + 42));
  // Whole rows down to the buttons, at most 14.
  const int list_rows = std::clamp((row0 - 10 - (top + 50)) / Velum::DListBox::kRowHeight, 1, 14);
  macro_list_->SetRect(CRect(left + 12, top + 50, list_right - 12, top + 50 + list_rows * Velum::DListBox::kRowHeight));
  // Each button of a pair gets half of the list card's width, less 12-pixel margins on both sides
  // and a 10-pixel gap. The card is 304 wide, so each button is (304 - 24 - 10) / 2 = 135.
  const int half = (list_right - left - 24 - 10) / 2;
  new_->SetRect(CRect(left + 12, row1, left + 12 + half, row1 + 36));
  delete_->SetRect(CRect(list_right - 12 - half, row1, list_right - 12, row1 + 36));
  copy_->SetRect(CRect(left + 12, row2, left + 12 + half, row2 + 36));
  rename_->SetRect(CRect(list_right - 12 - half, row2, list_right - 12, row2 + 36));
  // Import and Export take the top row, New and Delete the middle row, Copy and Rename the bottom
  // row.
  import_->SetRect(CRect(left + 12, row0, left + 12 + half, row0 + 36));
  export_->SetRect(CRect(list_right - 12 - half, row0, list_right - 12, row0 + 36));

  // Events: the columns over the list, the event buttons beside it, the
  // recording note and buttons below.
  const int events_left = list_right + 20;
  const int list_left = events_left + 16;
  // The event list is just wide enough for the record list's delay column to end, plus its scroll
  // bar.
  const int list_width = Velum::CRecordList::kDelayLeft + Velum::CRecordList::kDelayWidth +
                         Velum::MPanel::kScrollThickness;
  // The card extends 56 pixels past the list, leaving room for the 30-pixel event buttons placed
  // 14 pixels to the right of it.
  const int events_right = list_left + list_width + 56;
  areas_[1]->SetRect(CRect(events_left, top, events_right, bottom));
  const int lefts[] = {Velum::CRecordList::kTextLeft, Velum::CRecordList::kActionLeft,
                       Velum::CRecordList::kDelayLeft};
  const int widths[] = {Velum::CRecordList::kTextWidth, Velum::CRecordList::kActionWidth,
                        Velum::CRecordList::kDelayWidth};
  for (int i = 0; i < 3; ++i) {
    // Each heading sits over the record list's column of the same index, offset by the list's left
    // edge.
    columns_[i]->SetRect(CRect(list_left + lefts[i], top + 14, list_left + lefts[i] + widths[i], top + 40));
  }
  const int list_top = top + 48;
  // The list is always eleven item rows high.
  const int list_bottom = list_top + 11 * event_list_->GetItemHeight();
  event_list_->SetRect(CRect(list_left, list_top, list_left + list_width, list_bottom));
  const int buttons_left = list_left + list_width + 14;
  up_->SetRect(CRect(buttons_left, list_top, buttons_left + 30, list_top + 30));
  down_->SetRect(CRect(buttons_left, list_top + 40, buttons_left + 30, list_top + 70));
  delete_event_->SetRect(CRect(buttons_left, list_top + 80, buttons_left + 30, list_top + 110));
  // The time button is given a place even though Build keeps it hidden.
  time_->SetRect(CRect(buttons_left, list_top + 120, buttons_left + 30, list_top + 150));
  recording_label_->SetRect(CRect(list_left, list_bottom + 10, events_right - 16, row2 - 8));
  start_->SetRect(CRect(list_left, row2, list_left + 170, row2 + 36));
  stop_->SetRect(CRect(list_left, row2, list_left + 170, row2 + 36));
  save_->SetRect(CRect(list_left + 182, row2, list_left + 352, row2 + 36));

  // Play settings.
  const int cards_left = events_right + 20;
  const int x = cards_left + 16;
  const int inner_right = right - 16;
  // The count box and the fixed-delay box are both 96 pixels wide against the card's inner right
  // edge. Their labels end 8 pixels before them.
  const int box_left = inner_right - 96;
  const int playback_bottom = top + 212;
  areas_[2]->SetRect(CRect(cards_left, top, right, playback_bottom));
  play_count_label_->SetRect(CRect(x, top + 16, box_left - 8, top + 48));
  play_count_->SetRect(CRect(box_left, top + 16, inner_right, top + 48));
  delay_mode_label_->SetRect(CRect(x, top + 66, inner_right, top + 92));
  measured_->SetRect(CRect(x, top + 100, inner_right, top + 124));
  no_delay_->SetRect(CRect(x, top + 134, inner_right, top + 158));
  fixed_delay_->SetRect(CRect(x, top + 168, box_left - 8, top + 192));
  fixed_delay_box_->SetRect(CRect(box_left, top + 164, inner_right, top + 196));

  // The insert row, on its own card below.
  const int insert_top = playback_bottom + 16;
  areas_[3]->SetRect(CRect(cards_left, insert_top, right, insert_top + 238));
  insert_label_->SetRect(CRect(x, insert_top + 14, inner_right, insert_top + 40));
  insert_place_->SetRect(CRect(x, insert_top + 46, inner_right, insert_top + 84));
  // The three event-kind radios share the inner width in equal thirds.
  const int third = (inner_right - x) / 3;
  key_radio_->SetRect(CRect(x, insert_top + 100, x + third, insert_top + 124));
  mouse_radio_->SetRect(CRect(x + third, insert_top + 100, x + 2 * third, insert_top + 124));
  delay_radio_->SetRect(CRect(x + 2 * third, insert_top + 100, inner_right, insert_top + 124));
  // The key box, the number box and the mouse list share one spot. ShowInsertInput makes only one
  // of them visible.
  key_box_->SetRect(CRect(x, insert_top + 136, inner_right, insert_top + 168));
  number_box_->SetRect(CRect(x, insert_top + 136, inner_right, insert_top + 168));
  mouse_list_->SetRect(CRect(x, insert_top + 133, inner_right, insert_top + 171));
  insert_->SetRect(CRect(inner_right - 150, insert_top + 186, inner_right, insert_top + 222));
}

void MacroPage::ApplyTexts() {
  if (container_ == nullptr) return;
  const std::pair<Velum::MControlFont*, int> texts[] = {
      {title_, kTextTitle},          {insert_label_, kTextInsertPlace}, {key_radio_, kTextKey},
      {mouse_radio_, kTextMouse},    {delay_radio_, kTextDelay},        {insert_, kTextInsert},
      {new_, kTextNew},              {delete_, kTextDelete},            {copy_, kTextCopy},
      {import_, kTextImport},        {export_, kTextExport},            {rename_, kTextRename},
      {play_count_label_, kTextPlayCount}, {delay_mode_label_, kTextDelayMode},
      {measured_, kTextMeasured},    {no_delay_, kTextNoDelay},         {fixed_delay_, kTextFixedDelay},
      {start_, kTextStart},          {stop_, kTextStop},                {save_, kTextSave},
      {recording_label_, kTextRecordingHint},
  };
  // Sets each listed control's title again in the current language.
  for (const auto& [control, id] : texts) control->SetTitle(Text(id));
  for (int i = 0; i < 3; ++i) columns_[i]->SetTitle(Text(kTextEventColumn + i));
  insert_place_->SetItemText(0, Text(kTextBeforeSelected));
  insert_place_->SetItemText(1, Text(kTextAfterSelected));
  for (int i = 0; i < 3; ++i) mouse_list_->SetItemText(i, Text(kTextLeftButton + i));
  key_box_->SetTipInfo(Text(kTextKeyBoxTip));
  // The macros' names follow the language's prefix.
  for (int row = 0; row < macro_list_->GetItemCount(); ++row) {
    MacroRecord macro;
    // Each row's item data is its macro id. A row whose macro cannot be read keeps the name it
    // showed before.
    if (GetMacro(static_cast<int32_t>(macro_list_->GetItemData(row)), macro)) {
      macro_list_->ModifyItemString(row, DisplayName(macro.name));
    }
  }
  // Redraws the whole page after the text changes.
  container_->UpdateControl(1);
}

// ---------------------------------------------------------------------------
// What the page is told
// ---------------------------------------------------------------------------

void MacroPage::OnHidden() { StopRecording(); }

// Any recording stops before the list is rebuilt from the store, because ShowMacroList drops the
// shown macro and the copied one.
void MacroPage::Refresh() {
  StopRecording();
  ShowMacroList();
}

// Returns 1 for every control id the page handles, even when the notification is ignored, and 0
// for any other id.
int MacroPage::OnMessage(unsigned id, unsigned code, unsigned, intptr_t lParam) {
  using Velum::kNotifyClick;
  switch (id) {
    case kMacroListId:
      // A press in the list shows the selected row's macro, or clears the event side when no row
      // is selected.
      if (code == Velum::kNotifyPress) {
        ShowSelection();
      } else if (code == Velum::kNotifyRightClick) {
        // The row under the pointer shows, and the copied macro stays for "Paste".
        int32_t id_at = macro_list_->GetCurSel() >= 0 ? static_cast<int32_t>(macro_list_->GetCurData()) : 0;
        if (id_at != 0 && id_at != shown_macro_) {
          // ShowMacro clears copied_macro_. The copy is saved here and put back, so showing
          // another row keeps it available for Paste.
          int32_t copied = copied_macro_;
          ShowMacro(id_at);
          copied_macro_ = copied;
        }
        // The paste menu opens only when something is copied and no recording runs.
        if (copied_macro_ != 0 && !recorder_.IsRecording()) ShowPasteMenu();
      } else if (code == Velum::kNotifyEditClosed) {
        // lParam carries the row whose in-place edit closed.
        FinishRename(static_cast<int>(lParam));
      }
      return 1;
    case kNewId:
    case kDeleteId:
    case kCopyId:
    case kRenameId:
    case kStartId:
    case kStopId:
    case kUpId:
    case kDownId:
    case kDeleteEventId:
    case kSaveId:
    case kInsertId:
    case kImportId:
    case kExportId:
      // These buttons act on a click only. Any other notification from them is swallowed.
      if (code != kNotifyClick) return 1;
      switch (id) {
        case kNewId: NewMacro(); break;
        case kDeleteId: DeleteMacro(); break;
        case kCopyId: CopyMacro(); break;
        case kRenameId: StartRename(); break;
        case kStartId: StartRecording(); break;
        case kStopId: StopRecording(); break;
        case kUpId: MoveEventUp(); break;
        case kDownId: MoveEventDown(); break;
        case kDeleteEventId: DeleteEvent(); break;
        case kSaveId: SaveEvents(); break;
        case kInsertId: InsertEvent(); break;
        case kImportId: ImportMacro(); break;
        case kExportId: ExportMacro(); break;
        default: break;
      }
      return 1;
    case kMeasuredId:
    case kNoDelayId:
    case kFixedDelayId:
      if (code == kNotifyClick || code == Velum::kNotifyCheck) {
        // The fixed-delay box follows the radio just chosen. The choice is stored at once.
        fixed_delay_box_->SetEnabled(id == kFixedDelayId && editing_enabled_ ? 1 : 0);
        SavePlaySettings();
      }
      return 1;
    case kPlayCountId:
    case kFixedDelayBoxId:
      // The count or the fixed delay is stored when its box's edit closes, not on each keystroke.
      if (code == Velum::kNotifyEditClosed) SavePlaySettings();
      return 1;
    case kKeyRadioId:
    case kMouseRadioId:
    case kDelayRadioId:
      if (code == kNotifyClick || code == Velum::kNotifyCheck) ShowInsertInput(id);
      return 1;
    case kKeyBoxId:
      // The key box captures keys only while its edit is open.
      if (code == Velum::kNotifyEditOpened) StartKeyBoxCapture();
      if (code == Velum::kNotifyEditClosed) StopKeyBoxCapture();
      return 1;
    case kEventListId:
      // A delay edited in the list counts while an event is selected.
      if (code == Velum::kNotifyEditClosed && SelectedEvent() >= 0) SaveEvents();
      return 1;
    default:
      return 0;
  }
}

// Handles the four messages named in kMessages. Every other message gets 0.
Velum::LRESULT MacroPage::OnWindowMessage(Velum::UINT msg, Velum::WPARAM wParam, Velum::LPARAM lParam) {
  switch (msg) {
    case MainWindowMessage::kRecorderKey:
      return OnRecorderKey(wParam, lParam);
    case Velum::WM_INPUT:
      OnRawInput(lParam);
      return 0;
    case Velum::kKeyboardHookEnded:
      // A hook-ended notice reaches OnHookEnded only when its wParam handle is this page's current
      // hook. Any other handle is ignored.
      if (hook_ != nullptr && reinterpret_cast<Velum::HHOOK>(wParam) == hook_->Handle()) OnHookEnded();
      return 0;
    case MainWindowMessage::kMacroMenu:
      // Menu commands are ignored while a recording runs, as are the buttons that EnableEditing
      // disables then.
      if (recorder_.IsRecording()) return 0;
      // The menu puts the chosen command in lParam.
      switch (static_cast<int>(lParam)) {
        case kCommandNew: NewMacro(); break;
        case kCommandDelete: DeleteMacro(); break;
        case kCommandCopy: CopyMacro(); break;
        case kCommandRename: StartRename(); break;
        case kCommandPaste: PasteMacro(); break;
        case kCommandImport: ImportMacro(); break;
        case kCommandExport: ExportMacro(); break;
        default: break;
      }
      return 0;
    default:
      return 0;
  }
}

// ---------------------------------------------------------------------------
// The macro list
// ---------------------------------------------------------------------------

std::u16string MacroPage::DisplayName(const std::u16string& stored) const {
  // Turns a stored name into what the list shows, using the current language and the macro prefix.
  return MacroDisplayName(stored, GetCurrentLanguage(), Text(kTextMacroPrefix));
}

// Rebuilds the page from the store: both lists are cleared, nothing is shown or copied, and
// editing is off until a macro is shown.
void MacroPage::ShowMacroList() {
  if (container_ == nullptr) return;
  macro_list_->DeleteAllItems();
  event_list_->DeleteAllItems();
  shown_macro_ = 0;
  copied_macro_ = 0;
  EnableEditing(false);
  std::vector<MacroRecord> macros;
  ListMacros(macros);
  for (const MacroRecord& macro : macros) macro_list_->AddString(DisplayName(macro.name), macro.macro_id, -1);
  // With no macros stored, nothing is selected and editing stays off.
  if (macros.empty()) return;
  macro_list_->SetCurSel(0);
  ShowMacro(macros.front().macro_id);
  // EnableEditing runs after ShowMacro. ShowMacro sets the fixed-delay box while editing is still
  // off, and EnableEditing then turns it on if the fixed mode is checked.
  EnableEditing(true);
}

// With no selected row the event list is emptied and shown_macro_ becomes 0, so nothing can be
// saved into a macro that is not shown.
void MacroPage::ShowSelection() {
  if (macro_list_->GetCurSel() < 0) {
    event_list_->DeleteAllItems();
    shown_macro_ = 0;
    EnableEditing(false);
    return;
  }
  ShowMacro(static_cast<int32_t>(macro_list_->GetCurData()));
  EnableEditing(true);
}

// The insert row and the play settings are reset to their defaults before the macro is read. If
// GetMacro fails, the page shows a count of 1, measured delay and a fixed delay of 10.
void MacroPage::ShowMacro(int32_t macro_id) {
  event_list_->DeleteAllItems();
  copied_macro_ = 0;
  shown_macro_ = macro_id;
  insert_place_->SetCurSel(0);
  key_radio_->SetControlCheck(1);
  mouse_radio_->SetControlCheck(0);
  delay_radio_->SetControlCheck(0);
  key_box_->SetTitle(u"");
  key_box_key_ = 0;
  ShowInsertInput(kKeyRadioId);

  play_count_->SetTitle(u"1");
  fixed_delay_box_->SetTitle(kDefaultFixedDelayText);
  MacroRecord macro;
  int delay_type = static_cast<int>(MacroDelayMode::kMeasured);
  if (GetMacro(macro_id, macro)) {
    play_count_->SetTitle(Decimal(macro.play_times));
    delay_type = macro.delay_type;
    if (delay_type == static_cast<int>(MacroDelayMode::kFixed)) fixed_delay_box_->SetTitle(Decimal(macro.delay_time));
  }
  // Any delay type other than 2 (no delay) and 3 (fixed) shows as measured.
  measured_->SetControlCheck(delay_type != 2 && delay_type != 3 ? 1 : 0);
  no_delay_->SetControlCheck(delay_type == 2 ? 1 : 0);
  fixed_delay_->SetControlCheck(delay_type == 3 ? 1 : 0);
  fixed_delay_box_->SetEnabled(delay_type == 3 && editing_enabled_ ? 1 : 0);

  std::vector<MacroEventRecord> events;
  ListMacroEvents(macro_id, events);
  // Events are added in the order the store lists them. SaveEvents numbers them in list order when
  // it writes them back.
  for (const MacroEventRecord& e : events) event_list_->AddString(e.desc, e.type, e.value, e.delay_time);
  container_->UpdateControl(1);
}

// Everything but the list and "New" (and "Import") needs a shown macro; while
// recording only "Stop" works.
void MacroPage::EnableEditing(bool enable) {
  // editing_enabled_ keeps the requested state even while recording. ShowInsertInput and the radio
  // handler combine it with the recording test.
  editing_enabled_ = enable;
  const bool recording = recorder_.IsRecording();
  const int on = enable && !recording ? 1 : 0;
  for (Velum::MControl* control : std::initializer_list<Velum::MControl*>{
           delete_, copy_, rename_, export_, insert_place_, key_radio_, mouse_radio_, delay_radio_, key_box_,
           number_box_, mouse_list_, insert_, play_count_, measured_, no_delay_, fixed_delay_, start_, up_, down_,
           delete_event_, time_, event_list_, save_}) {
    control->SetEnabled(on);
  }
  // The fixed-delay box also needs the fixed radio checked.
  fixed_delay_box_->SetEnabled(on && fixed_delay_->GetCheck() ? 1 : 0);
  // Insert stays off while the mouse radio is checked, the same rule ShowInsertInput applies.
  insert_->SetEnabled(on && !mouse_radio_->GetCheck() ? 1 : 0);
  // New, Import and the macro list depend only on recording, not on a shown macro.
  new_->SetEnabled(recording ? 0 : 1);
  import_->SetEnabled(recording ? 0 : 1);
  macro_list_->SetEnabled(recording ? 0 : 1);
}

void MacroPage::ShowInsertInput(unsigned radio_id) {
  key_box_->SetVisible(radio_id == kKeyRadioId ? 1 : 0);
  mouse_list_->SetVisible(radio_id == kMouseRadioId ? 1 : 0);
  number_box_->SetVisible(radio_id == kDelayRadioId ? 1 : 0);
  // Macros play keys only: a mouse button cannot be inserted.
  insert_->SetEnabled(editing_enabled_ && !recorder_.IsRecording() && radio_id != kMouseRadioId ? 1 : 0);
}

// Taken names are the texts the list shows, so the new name is unique among the displayed names.
void MacroPage::NewMacro() {
  std::vector<std::u16string> taken;
  for (int row = 0; row < macro_list_->GetItemCount(); ++row) taken.push_back(macro_list_->GetItemText(row));
  std::u16string name = UniqueName(Text(kTextMacroPrefix), taken);
  int64_t id = AddMacro(name);
  // An id of 0 or below means the store refused the macro, and the page stays as it was.
  if (id <= 0) return;
  // Each row's item data is the macro id that the other methods read back.
  int row = macro_list_->AddString(DisplayName(name), static_cast<long>(id), -1);
  macro_list_->SetCurSel(row);
  ShowMacro(static_cast<int32_t>(id));
  EnableEditing(true);
}

// The imported macro is appended only when the import reports kOk and its record can be read.
void MacroPage::ImportMacro() {
  MacroImport imported = exchange_.ImportMacro();
  if (imported.status != TransferStatus::kOk) return;
  MacroRecord macro;
  if (!GetMacro(imported.macro, macro)) return;
  macro_list_->AddString(DisplayName(macro.name), static_cast<long>(macro.macro_id), -1);
  // The import is shown only when no row was selected, so the macro being edited stays in view
  // otherwise.
  if (macro_list_->GetCurSel() < 0) {
    macro_list_->SetCurSel(0);
    ShowSelection();
  }
}

void MacroPage::ExportMacro() {
  // Passes the selected macro's id, or 0 when no row is selected.
  exchange_.ExportMacro(macro_list_->GetCurSel() >= 0 ? static_cast<int32_t>(macro_list_->GetCurData()) : 0);
}

// The row before the deleted one is selected and shown (the first row when
// the first went), so that what the event list shows is always the selected
// macro's: saving must never store one macro's list as another's events.
void MacroPage::DeleteMacro() {
  // The store deletes first. If that fails, the list and the shown macro are left as they are.
  int row = macro_list_->GetCurSel();
  if (row < 0) return;
  int32_t id = static_cast<int32_t>(macro_list_->GetItemData(row));
  if (!Orvane::DeleteMacro(id)) return;
  // A copy of the deleted macro can no longer be pasted.
  if (copied_macro_ == id) copied_macro_ = 0;
  macro_list_->DeleteItem(row);
  event_list_->DeleteAllItems();
  shown_macro_ = 0;
  if (macro_list_->GetItemCount() > 0) {
    // For example, deleting row 3 selects row 2, and deleting row 0 selects the new row 0.
    macro_list_->SetCurSel(std::max(row - 1, 0));
    ShowMacro(static_cast<int32_t>(macro_list_->GetCurData()));
    EnableEditing(true);
  } else {
    EnableEditing(false);
  }
  // No key may play the deleted macro any more.
  host_.RefreshPage(Page::kCustomKey);
  host_.RebuildInterceptTable();
}

// Copy duplicates the selected macro at once. The copied id stays set afterwards for the Paste
// menu.
void MacroPage::CopyMacro() {
  if (macro_list_->GetCurSel() < 0) return;
  copied_macro_ = static_cast<int32_t>(macro_list_->GetCurData());
  PasteMacro();
}

// The copy takes every field of the source record. Its name is the copy base of the source's shown
// name, made unique among the shown names.
void MacroPage::PasteMacro() {
  MacroRecord source;
  if (copied_macro_ == 0 || !GetMacro(copied_macro_, source)) return;
  std::vector<std::u16string> taken;
  for (int row = 0; row < macro_list_->GetItemCount(); ++row) taken.push_back(macro_list_->GetItemText(row));
  MacroRecord copy = source;
  copy.name = UniqueName(CopyNameBase(DisplayName(source.name)), taken);
  int64_t id = AddMacroFull(copy);
  if (id <= 0) return;
  macro_list_->AddString(DisplayName(copy.name), static_cast<long>(id), -1);
  std::vector<MacroEventRecord> events;
  ListMacroEvents(copied_macro_, events);
  // The source's events are re-pointed to the new macro before they are stored.
  for (MacroEventRecord& e : events) e.macro_id = static_cast<int32_t>(id);
  AddMacroEvents(events);
  // The new row is added at the end but not selected, so the shown macro is unchanged.
  macro_list_->UpdateControl(1);
}

// Opens a one-item menu at the pointer, owned by the host's window. Its choice comes back as
// kMacroMenu with kCommandPaste in lParam.
void MacroPage::ShowPasteMenu() {
  Velum::HWND owner = host_.OwnerWindow();
  Velum::POINT cursor{0, 0};
  Velum::GetCursorPos(&cursor);
  auto* menu = new Velum::MenuWnd(window_);
  // A menu that fails to create is deleted here, and nothing is shown.
  if (menu->Create(owner, cursor, MainWindowMessage::kMacroMenu, 30, 200, Velum::kBackModeFrame) == nullptr) {
    delete menu;
    return;
  }
  menu->AddMenu(Text(kTextPaste), kCommandPaste);
  menu->ShowModal();
}

// Opens the list's in-place editor on the selected row. The result arrives as kNotifyEditClosed
// and goes to FinishRename.
void MacroPage::StartRename() {
  if (macro_list_->GetCurSel() < 0) return;
  macro_list_->ShowEdit();
  macro_list_->UpdateControl(1);
}

// The edited text is stored as it stands unless it is empty or contains a blocked word. A refused
// name gets a message box, and the row goes back to the stored name.
void MacroPage::FinishRename(int row) {
  if (row < 0 || row >= macro_list_->GetItemCount()) return;
  int32_t id = static_cast<int32_t>(macro_list_->GetItemData(row));
  std::u16string name = macro_list_->GetItemText(row);
  int refused = name.empty() ? kTextEmptyName : host_.ContainsBlockedWord(name) ? kTextBlockedName : 0;
  if (refused == 0) {
    RenameMacro(id, name);
    return;
  }
  host_.ShowMessageBox(Text(kTextRenameTitle), Text(refused), CUIMessageBox::kStyleOk);
  MacroRecord macro;
  // The row's bounds are checked again before the row is restored.
  if (GetMacro(id, macro) && row < macro_list_->GetItemCount()) {
    macro_list_->ModifyItemString(row, DisplayName(macro.name));
    macro_list_->UpdateControl(1);
  }
}

// ---------------------------------------------------------------------------
// Play settings and events
// ---------------------------------------------------------------------------

void MacroPage::SavePlaySettings() {
  // Nothing is stored while no macro is shown.
  if (shown_macro_ == 0) return;
  long long count = ParseDecimal(play_count_->GetControlTitle());
  // An out-of-range count is clamped and written back, so the box shows what gets stored. For
  // example, "0" and empty text become 1, and "250" becomes 99.
  if (count < kMinPlayTimes || count > kMaxPlayTimes) {
    count = std::clamp<long long>(count, kMinPlayTimes, kMaxPlayTimes);
    play_count_->SetTitle(Decimal(count));
    play_count_->UpdateControl(1);
  }
  MacroRecord macro;
  macro.macro_id = shown_macro_;
  macro.play_times = static_cast<int32_t>(count);
  // The first checked radio wins, tested in the order fixed, none, measured.
  macro.delay_type = static_cast<int32_t>(fixed_delay_->GetCheck() ? MacroDelayMode::kFixed
                                          : no_delay_->GetCheck()  ? MacroDelayMode::kNone
                                                                   : MacroDelayMode::kMeasured);
  macro.delay_time = kDefaultFixedDelay;
  if (macro.delay_type == static_cast<int32_t>(MacroDelayMode::kFixed)) {
    // A fixed delay is clamped to 0 to 99999, the five digits the box allows.
    macro.delay_time =
        static_cast<int32_t>(std::clamp<long long>(ParseDecimal(fixed_delay_box_->GetControlTitle()), 0, 99999));
  }
  // Key playback is rebuilt only when the store accepted the change.
  if (UpdateMacroPlayback(macro)) host_.RebuildInterceptTable();
}

// Returns the selected event's row, or -1 when no row is selected or the selection is out of
// range.
int MacroPage::SelectedEvent() const {
  int row = event_list_->GetCurSel();
  return row >= 0 && row < event_list_->GetItemCount() ? row : -1;
}

void MacroPage::MoveEventUp() {
  int row = SelectedEvent();
  // Row 0 cannot move up. Every move is stored at once through SaveEvents.
  if (row <= 0) return;
  event_list_->SwapItem(row, row - 1);
  event_list_->SetCurSel(row - 1);
  event_list_->UpdateControl(1);
  SaveEvents();
}

void MacroPage::MoveEventDown() {
  int row = SelectedEvent();
  // The last row cannot move down.
  if (row < 0 || row + 1 >= event_list_->GetItemCount()) return;
  event_list_->SwapItem(row, row + 1);
  event_list_->SetCurSel(row + 1);
  event_list_->UpdateControl(1);
  SaveEvents();
}

void MacroPage::DeleteEvent() {
  int row = SelectedEvent();
  if (row < 0) return;
  event_list_->DeleteItem(row);
  // Selects the row that took the deleted one's place, or the new last row. An emptied list gets
  // GetCurSel -1.
  event_list_->SetCurSel(std::min(row, event_list_->GetItemCount() - 1));
  SaveEvents();
}

// The key of the key box goes in as a press and a release, before or after
// the selected event as list 209 says (at the end without a selection); a
// delay from the number box becomes the delay of the event before that place.
void MacroPage::InsertEvent() {
  // Example of the place: with 5 events and row 2 selected, "after" gives 3 and "before" gives 2.
  // With no selection it is 5, the end.
  if (shown_macro_ == 0) return;
  const int count = event_list_->GetItemCount();
  const int selected = SelectedEvent();
  const int place = selected < 0 ? count : insert_place_->GetCurSel() == 1 ? selected + 1 : selected;
  if (key_radio_->GetCheck()) {
    // Nothing is inserted until the key box has captured a key.
    if (key_box_key_ == 0) return;
    std::u16string name = NameKeyEvent(key_box_key_, KeyEventSource::kHook).name;
    // The press and the release are appended at rows count and count + 1 with no delay.
    event_list_->AddString(name, kMacroEventKeyDown, key_box_key_, 0);
    event_list_->AddString(name, kMacroEventKeyUp, key_box_key_, 0);
    // Both new rows move from the end to their place.
    for (int row = count; row > place; --row) event_list_->SwapItem(row, row - 1);
    for (int row = count + 1; row > place + 1; --row) event_list_->SwapItem(row, row - 1);
    // The inserted press becomes the selection.
    event_list_->SetCurSel(place);
  } else if (delay_radio_->GetCheck()) {
    std::vector<Velum::RecordItem*> rows = event_list_->GetRecordItems();
    // A delay needs an event before the place. At place 0 or on an empty list nothing changes.
    // With no selection, the last event gets the delay.
    if (place == 0 || rows.empty()) return;
    // For example, place 3 sets row 2's delay to the number box's value, clamped to 0 to 99999.
    rows[place - 1]->delay = static_cast<int>(std::clamp<long long>(ParseDecimal(number_box_->GetControlTitle()), 0, 99999));
  } else {
    // The mouse kind inserts nothing, which is also why Insert is disabled for it.
    return;
  }
  event_list_->UpdateControl(1);
  SaveEvents();
}

// Writes the whole event list over the shown macro's stored events, in the order the list shows
// them.
void MacroPage::SaveEvents() {
  if (shown_macro_ == 0) return;
  std::vector<MacroEventRecord> events;
  for (const Velum::RecordItem* item : event_list_->GetRecordItems()) {
    MacroEventRecord e;
    e.macro_id = shown_macro_;
    e.type = item->action;
    // record_index numbers the events from 0 in list order, so reordering the list reorders
    // playback.
    e.record_index = static_cast<int32_t>(events.size());
    e.desc = item->text;
    e.value = item->key_code;
    e.delay_time = item->delay;
    events.push_back(e);
  }
  // An emptied list deletes the stored events instead of replacing them. Key playback is not
  // rebuilt in this case.
  if (events.empty()) {
    DeleteMacroEvents(shown_macro_);
    return;
  }
  // Key playback is rebuilt only when the replacement succeeded, which a result of 0 or more
  // reports.
  if (ReplaceMacroEvents(shown_macro_, events) >= 0) host_.RebuildInterceptTable();
}

}  // namespace Orvane

// MacroPage: record, edit, name and play macros.
//
// The macro list (207) holds every macro of the store by its display name,
// with the macro id as item data; the event list (242) holds the events of the
// shown macro. The store is the only copy of a macro: every change is stored
// at once (the events through one transaction) and the lists are filled again
// from the store. A change that can alter what a key plays applies the
// assignments to the driver link again.
//
//   control                 notification     what happens
//   macro list 207          1                shows the selected macro (or none)
//                           5                shows the row under the pointer; offers
//                                            "Paste" while a macro was copied
//                           29               the typed name is checked and stored
//   217 / 218 / 219 / 222   2 (click)        new, delete, copy (and paste), rename
//   play count 223          29               play settings stored (count 1..99)
//   radios 225..227, 228    2, 29            play settings stored
//   235 / 236 / 237         2                move up, move down, delete event
//   event list 242          29               a delay was edited
//   243                     2                events stored
//   216                     2                the key box's key, or the number box's
//                                            delay, inserted
//   230 / 231               2                start / stop recording
//   key box 213             30 / 29          key box capture starts / stops
//   message 0x723           lParam 600..610  the macro menu's commands
//
// Recording (macro_page_recorder.cpp): a keyboard hook held by the main
// window sends every key of the desktop to the window as message 0x676; the
// recorder (macros/macro_recorder.h) turns them into events of the shown
// macro. It stops with the stop button, when the page stops being seen, when
// the hook ends (the desktop took the keyboard, the window was hidden) and
// with the page; stopping stores the events. Window thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/pages/exchange_commands.h"
#include "app/pages/main_page.h"
#include "ui/host/messages.h"
#include "macros/macro_recorder.h"

namespace Velum {
class CArea;
class CImageButton;
class CRadioButton;
class CRecordList;
class DListBox;
class MButton;
class MComboBox;
class MControl;
class MEdit;
class MText;
}  // namespace Velum

namespace Orvane {

class PageHost;
class RecorderHook;

class MacroPage final : public MainPage {
 public:
  // Control ids.
  static constexpr unsigned kTitleId = 206;
  static constexpr unsigned kMacroListId = 207;
  static constexpr unsigned kInsertLabelId = 208;
  static constexpr unsigned kInsertPlaceId = 209;
  static constexpr unsigned kKeyRadioId = 210;
  static constexpr unsigned kMouseRadioId = 211;
  static constexpr unsigned kDelayRadioId = 212;
  static constexpr unsigned kKeyBoxId = 213;
  static constexpr unsigned kNumberBoxId = 214;
  static constexpr unsigned kMouseListId = 215;
  static constexpr unsigned kInsertId = 216;
  static constexpr unsigned kNewId = 217;
  static constexpr unsigned kDeleteId = 218;
  static constexpr unsigned kCopyId = 219;
  static constexpr unsigned kImportId = 220;
  static constexpr unsigned kExportId = 221;
  static constexpr unsigned kRenameId = 222;
  static constexpr unsigned kPlayCountId = 223;
  static constexpr unsigned kMeasuredId = 225;
  static constexpr unsigned kNoDelayId = 226;
  static constexpr unsigned kFixedDelayId = 227;
  static constexpr unsigned kFixedDelayBoxId = 228;
  static constexpr unsigned kStartId = 230;
  static constexpr unsigned kStopId = 231;
  static constexpr unsigned kTimeId = 234;
  static constexpr unsigned kUpId = 235;
  static constexpr unsigned kDownId = 236;
  static constexpr unsigned kDeleteEventId = 237;
  static constexpr unsigned kEventListId = 242;
  static constexpr unsigned kSaveId = 243;
  // The page's own labels and backgrounds.
  static constexpr unsigned kListAreaId = 1301;
  static constexpr unsigned kEventAreaId = 1302;
  static constexpr unsigned kPlaybackAreaId = 1303;
  static constexpr unsigned kInsertAreaId = 1304;
  static constexpr unsigned kEventColumnId = 1305;
  static constexpr unsigned kActionColumnId = 1306;
  static constexpr unsigned kDelayColumnId = 1307;
  static constexpr unsigned kPlayCountLabelId = 1308;
  static constexpr unsigned kDelayModeLabelId = 1309;
  static constexpr unsigned kRecordingLabelId = 1310;

  // Commands of message 0x723 (lParam).
  static constexpr int kCommandNew = 600;
  static constexpr int kCommandDelete = 605;
  static constexpr int kCommandCopy = 606;
  static constexpr int kCommandImport = 607;
  static constexpr int kCommandExport = 608;
  static constexpr int kCommandRename = 609;
  static constexpr int kCommandPaste = 610;

  explicit MacroPage(PageHost& host);
  ~MacroPage() override;

  const PageDescription& Description() const override;
  void Build(Velum::MDialog& window, Velum::MTabLayout* container) override;
  void Layout(const Velum::CRect& client, const Velum::CRect& area) override;
  void OnHidden() override;
  void Refresh() override;
  void ApplyTexts() override;
  int OnMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) override;
  Velum::LRESULT OnWindowMessage(Velum::UINT msg, Velum::WPARAM wParam, Velum::LPARAM lParam) override;

  // ---- what the user does (also reached by the notifications above) ----
  // Empties both lists, reads every macro and shows the first.
  void ShowMacroList();
  void NewMacro();
  void DeleteMacro();
  void CopyMacro();
  void PasteMacro();
  // Through exchange files; an imported macro joins the list, the shown one stays.
  void ImportMacro();
  void ExportMacro();
  void StartRename();
  // Stores play count and delay mode; the count is clamped to 1..99.
  void SavePlaySettings();
  void MoveEventUp();
  void MoveEventDown();
  void DeleteEvent();
  // Inserts the key of the key box, or sets a delay, at the place list 209 names.
  void InsertEvent();
  // Stores the event list as the shown macro's events.
  void SaveEvents();
  void StartRecording();
  void StopRecording();

  // ---- state ----
  // The macro the event list shows; 0 for none.
  int32_t ShownMacro() const { return shown_macro_; }
  int32_t CopiedMacro() const { return copied_macro_; }
  bool IsRecording() const { return recorder_.IsRecording(); }
  const MacroRecorder& Recorder() const { return recorder_; }
  // The key the key box last named (0 for none).
  int KeyBoxKey() const { return key_box_key_; }

  Velum::DListBox* MacroList() const { return macro_list_; }
  Velum::CRecordList* EventList() const { return event_list_; }
  Velum::MEdit* PlayCountBox() const { return play_count_; }
  Velum::MEdit* FixedDelayBox() const { return fixed_delay_box_; }
  Velum::MEdit* KeyBox() const { return key_box_; }

 private:
  // The decimal number at the start of a text (after spaces, with a sign),
  // saturated to the int range; 0 when there is none.
  static long long ParseDecimal(const std::u16string& text);

  // ---- building (macro_page.cpp) ----
  template <class T>
  T* Create(const char16_t* class_name, unsigned id, int text_id = 0);
  Velum::MButton* CreateButton(unsigned id, int text_id);
  Velum::CRadioButton* CreateRadio(unsigned id, int text_id, const char16_t* group);
  Velum::MText* CreateLabel(unsigned id, int text_id, int size);
  Velum::MEdit* CreateEdit(unsigned id);

  // ---- showing (macro_page.cpp) ----
  void ShowMacro(int32_t macro_id);
  // Shows the macro at the list's selection (none: nothing shown).
  void ShowSelection();
  void EnableEditing(bool enable);
  void ShowInsertInput(unsigned radio_id);
  std::u16string DisplayName(const std::u16string& stored) const;
  void FinishRename(int row);
  void ShowPasteMenu();
  // The selected event, -1 when none.
  int SelectedEvent() const;

  // ---- recording (macro_page_recorder.cpp) ----
  Velum::LRESULT OnRecorderKey(Velum::WPARAM message, Velum::LPARAM hook_record);
  void OnHookEnded();
  void StartKeyBoxCapture();
  void StopKeyBoxCapture();
  void OnRawInput(Velum::LPARAM raw_input);
  void ShowRecording(bool recording);
  int64_t HookTime(Velum::DWORD time);

  PageHost& host_;
  ExchangeCommands exchange_{host_};
  Velum::MDialog* window_ = nullptr;
  Velum::MTabLayout* container_ = nullptr;

  Velum::MText* title_ = nullptr;
  Velum::DListBox* macro_list_ = nullptr;
  Velum::MText* insert_label_ = nullptr;
  Velum::MComboBox* insert_place_ = nullptr;
  Velum::CRadioButton* key_radio_ = nullptr;
  Velum::CRadioButton* mouse_radio_ = nullptr;
  Velum::CRadioButton* delay_radio_ = nullptr;
  Velum::MEdit* key_box_ = nullptr;
  Velum::MEdit* number_box_ = nullptr;
  Velum::MComboBox* mouse_list_ = nullptr;
  Velum::MButton* insert_ = nullptr;
  Velum::MButton* new_ = nullptr;
  Velum::MButton* delete_ = nullptr;
  Velum::MButton* copy_ = nullptr;
  Velum::MButton* import_ = nullptr;
  Velum::MButton* export_ = nullptr;
  Velum::MButton* rename_ = nullptr;
  Velum::MText* play_count_label_ = nullptr;
  Velum::MEdit* play_count_ = nullptr;
  Velum::MText* delay_mode_label_ = nullptr;
  Velum::CRadioButton* measured_ = nullptr;
  Velum::CRadioButton* no_delay_ = nullptr;
  Velum::CRadioButton* fixed_delay_ = nullptr;
  Velum::MEdit* fixed_delay_box_ = nullptr;
  Velum::MButton* start_ = nullptr;
  Velum::MButton* stop_ = nullptr;
  Velum::MText* recording_label_ = nullptr;
  Velum::CImageButton* time_ = nullptr;
  Velum::CImageButton* up_ = nullptr;
  Velum::CImageButton* down_ = nullptr;
  Velum::CImageButton* delete_event_ = nullptr;
  Velum::CRecordList* event_list_ = nullptr;
  Velum::MButton* save_ = nullptr;
  Velum::MText* columns_[3] = {};
  Velum::CArea* areas_[4] = {};  // behind the macros, the events, the play settings, the insert row

  int32_t shown_macro_ = 0;   // the macro the event list shows
  int32_t copied_macro_ = 0;  // the macro "Paste" copies; 0 for none
  bool editing_enabled_ = false;

  MacroRecorder recorder_;
  std::unique_ptr<RecorderHook> hook_;  // while recording
  int key_box_key_ = 0;                 // the virtual key the key box shows
  bool raw_input_registered_ = false;
  bool hook_time_seen_ = false;         // the hook's 32-bit clock, counted on past its wrap
  Velum::DWORD last_hook_time_ = 0;
  int64_t hook_time_wraps_ = 0;
};

}  // namespace Orvane

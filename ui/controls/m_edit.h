// MEdit: the edit field: a skinned frame with its title, and a native edit
// window (CEditWindow) over its text rectangle while the user edits.
//
// Frames: 0 normal, 1 hover, 2 editing, 3 disabled (frame 2 shows whenever
// the editor is open). Each is the frame picture nine-part with corner 4 and
// the text in the edit font: the title in the text colour, or the tip text in
// grey when the title is empty (grey on the disabled frame), one password
// character per character in password mode; centred on one line with an
// ellipsis when centred, wrapped and centred vertically when multi-line,
// else left on one line with an ellipsis, centred vertically. The icon (0
// normal, 1 hover, 2 pressed) is drawn over the copied frame.
//
//   event                          code
//   left press on the icon         9  (the editor closes)
//   left release on the icon       31 (the editor closes)
//   left press elsewhere inside    1  (the editor opens: 30)
//   left release inside            2 after a press on the text part
//   Space while focused            1 then 2
//   the user changes the text      26 (the title already holds it)
//   the editor closes              29 (also when its window loses the focus)
//
// SetControlFocus(1) opens the editor and SetControlFocus(0) closes it,
// taking the typed text into the title. Enter in a single-line editor ends
// the editing as leaving the field does. GetEditText answers the editor's
// text while it is open; the virtual title getter closes the editor first.
// The text rectangle (SetTextRect) is relative to the field's top left. UI
// thread.
#pragma once

#include <memory>
#include <string>

#include "ui/controls/c_edit_window.h"
#include "ui/image.h"
#include "ui/m_control_font.h"

namespace Velum {

class MEdit : public MControlFont, public EditWindowOwner {
 public:
  static constexpr int kDefaultLimit = 120;
  static constexpr COLORREF kDefaultEditBack = 0x351806;
  static constexpr COLORREF kTipColour = 0x808080;

  MEdit(MObject* parent, unsigned id, CRect rect, const std::u16string& title, int visible = 1, int enabled = 1);
  ~MEdit() override;

  // ---- MControl ----
  void DrawControl(cairo_t* dc, const CRect& clip) override;
  int SetControlFocus(int focus) override;
  void SetControlRect(CRect rect) override;
  void SetControlVisible(int visible) override;
  void SetControlEnabled(int enabled) override;
  int OnControlMouseMove(unsigned flags, CPoint point) override;
  int OnControlLButtonDown(unsigned flags, CPoint point) override;
  int OnControlLButtonUp(unsigned flags, CPoint point) override;
  int OnControlKeyDown(unsigned key, unsigned repeat, unsigned flags) override;

  // ---- MControlFont ----
  void SetControlTitle(const std::u16string& title) override;
  std::u16string GetControlTitle() override;

  // ---- EditWindowOwner ----
  void OnEditChanged(CEditWindow* edit) override;
  void OnEditKillFocus(CEditWindow* edit) override;
  bool OnEditReturn(CEditWindow* edit) override;
  bool GetEditColors(CEditWindow* edit, EditColors* colours) override;
  void OnEditDestroyed(CEditWindow* edit) override;

  std::u16string GetEditText();
  void SetEditText(const std::u16string& text) { SetTitle(text); }
  void SetTipInfo(const std::u16string& tip);
  const std::u16string& GetTipInfo() const { return tip_; }
  // An icon owned by the field (from the skin folder); 0 when it cannot be
  // loaded.
  int SetIconImage(const std::u16string& file, int frames);
  void SetTextRect(CRect rect);
  CRect GetTextRect() const;  // relative to the field
  CRect GetIconRect() const;  // relative to the field; empty without an icon
  // The edit window's font from the control's own font, or as given.
  void SetEditFont();
  void SetEditFont(const std::u16string& face, int size, bool bold, bool underline, bool italic);
  const EditFont& GetEditFont() const { return edit_font_; }
  // The control's face and size with style bits 1 bold, 4 underline, 2 italic.
  EditFont GetDefaultFont() const;
  void SetLimitText(int limit);
  int GetLimitText() const { return limit_; }
  void EnablePassWord(int on);
  void SetPassWordChar(char16_t ch);
  char16_t GetPassWordChar() const { return password_char_; }
  void EnableMultLine(int on);
  void SetReadOnly(int on);
  void SetNumberOnly(int on);
  void EnableCharMessage(int on);
  void SetEditBKColor(COLORREF colour);
  COLORREF GetEditBKColor() const { return edit_back_; }
  COLORREF GetEditTextColor() const;
  int IsEditFocused() const { return focused_; }
  void ShowEdit();
  void HideEdit();
  int GetState() const { return state_; }
  int GetShownFrame() const { return !enabled_ ? 3 : focused_ ? 2 : state_; }
  CEditWindow* GetEditWindow() const { return edit_.get(); }

 private:
  void DrawFrame(cairo_t* cr, int frame, const CRect& box);
  CRect EditorRect() const;  // the text rectangle in window coordinates
  bool OnIcon(CPoint point) const;
  void SetState(int state);
  void SetIconState(int state);
  CEditWindow::Style EditorStyle() const;
  // A style change the window cannot take: it is made anew on the next open.
  void DropEditor();

  int state_ = 0;                     // 0 normal, 1 hover, 2 editing, 3 disabled
  std::u16string tip_;                // shown while the title is empty
  int password_ = 0;
  char16_t password_char_ = kDefaultPasswordChar;
  int number_only_ = 0;
  int read_only_ = 0;
  int multi_line_ = 0;
  int char_message_ = 1;
  int limit_ = kDefaultLimit;
  COLORREF edit_back_ = kDefaultEditBack;  // 0xFFFFFFFF: the default colours
  EditFont edit_font_;                // "Arial" 14 px
  std::shared_ptr<Image> icon_;       // owned, may be null
  int icon_frames_ = 1;
  int icon_width_ = 0;                // one frame
  int icon_height_ = 0;
  int icon_state_ = 0;                // 0 normal, 1 hover, 2 pressed
  bool icon_pressed_ = false;
  CRect text_rect_;                   // empty: computed
  std::unique_ptr<CEditWindow> edit_;
  std::unique_ptr<CEditWindow> dead_edit_;  // its window went; deleted later, not from its own callback
  bool hiding_ = false;               // HideEdit sends the one code 29 itself
};

}  // namespace Velum

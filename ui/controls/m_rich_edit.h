// MRichEdit: a multi-line text field drawn by the control, edited through
// the window system's native edit window (CEditWindow).
//
// The edit window is made (hidden) as soon as the control has a window, and
// always holds the text: every operation below passes to it as the matching
// edit message. While the control has the focus the window is shown over the
// text rectangle and takes the keys; otherwise the control draws the text
// itself. A left press inside gives the control the focus and reports code
// 1, the release inside after it code 2. A context-menu request inside (a
// right click on the control or in the edit window) shows the toolkit's
// pop-up menu with
//
//   "Undo(&U)" 101   enabled when there is something to undo
//   "Redo(&R)" 107   when there is something to redo
//   ---
//   "Cut(&X)" 102    a selection, and not read-only
//   "Copy(&C)" 103   a selection
//   "Paste(&V)" 104  not read-only
//   "Clear(&L)" 105  a selection, and not read-only
//   ---
//   "SelectAll(&A)" 106
//
// and the chosen command runs the matching operation. Rich text keeps plain
// text only (RichTextCodec): loading drops the formatting, saving writes one
// plain paragraph per line. The text, the selection and the operations need
// the control's window; without one only the text itself is kept. UI thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "ui/controls/c_edit_window.h"
#include "ui/controls/m_panel.h"

namespace Velum {

class MenuWnd;

// The stream formats of StreamIn and StreamOut.
enum RichStreamFormat : unsigned {
  kSfText = 0x0001,     // plain text (UTF-8, or UTF-16 with kSfUnicode)
  kSfRtf = 0x0002,      // rich text
  kSfUnicode = 0x0010,  // with kSfText: UTF-16 in native byte order
};

// The default character format (SetDefaultCharFormat).
struct RichCharFormat {
  std::u16string face = u"Arial";
  int size = 14;                 // pixels
  int style = 0;                 // 1 bold, 2 italic, 4 underline
  uint32_t colour = 0xFFFFFFFF;  // ARGB
};

class MRichEdit : public MPanel, public EditWindowOwner {
 public:
  // Commands of the context menu.
  enum Command : unsigned {
    kCmdUndo = 101,
    kCmdCut = 102,
    kCmdCopy = 103,
    kCmdPaste = 104,
    kCmdClear = 105,
    kCmdSelectAll = 106,
    kCmdRedo = 107,
  };
  // The menu's reports reach the control through its window as this message.
  static constexpr UINT kMenuMessage = WM_APP + 0x2E7;
  static constexpr COLORREF kDefaultBack = 0x351806;

  MRichEdit(MObject* parent, unsigned id, CRect rect, const std::u16string& title, int visible = 1, int enabled = 1);
  ~MRichEdit() override;

  // ---- text ----
  void SetText(const std::u16string& text);
  std::u16string GetText() const;
  int GetTextLength() const { return static_cast<int>(GetText().size()); }
  // UTF-16 positions; start -1 drops the selection, end -1 is the end.
  void SetSel(int start, int end);
  void GetSel(int* start, int* end) const;
  std::u16string GetSelText() const;
  void ReplaceSel(const std::u16string& text, bool can_undo = true);
  std::u16string GetTextRange(int start, int end) const;
  int LineFromChar(int position) const;
  int LineIndex(int line) const;
  int LineLength(int position) const;
  int GetLineCount() const;

  // ---- operations ----
  bool Undo();
  bool Redo();
  bool CanUndo() const;
  bool CanRedo() const;
  void Copy();
  void Cut();
  void Paste();
  void Clear();
  void SelectAll();
  // Runs a context-menu command; false for an unknown one or one that is
  // not available now.
  bool RunCommand(unsigned command);
  bool IsCommandEnabled(unsigned command) const;

  // ---- settings ----
  void SetReadOnly(bool read_only);
  bool IsReadOnly() const { return read_only_; }
  void SetLimitText(int limit);  // 0: no limit
  int GetLimitText() const { return limit_; }
  void SetModify(bool modified);
  bool GetModify() const;
  void SetDefaultCharFormat(const RichCharFormat& format);
  const RichCharFormat& GetDefaultCharFormat() const { return char_format_; }
  // Paragraph alignment: 0 left, 1 centre, 2 right.
  void SetParaFormat(unsigned align);
  void SetEditBKColor(COLORREF colour);

  // ---- rich text (plain text only) ----
  // Loads a file: an RTF document or plain UTF-8 text; false when it cannot
  // be read (the text stays).
  bool LoadRtf(const std::u16string& path);
  // Saves the text as an RTF document; false when the file cannot be written.
  bool SaveRtf(const std::u16string& path) const;
  // Replaces the text with a stream's bytes (RichStreamFormat); false for an
  // unknown format.
  bool StreamIn(unsigned format, std::string_view bytes);
  std::string StreamOut(unsigned format) const;

  // ---- the edit window ----
  CEditWindow* GetEditWindow() const { return edit_.get(); }
  bool IsEditing() const { return edit_ && edit_->IsEditorVisible(); }
  // Shows the context menu at a screen point; the menu window, or null.
  HWND ShowContextMenu(POINT screen);
  HWND GetContextMenuWindow() const;

  // ---- MControl ----
  void InitControl(PaintManager* manager) override;
  void DrawControl(cairo_t* dc, const CRect& clip) override;
  int SetControlFocus(int focus) override;
  void SetControlRect(CRect rect) override;
  void SetControlVisible(int visible) override;
  void SetControlEnabled(int enabled) override;
  int OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  int OnControlLButtonDown(unsigned flags, CPoint point) override;
  int OnControlLButtonUp(unsigned flags, CPoint point) override;
  int OnControlRButtonUp(unsigned flags, CPoint point) override;

  // ---- MControlFont ----
  void SetControlTitle(const std::u16string& title) override;

  // ---- EditWindowOwner ----
  void OnEditChanged(CEditWindow* edit) override;
  void OnEditKillFocus(CEditWindow* edit) override;
  bool OnEditReturn(CEditWindow* edit) override;
  bool OnEditContextMenu(CEditWindow* edit, CPoint screen) override;
  bool GetEditColors(CEditWindow* edit, EditColors* colours) override;
  void OnEditDestroyed(CEditWindow* edit) override;

 protected:
  // What the edit window is made with; subclasses choose other styles.
  virtual CEditWindow::Style EditorStyle() const;
  // The text rectangle relative to the control's top left.
  virtual CRect TextRect() const;
  // The frame behind the text (the edit background and a border here).
  virtual void DrawFrame(cairo_t* dc);
  // The text when the control draws it (not editing, or unseen windows).
  virtual void DrawText(cairo_t* dc);
  // The user changed the text (the title holds it already).
  virtual void OnTextChanged() {}
  // The editing ended (the focus left).
  virtual void OnEditEnded() {}
  // Makes the edit window when the control has a window and none exists.
  bool EnsureEditor();
  // Makes the window anew with the current style (a style it cannot change).
  void RebuildEditor();
  void ShowEditor();
  void HideEditor();

  bool read_only_ = false;
  int limit_ = 0;                      // UTF-16 units, 0: none
  unsigned para_align_ = 0;            // 0 left, 1 centre, 2 right
  COLORREF edit_back_ = kDefaultBack;  // the field's background
  RichCharFormat char_format_;
  bool press_inside_ = false;  // a left press went down inside

 private:
  CRect EditorRect() const;  // the text rectangle in window coordinates
  EditFont CurrentEditFont() const;

  std::unique_ptr<CEditWindow> edit_;
  std::unique_ptr<CEditWindow> dead_edit_;  // its window went; deleted later, not from its own callback
  HWND menu_ = nullptr;                     // the open context menu
  bool hiding_ = false;
};

}  // namespace Velum

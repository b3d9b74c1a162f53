// CEditWindow: the native edit window of the toolkit's text fields
// ("FSEditWindow", built on the window system's "Edit" class,
// ui/host/edit_window.h).
//
// The edit field (MEdit), the lists' in-place editors and the rich edit use
// it: the owner creates it over a rectangle of its window, shows and hides
// it, reads and writes its text and selection, and hears what happens
// through EditWindowOwner:
//
//   the user changed the text (reflected EN_CHANGE)   OnEditChanged
//   the window lost the keyboard focus                OnEditKillFocus (then the default handling)
//   Enter in a single-line window                     OnEditReturn (true: taken)
//   a context-menu request (right click)              OnEditContextMenu (true: taken)
//   the colour request (reflected WM_CTLCOLOREDIT)    GetEditColors
//   the window was destroyed                          OnEditDestroyed
//
// The window is a child of the host window, or over a layered host an owned
// pop-up at the same place on the screen. Typed characters are swallowed
// while character messages are off (keys such as Delete still work). On a
// layered host timer 6553 blinks a caret flag and invalidates the window, and
// printing is refused. Every operation answers 0, false or empty while the
// window does not exist. UI thread.
#pragma once

#include <string>

#include "ui/c_rect.h"
#include "ui/host/edit_window.h"
#include "ui/m_window.h"

namespace Velum {

class CEditWindow;

class EditWindowOwner {
 public:
  virtual ~EditWindowOwner() = default;
  virtual void OnEditChanged(CEditWindow*) {}
  virtual void OnEditKillFocus(CEditWindow*) {}
  virtual bool OnEditReturn(CEditWindow*) { return false; }
  virtual bool OnEditContextMenu(CEditWindow*, CPoint /*screen*/) { return false; }
  // Fills the colours and answers true, or false for the default colours.
  virtual bool GetEditColors(CEditWindow*, EditColors*) { return false; }
  virtual void OnEditDestroyed(CEditWindow*) {}
};

class CEditWindow : public MWindow {
 public:
  static constexpr UINT kCaretTimer = 6553;

  // What the window is made with (ES_* of the Edit class).
  struct Style {
    bool multi_line = false;
    bool password = false;
    bool number_only = false;
    bool read_only = false;
    unsigned align = 0;  // 0 left, 1 centre, 2 right
  };

  explicit CEditWindow(EditWindowOwner* owner);
  ~CEditWindow() override;

  // ---- MWindow ----
  const char16_t* GetWindowClassName() override { return u"FSEditWindow"; }
  const char16_t* GetSuperClassName() override { return kEditClassName; }
  LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void OnDestroyMessage(HWND hwnd) override;

  // Creates the window, hidden, over `rect` (client coordinates of host): a
  // child, or with `layered_host` an owned pop-up placed in screen
  // coordinates. False when it cannot.
  bool CreateEditor(HWND host, CRect rect, const Style& style, bool layered_host);
  bool IsCreated() const { return hwnd_ != nullptr; }
  bool IsPopup() const { return popup_; }
  HWND GetHost() const { return host_; }
  // Moves the window over `rect` (client coordinates of the host).
  void MoveEditor(CRect rect);
  // Shown without taking the activation.
  void ShowEditor();
  void HideEditor();
  bool IsEditorVisible() const;
  // Gives the window the keyboard focus.
  void Focus();
  bool HasFocus() const;
  void Enable(bool enable);

  // ---- text and selection ----
  void SetText(const std::u16string& text);
  std::u16string GetText() const;
  // The text between two positions (UTF-16 indexes; -1 is the end).
  std::u16string GetTextRange(int start, int end) const;
  // start -1 drops the selection; end -1 is the end of the text.
  void SetSel(int start, int end);
  void GetSel(int* start, int* end) const;
  bool HasSelection() const;
  void SelectAll() { SetSel(0, -1); }
  // Replaces the selection (undoable when can_undo); not bound by read-only.
  void ReplaceSel(const std::u16string& text, bool can_undo = true);

  // ---- operations (the rich edit's context menu) ----
  void Cut();
  void Copy();
  void Paste();
  void Clear();
  bool Undo();
  bool Redo();
  bool CanUndo() const;
  bool CanRedo() const;

  // ---- settings ----
  void SetLimitText(int limit);  // 0: no limit
  int GetLimitText() const;
  void SetPasswordChar(char16_t ch);  // 0: the text shows
  char16_t GetPasswordChar() const;
  void SetReadOnly(bool read_only);
  bool IsReadOnly() const;
  void SetNumberOnly(bool number_only);
  void SetModify(bool modified);
  bool GetModify() const;
  void SetMargins(int left, int right);
  void SetEditFont(const EditFont& font);
  void EnableCharMessage(bool on) { char_message_ = on; }
  bool IsCharMessage() const { return char_message_; }
  int LineFromChar(int position) const;
  int GetLineCount() const;
  int LineIndex(int line) const;
  int LineLength(int position) const;
  // The blink phase of the caret on a layered host.
  bool GetCaretFlag() const { return caret_on_; }

 private:
  LRESULT Send(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const;
  void SetStyleBit(DWORD bit, bool on);

  EditWindowOwner* owner_;     // not owned; outlives the window
  HWND host_ = nullptr;
  bool popup_ = false;         // over a layered host
  bool char_message_ = true;   // typed characters reach the window
  bool caret_on_ = false;
};

}  // namespace Velum

// Text input on the headless window system: the edit window's text model,
// the "Edit" window class and its notifications, the toolkit's edit window
// (FSEditWindow) and the edit field MEdit.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "buttons_support.h"
#include "ui/controls/c_edit_window.h"
#include "ui/controls/m_button.h"
#include "ui/controls/m_edit.h"
#include "ui/host/edit_text_model.h"
#include "ui/host/edit_window.h"
#include "ui/host/headless/headless_input.h"
#include "ui/host/shell_services.h"
#include "ui/host/window_system.h"
#include "ui/notify_codes.h"

namespace ButtonsTest {
namespace {

using namespace Velum;
using Codes = std::vector<unsigned>;
using Result = EditTextModel::Result;

// ---------------------------------------------------------------------------
// The text model
// ---------------------------------------------------------------------------

struct ModelCase {
  const char* name;
  EditTextModel::Rules rules;
  std::u16string text;
  int sel_start, sel_end;
  // edit performs one action on the model and returns its Result; a row passes when the text,
  // caret and result all match and no selection remains.
  std::function<Result(EditTextModel&)> edit;
  std::u16string expect;
  int expect_caret;
  Result expect_result;
};

// Each helper returns the default rules with a single field changed.
EditTextModel::Rules Limit(size_t limit) {
  EditTextModel::Rules r;
  r.limit = limit;
  return r;
}
EditTextModel::Rules Digits() {
  EditTextModel::Rules r;
  r.number_only = true;
  return r;
}
EditTextModel::Rules MultiLine() {
  EditTextModel::Rules r;
  r.multi_line = true;
  return r;
}
EditTextModel::Rules ReadOnly() {
  EditTextModel::Rules r;
  r.read_only = true;
  return r;
}

TEST(EditTextModel, EditsFollowTheRules) {
  // type and paste wrap one input into an action, so each row below states its input inline.
  auto type = [](char16_t c) { return [c](EditTextModel& m) { return m.Type(c); }; };
  auto paste = [](std::u16string t) { return [t](EditTextModel& m) { return m.ReplaceSelection(t); }; };
  // Worked rows: with a limit of 2 and 'a' stored, the emoji needs two UTF-16 units but only one
  // is free, and half a pair is never stored, so nothing goes in and the result is kFull.
  // 'a\r\nb\rc' in multi-line text becomes 'a\nb\nc', five units with the caret after them. Typing
  // X over the selection 1 to 3 of 'abcdef' gives 'aXdef' with the caret at 2.
  const ModelCase kCases[] = {
      {"typing fills up to the limit", Limit(3), u"ab", 2, 2, type(u'c'), u"abc", 3, Result::kChanged},
      {"typing at the limit does nothing", Limit(3), u"abc", 3, 3, type(u'd'), u"abc", 3, Result::kFull},
      {"typing over a selection at the limit", Limit(3), u"abc", 0, 3, type(u'x'), u"x", 1, Result::kChanged},
      {"a paste is cut at the limit", Limit(3), u"", 0, 0, paste(u"hello"), u"hel", 3, Result::kTruncated},
      {"the cut keeps surrogate pairs whole", Limit(2), u"a", 1, 1, paste(u"\U0001F600"), u"a", 1, Result::kFull},
      {"digits only refuse a letter", Digits(), u"1", 1, 1, type(u'x'), u"1", 1, Result::kUnchanged},
      {"digits only refuse a paste with a letter", Digits(), u"", 0, 0, paste(u"12a"), u"", 0, Result::kUnchanged},
      {"digits only take digits", Digits(), u"", 0, 0, paste(u"42"), u"42", 2, Result::kChanged},
      {"a single line keeps what comes before a break", {}, u"", 0, 0, paste(u"one\r\ntwo"), u"one", 3,
       Result::kChanged},
      {"multi-line text keeps its breaks as \\n", MultiLine(), u"", 0, 0, paste(u"a\r\nb\rc"), u"a\nb\nc", 5,
       Result::kChanged},
      {"Enter breaks only a multi-line text", {}, u"ab", 1, 1, type(u'\r'), u"ab", 1, Result::kUnchanged},
      {"Enter in a multi-line text", MultiLine(), u"ab", 1, 1, type(u'\r'), u"a\nb", 2, Result::kChanged},
      {"backspace takes a whole surrogate pair", {}, u"a\U0001F600", 3, 3, [](EditTextModel& m) { return m.Backspace(false); },
       u"a", 1, Result::kChanged},
      {"Ctrl+Backspace takes a word", {}, u"hello world", 11, 11, [](EditTextModel& m) { return m.Backspace(true); },
       u"hello ", 6, Result::kChanged},
      {"Delete takes the character after the caret", {}, u"abc", 1, 1,
       [](EditTextModel& m) { return m.DeleteForward(false); }, u"ac", 1, Result::kChanged},
      {"typing replaces the selection", {}, u"abcdef", 1, 3, type(u'X'), u"aXdef", 2, Result::kChanged},
      {"read-only takes no typing", ReadOnly(), u"abc", 3, 3, type(u'd'), u"abc", 3, Result::kUnchanged},
      {"read-only takes no deletion", ReadOnly(), u"abc", 3, 3, [](EditTextModel& m) { return m.Backspace(false); },
       u"abc", 3, Result::kUnchanged},
      {"control characters are not typed", {}, u"", 0, 0, type(0x07), u"", 0, Result::kUnchanged},
  };
  // A fresh model for every row, so no history, rules or selection carry over from the row before.
  for (const ModelCase& c : kCases) {
    EditTextModel m;
    m.GetRules() = c.rules;
    m.SetText(c.text);
    m.SetSel(c.sel_start, c.sel_end);
    EXPECT_EQ(c.edit(m), c.expect_result) << c.name;
    EXPECT_EQ(m.Text(), c.expect) << c.name;
    EXPECT_EQ(m.Caret(), c.expect_caret) << c.name;
    EXPECT_FALSE(m.HasSelection()) << c.name;
  }
}

TEST(EditTextModel, CaretSelectionLinesAndHistory) {
  EditTextModel m;
  m.SetText(u"one two three");
  m.SetSel(-1, 0);  // no selection; the caret stays at 0
  // From caret 0, Ctrl+Right lands on 4, the start of 'two'; Shift+End then selects 4 to 13.
  m.MoveRight(false, true);
  EXPECT_EQ(m.Caret(), 4) << "Ctrl+Right goes to the next word";
  m.MoveEnd(true, false);
  EXPECT_EQ(m.SelectedText(), u"two three");
  m.MoveLeft(false, false);
  EXPECT_EQ(m.Caret(), 4) << "Left collapses a selection to its start";
  // Position 9 falls inside 'three', which begins at 8, so the whole word is selected.
  m.SelectWord(9);
  EXPECT_EQ(m.SelectedText(), u"three");
  m.SetSel(0, -1);
  EXPECT_EQ(m.SelectedText(), u"one two three");

  // A run of typing is one undo step; a caret move starts another.
  m.SetText(u"");
  // The three typed characters form one undo step and the X after the caret move forms another.
  // Two undos therefore empty the text, and a redo brings back 'abc' with the text still marked
  // modified.
  for (char16_t c : std::u16string(u"abc")) m.Type(c);
  m.MoveLeft(false, false);
  m.Type(u'X');
  EXPECT_EQ(m.Text(), u"abXc");
  ASSERT_TRUE(m.Undo());
  EXPECT_EQ(m.Text(), u"abc");
  ASSERT_TRUE(m.Undo());
  EXPECT_EQ(m.Text(), u"");
  EXPECT_FALSE(m.CanUndo());
  ASSERT_TRUE(m.Redo());
  EXPECT_EQ(m.Text(), u"abc");
  EXPECT_TRUE(m.GetModify());

  EditTextModel lines;
  lines.GetRules().multi_line = true;
  // Lines start at 0, 3 and 8. LineIndex(5) asks for a line that does not exist and gets -1;
  // LineLength(4) is the length of the line holding character 4, 'cdef'.
  lines.SetText(u"ab\ncdef\ng");
  EXPECT_EQ(lines.GetLineCount(), 3);
  EXPECT_EQ(lines.LineFromChar(4), 1);
  EXPECT_EQ(lines.LineIndex(2), 8);
  EXPECT_EQ(lines.LineIndex(5), -1);
  EXPECT_EQ(lines.LineLength(4), 4);
  lines.PlaceCaret(2, false);
  lines.MoveDown(false);
  EXPECT_EQ(lines.Caret(), 5) << "the column is kept";
  lines.MoveDown(false);
  EXPECT_EQ(lines.Caret(), 9) << "clamped to the shorter line";
  lines.MoveUp(true);
  EXPECT_EQ(lines.SelStart(), 4);
}

// ---------------------------------------------------------------------------
// The Edit window class
// ---------------------------------------------------------------------------

// A parent window that logs the edit notifications it gets.
struct Parent {
  // Static so the window procedure, a plain function, can reach them; each new Parent empties
  // codes but leaves colour_requests as it is.
  static inline std::vector<WORD> codes;
  static inline int colour_requests = 0;
  static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // An edit control's notification code travels in the high word of WM_COMMAND's wParam.
    if (msg == WM_COMMAND) codes.push_back(HIWORD(wParam));
    if (msg == WM_CTLCOLOREDIT) ++colour_requests;
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }
  HWND hwnd = nullptr;
  Parent() {
    codes.clear();
    WNDCLASSEX wc;
    wc.lpfnWndProc = &Proc;
    wc.lpszClassName = u"EditParent";
    RegisterClassEx(&wc);
    hwnd = CreateWindowEx(0, u"EditParent", u"", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr, nullptr, nullptr,
                          nullptr);
  }
  ~Parent() { DestroyWindow(hwnd); }
  int Count(WORD code) const { return static_cast<int>(std::count(codes.begin(), codes.end(), code)); }
};

// Registers the edit class before each creation, giving null if that fails, then makes a visible
// child 200 by 24 at (10, 10) with 42 as its control id.
HWND MakeEdit(HWND parent, DWORD style, const char16_t* text = u"") {
  if (!RegisterEditClass()) return nullptr;
  return CreateWindowEx(0, kEditClassName, text, WS_CHILD | WS_VISIBLE | style, 10, 10, 200, 24, parent,
                        reinterpret_cast<HMENU>(42), nullptr, nullptr);
}

// EM_GETSEL writes the start and the end through the two pointers.
std::pair<int, int> Selection(HWND edit) {
  DWORD s = 0, e = 0;
  SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  return {static_cast<int>(s), static_cast<int>(e)};
}

TEST(EditWindowClass, TypingKeysAndTheClipboardNotifyTheParent) {
  Parent parent;
  ASSERT_NE(parent.hwnd, nullptr);
  HWND edit = MakeEdit(parent.hwnd, ES_AUTOHSCROLL, u"start");
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(GetWindowText(edit), u"start");
  EXPECT_GT(Parent::colour_requests, 0) << "it asks for its colours before showing";
  SetFocus(edit);
  Pump();
  EXPECT_EQ(parent.Count(EN_SETFOCUS), 1);
  SetWindowText(edit, u"");
  EXPECT_EQ(parent.Count(EN_CHANGE), 0) << "a program's text is not a change";

  // Each typed character sends one EN_UPDATE and one EN_CHANGE, three of each for 'hlo'.
  Headless::TypeText(u"hlo");
  Pump();
  EXPECT_EQ(GetWindowText(edit), u"hlo");
  EXPECT_EQ(parent.Count(EN_CHANGE), 3);
  EXPECT_EQ(parent.Count(EN_UPDATE), 3);
  // From the end of 'hlo', two Left presses put the caret after 'h', where 'e' goes in; End and
  // '!' then give 'helo!'.
  Headless::KeyPress(VK_LEFT);
  Headless::KeyPress(VK_LEFT);
  Headless::Char(u'e');
  Headless::KeyPress(VK_END);
  Headless::TypeText(u"!");
  Pump();
  EXPECT_EQ(GetWindowText(edit), u"helo!");

  // Shift+Home selects to the start; Ctrl+C copies, Delete clears.
  Headless::KeyDown(VK_LSHIFT);
  Headless::KeyPress(VK_HOME);
  Headless::KeyUp(VK_LSHIFT);
  Pump();
  EXPECT_EQ(Selection(edit), std::make_pair(0, 5));
  std::u16string text;
  int anchor = -1, caret = -1;
  ASSERT_TRUE(Headless::GetEditState(edit, &text, &anchor, &caret));
  EXPECT_EQ(anchor, 5) << "the selection was pulled from the end";
  EXPECT_EQ(caret, 0);
  EXPECT_FALSE(Headless::GetEditState(parent.hwnd, &text, &anchor, &caret)) << "not an edit window";
  // A selection made with the mouse on a native field comes back as a message.
  ASSERT_TRUE(Headless::SelectWithMouse(edit, 1, 3));
  Pump();
  ASSERT_TRUE(Headless::GetEditState(edit, &text, &anchor, &caret));
  EXPECT_EQ(std::make_pair(anchor, caret), std::make_pair(1, 3));
  // Five changes: three for 'hlo' plus one each for 'e' and '!'; neither selection added one.
  EXPECT_EQ(parent.Count(EN_CHANGE), 5) << "a selection is no change";
  // Everything is selected and copied; Delete then clears the text, the paste puts it back, and
  // undoing the paste empties the field again.
  SendMessage(edit, EM_SETSEL, 0, -1);
  SendMessage(edit, WM_COPY, 0, 0);
  EXPECT_EQ(GetClipboardText(), u"helo!");
  Headless::KeyPress(VK_DELETE);
  Pump();
  EXPECT_EQ(GetWindowText(edit), u"");
  SendMessage(edit, WM_PASTE, 0, 0);
  EXPECT_EQ(GetWindowText(edit), u"helo!");
  EXPECT_EQ(SendMessage(edit, EM_CANUNDO, 0, 0), 1);
  SendMessage(edit, EM_UNDO, 0, 0);
  EXPECT_EQ(GetWindowText(edit), u"");

  // The limit stops typing and reports it.
  SendMessage(edit, EM_LIMITTEXT, 2, 0);
  EXPECT_EQ(SendMessage(edit, EM_GETLIMITTEXT, 0, 0), 2);
  Headless::TypeText(u"abc");
  Pump();
  EXPECT_EQ(GetWindowText(edit), u"ab");
  // 'c' would exceed the limit of 2, so it is refused with a single EN_MAXTEXT.
  EXPECT_EQ(parent.Count(EN_MAXTEXT), 1);

  // Mouse: a press far right puts the caret at the end, at the left edge at 0.
  Headless::ClickAt(edit, 195, 12);
  Pump();
  EXPECT_EQ(Selection(edit), std::make_pair(2, 2));
  Headless::ClickAt(edit, 0, 12);
  Pump();
  EXPECT_EQ(Selection(edit), std::make_pair(0, 0));
  // Moving the focus to the parent sends EN_KILLFOCUS.
  SetFocus(parent.hwnd);
  Pump();
  EXPECT_EQ(parent.Count(EN_KILLFOCUS), 1);
  DestroyWindow(edit);
}

TEST(EditWindowClass, PasswordDigitsAndReadOnlyStyles) {
  Parent parent;
  HWND password = MakeEdit(parent.hwnd, ES_PASSWORD, u"secret");
  ASSERT_NE(password, nullptr);
  EXPECT_EQ(SendMessage(password, EM_GETPASSWORDCHAR, 0, 0), static_cast<LRESULT>(kDefaultPasswordChar));
  // The clipboard is seeded so that a copy or cut from the password field would visibly replace
  // it.
  SetClipboardText(u"before");
  SendMessage(password, EM_SETSEL, 0, -1);
  SendMessage(password, WM_COPY, 0, 0);
  SendMessage(password, WM_CUT, 0, 0);
  EXPECT_EQ(GetClipboardText(), u"before") << "a password never reaches the clipboard";
  EXPECT_EQ(GetWindowText(password), u"secret");
  SendMessage(password, EM_SETPASSWORDCHAR, '*', 0);
  EXPECT_EQ(SendMessage(password, EM_GETPASSWORDCHAR, 0, 0), '*');

  HWND digits = MakeEdit(parent.hwnd, ES_NUMBER);
  SetFocus(digits);
  Headless::TypeText(u"a1b2");
  Pump();
  EXPECT_EQ(GetWindowText(digits), u"12");

  // Read-only stops typing and Backspace, while EM_REPLACESEL still inserts '3' at the caret
  // placed at 2.
  SendMessage(digits, EM_SETREADONLY, 1, 0);
  Headless::TypeText(u"3");
  Headless::KeyPress(VK_BACK);
  Pump();
  EXPECT_EQ(GetWindowText(digits), u"12") << "read-only";
  SendMessage(digits, EM_SETSEL, 2, 2);
  SendMessage(digits, EM_REPLACESEL, 1, reinterpret_cast<LPARAM>(u"3"));
  EXPECT_EQ(GetWindowText(digits), u"123") << "a program may still replace text";
  DestroyWindow(password);
  DestroyWindow(digits);
}

// ---------------------------------------------------------------------------
// FSEditWindow
// ---------------------------------------------------------------------------

class Owner : public EditWindowOwner {
 public:
  // Each callback appends to log, so the test reads the callbacks in order; the colour callback
  // counts requests and fills in a background colour.
  void OnEditChanged(CEditWindow* e) override { log.push_back(u"changed:" + e->GetText()); }
  void OnEditKillFocus(CEditWindow*) override { log.push_back(u"killfocus"); }
  bool OnEditReturn(CEditWindow*) override {
    log.push_back(u"return");
    return true;
  }
  bool OnEditContextMenu(CEditWindow*, CPoint p) override {
    menu_at = p;
    return true;
  }
  bool GetEditColors(CEditWindow*, EditColors* c) override {
    ++colour_requests;
    c->back = 0x351806;
    return true;
  }
  void OnEditDestroyed(CEditWindow*) override { log.push_back(u"destroyed"); }
  std::vector<std::u16string> log;
  CPoint menu_at;
  int colour_requests = 0;
};

class EditWindows : public ButtonsTestBase {};

TEST_F(EditWindows, TheToolkitsEditWindowReportsToItsOwner) {
  ButtonsDialog d;
  ASSERT_TRUE(d.Make(300, 150, 100, 100));
  ASSERT_TRUE(d.ShowAndPaint());
  Owner owner;
  CEditWindow edit(&owner);
  // The editor is created hidden, as a child of the dialog, for the rectangle (20, 30, 220, 50) in
  // dialog coordinates.
  ASSERT_TRUE(edit.CreateEditor(d.GetSafeHwnd(), CRect(20, 30, 220, 50), {}, false));
  EXPECT_EQ(GetClassName(edit.GetSafeHwnd()), u"FSEditWindow");
  EXPECT_EQ(GetParent(edit.GetSafeHwnd()), d.GetSafeHwnd());
  EXPECT_TRUE(edit.GetStyle() & WS_CHILD);
  EXPECT_FALSE(edit.IsEditorVisible()) << "made hidden";
  edit.ShowEditor();
  edit.Focus();
  EXPECT_TRUE(edit.HasFocus());
  EXPECT_GT(owner.colour_requests, 0) << "the colour request is reflected to the window";

  Headless::TypeText(u"ok");
  Pump();
  // Each typed character reports the text as it stands after that character.
  EXPECT_EQ(owner.log, (std::vector<std::u16string>{u"changed:o", u"changed:ok"}));
  Headless::KeyPress(VK_RETURN);
  Pump();
  EXPECT_EQ(owner.log.back(), u"return");
  EXPECT_EQ(edit.GetText(), u"ok") << "Enter is not typed into a single line";

  // With character messages off, 'xyz' is dropped while Home and Delete still act, removing the
  // 'o' of 'ok'.
  edit.EnableCharMessage(false);
  Headless::TypeText(u"xyz");
  Headless::KeyPress(VK_HOME);
  Headless::KeyPress(VK_DELETE);
  Pump();
  EXPECT_EQ(edit.GetText(), u"k") << "characters are swallowed, keys still work";

  Headless::ClickAt(edit.GetSafeHwnd(), 10, 10, Headless::Button::Right);
  Pump();
  // The menu point is in screen coordinates: the dialog origin 100 plus the editor's 20 and 30
  // plus the click at 10.
  EXPECT_EQ(owner.menu_at, CPoint(100 + 20 + 10, 100 + 30 + 10));

  // 'o' goes in at the caret, which Home left at 0, restoring 'ok'. Selecting all and cutting puts
  // 'ok' on the clipboard and empties the field, and Undo brings it back. GetTextRange(1, -1) runs
  // from 1 to the end.
  edit.ReplaceSel(u"o");
  edit.SelectAll();
  EXPECT_TRUE(edit.HasSelection());
  edit.Cut();
  EXPECT_EQ(GetClipboardText(), u"ok");
  EXPECT_TRUE(edit.CanUndo());
  EXPECT_TRUE(edit.Undo());
  EXPECT_EQ(edit.GetText(), u"ok");
  EXPECT_TRUE(edit.CanRedo());
  EXPECT_EQ(edit.GetTextRange(1, -1), u"k");

  // Taking the focus away reports killfocus; destroying the window reports destroyed and leaves
  // the editor uncreated.
  d.SetFocusControl(nullptr);
  SetFocus(d.GetSafeHwnd());
  Pump();
  EXPECT_EQ(owner.log.back(), u"killfocus");
  DestroyWindow(edit.GetSafeHwnd());
  EXPECT_EQ(owner.log.back(), u"destroyed");
  EXPECT_FALSE(edit.IsCreated());
  d.DestroyWindow();
}

// Over a layered dialog the editor is a popup placed in screen coordinates: with the dialog made
// at (200, 120), (20, 30, 220, 50) becomes (220, 150, 420, 170), and the move to (10, 10, 110, 30)
// gives (210, 130, 310, 150).
TEST_F(EditWindows, OverALayeredHostTheEditWindowIsAPopupOnTheScreen) {
  ButtonsDialog d;
  ASSERT_TRUE(d.Make(300, 150, 200, 120));
  d.SetLayeredWindow(true);
  ASSERT_TRUE(d.ShowAndPaint());
  Owner owner;
  CEditWindow edit(&owner);
  ASSERT_TRUE(edit.CreateEditor(d.GetSafeHwnd(), CRect(20, 30, 220, 50), {}, true));
  EXPECT_TRUE(edit.IsPopup());
  EXPECT_TRUE(edit.GetStyle() & WS_POPUP);
  EXPECT_EQ(edit.GetWindowRect(), CRect(220, 150, 420, 170));
  edit.MoveEditor(CRect(10, 10, 110, 30));
  EXPECT_EQ(edit.GetWindowRect(), CRect(210, 130, 310, 150));
  edit.ShowEditor();
  edit.Focus();
  Headless::TypeText(u"a");
  Pump();
  EXPECT_EQ(edit.GetText(), u"a");
  bool before = edit.GetCaretFlag();
  // The caret flag flips on a timer, and the pump waits for the flip with a bound of 2000.
  ASSERT_TRUE(Headless::PumpUntil([&] { return edit.GetCaretFlag() != before; }, 2000)) << "timer 6553 blinks";
  d.DestroyWindow();
}

// ---------------------------------------------------------------------------
// MEdit
// ---------------------------------------------------------------------------

class EditField : public ButtonsTestBase {
 protected:
  // Every test starts with the dialog shown and painted, an MEdit at (10, 10, 210, 42) and a
  // button to its right that is clicked to take the focus away; the dialog is destroyed before the
  // base teardown.
  void SetUp() override {
    ButtonsTestBase::SetUp();
    ASSERT_TRUE(d.Make(360, 160));
    edit = d.Add<MEdit>(u"MEdit", 1, CRect(10, 10, 210, 42), u"");
    away = d.Add<MButton>(u"MButton", 2, CRect(250, 10, 340, 40), u"Away");
    ASSERT_TRUE(edit && away);
    ASSERT_EQ(edit->SetImage(u"img_edit.png", 4), 1);
    ASSERT_TRUE(d.ShowAndPaint());
  }
  void TearDown() override {
    d.DestroyWindow();
    ButtonsTestBase::TearDown();
  }
  ButtonsDialog d;
  MEdit* edit = nullptr;
  MButton* away = nullptr;
};

TEST_F(EditField, TypedTextIsInTheTitleAtEachChangeAndCommittedWhenFocusLeaves) {
  std::vector<std::u16string> titles_at_26;
  // Records the title each time control 1 reports kNotifyEditChanged, to show that the title
  // follows every typed character.
  d.on_note = [&](const Note& n) {
    if (n.id == 1 && n.code == kNotifyEditChanged) titles_at_26.push_back(edit->GetTitle());
  };
  // The press opens the editor before it reports the press itself; the release then reports the
  // click.
  Press(d, 30, 26);
  EXPECT_EQ(d.Codes(1), (Codes{kNotifyEditOpened, kNotifyPress}));
  Release(d, 30, 26);
  EXPECT_EQ(d.Codes(1).back(), kNotifyClick);
  CEditWindow* window = edit->GetEditWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->IsEditorVisible());
  EXPECT_TRUE(window->HasFocus());
  EXPECT_EQ(edit->IsEditFocused(), 1);
  EXPECT_EQ(edit->GetShownFrame(), 2) << "the editing frame";
  // The editor's screen position: dialog origin 100, field left 10 and text inset 8 give x 118,
  // and the 14-high text line centred in the 32-high field gives y 100 + 10 + 9 = 119.
  EXPECT_EQ(window->GetWindowRect().TopLeft(), CPoint(100 + 10 + 8, 100 + 10 + (32 - 14) / 2));

  Headless::TypeText(u"Hi");
  Pump();
  EXPECT_EQ(titles_at_26, (std::vector<std::u16string>{u"H", u"Hi"}));
  EXPECT_EQ(edit->GetEditText(), u"Hi") << "while editing";

  // Clicking the button hides the editor, commits the text to the title and ends the field's codes
  // with exactly one kNotifyEditClosed.
  ClickAt(d, 290, 25);
  EXPECT_FALSE(window->IsEditorVisible());
  EXPECT_EQ(edit->GetTitle(), u"Hi");
  std::vector<unsigned> codes = d.Codes(1);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), kNotifyEditClosed), 1) << "one code 29";
  EXPECT_EQ(codes.back(), kNotifyEditClosed);
  EXPECT_EQ(edit->GetEditText(), u"Hi");
}

// With character messages off, the editor still opens and closes with the same four codes, but the
// typed 'zz' never reaches the text.
TEST_F(EditField, WithCharacterMessagesOffTheEditorOpensAndClosesButTakesNoTyping) {
  edit->SetTitle(u"fixed");
  edit->EnableCharMessage(0);
  ClickAt(d, 30, 26);
  ASSERT_NE(edit->GetEditWindow(), nullptr);
  EXPECT_TRUE(edit->GetEditWindow()->IsEditorVisible());
  Headless::TypeText(u"zz");
  Pump();
  EXPECT_EQ(edit->GetEditText(), u"fixed");
  ClickAt(d, 290, 25);
  EXPECT_FALSE(edit->GetEditWindow()->IsEditorVisible());
  EXPECT_EQ(d.Codes(1), (Codes{kNotifyEditOpened, kNotifyPress, kNotifyClick, kNotifyEditClosed}));
}

TEST_F(EditField, EnterEndsTheEditingAndTheTitleGetterClosesTheEditor) {
  ClickAt(d, 30, 26);
  Headless::TypeText(u"abc");
  // Enter closes the editor, commits 'abc' and leaves the manager with no focus control.
  Headless::KeyPress(VK_RETURN);
  Pump();
  EXPECT_FALSE(edit->GetEditWindow()->IsEditorVisible());
  EXPECT_EQ(edit->GetTitle(), u"abc");
  EXPECT_EQ(d.GetPaintManager().GetFocusControl(), nullptr);
  EXPECT_EQ(d.Codes(1).back(), kNotifyEditClosed);

  // Focusing the field again reopens the editor, and SetTitle writes into the open editor.
  edit->SetControlFocus(1);
  EXPECT_TRUE(edit->GetEditWindow()->IsEditorVisible());
  edit->SetTitle(u"set");
  EXPECT_EQ(edit->GetEditWindow()->GetText(), u"set") << "the title goes into the open editor";
  Headless::KeyPress(VK_END);
  Headless::TypeText(u"!");
  Pump();
  // GetControlTitle commits 'set!' by closing the editor, which adds exactly one code.
  size_t before = d.Codes(1).size();
  EXPECT_EQ(edit->GetControlTitle(), u"set!");
  EXPECT_FALSE(edit->GetEditWindow()->IsEditorVisible()) << "the virtual getter closes the editor";
  EXPECT_EQ(d.Codes(1).size(), before + 1);
}

TEST_F(EditField, StylesReachTheEditWindow) {
  // Number-only reaches the editor: 'a1b2c3' keeps '123', and 130 more sevens stop at 120
  // characters in all.
  edit->SetNumberOnly(1);
  ClickAt(d, 30, 26);
  Headless::TypeText(u"a1b2c3");
  Pump();
  EXPECT_EQ(edit->GetTitle(), u"123");
  std::u16string many(130, u'7');
  Headless::TypeText(many);
  Pump();
  EXPECT_EQ(edit->GetEditText().size(), 120u) << "the default limit";
  ClickAt(d, 290, 25);

  // The password style shows up as the default password character on the editor window.
  edit->EnablePassWord(1);
  edit->SetControlFocus(1);
  HWND window = edit->GetEditWindow()->GetSafeHwnd();
  EXPECT_EQ(SendMessage(window, EM_GETPASSWORDCHAR, 0, 0), static_cast<LRESULT>(kDefaultPasswordChar));
  edit->SetControlFocus(0);

  // A read-only field opens no editor and sends no code when focused, yet Space on the focused
  // field still sends a press and a click.
  edit->SetReadOnly(1);
  size_t before = d.Codes(1).size();
  edit->SetControlFocus(1);
  EXPECT_FALSE(edit->GetEditWindow()->IsEditorVisible()) << "a read-only field opens no editor";
  EXPECT_EQ(d.Codes(1).size(), before);
  d.SetFocusControl(edit);
  Headless::KeyPress(VK_SPACE);
  Pump();
  Codes codes = d.Codes(1);
  ASSERT_GE(codes.size(), 2u);
  EXPECT_EQ(Codes(codes.end() - 2, codes.end()), (Codes{kNotifyPress, kNotifyClick})) << "Space while focused";

  // A disabled field opens no editor either and shows frame 3.
  edit->SetReadOnly(0);
  edit->SetEnabled(0);
  edit->SetControlFocus(1);
  EXPECT_FALSE(edit->GetEditWindow()->IsEditorVisible()) << "nor a disabled one";
  EXPECT_EQ(edit->GetShownFrame(), 3);
}

// The field is 200 wide and 32 high. The 16 by 16 icon ends 9 from the right edge, spanning 175 to
// 191, and the text stops at 200 - 8 - 16 - 6 = 170. The pointer goes to the icon's centre in
// dialog coordinates: field left 10, plus icon left, plus 8.
TEST_F(EditField, TheIconSendsNineAndThirtyOne) {
  ASSERT_EQ(edit->SetIconImage(Fixture("icon.png"), 4), 1);
  CRect icon = edit->GetIconRect();
  EXPECT_EQ(icon, CRect(200 - 9 - 16, 8, 200 - 9, 24));
  EXPECT_EQ(edit->GetTextRect().right, 200 - 8 - 16 - 6) << "the text makes room for the icon";
  int x = 10 + icon.left + 8, y = 10 + icon.top + 8;
  MoveTo(d, x, y);
  Press(d, x, y);
  Release(d, x, y);
  // The icon sends kNotifySubButton on the press and kNotifyEditClicked on the release, sends no
  // kNotifyPress, and closes the editor.
  Codes codes = d.Codes(1);
  auto nine = std::find(codes.begin(), codes.end(), kNotifySubButton);
  auto thirty_one = std::find(codes.begin(), codes.end(), kNotifyEditClicked);
  ASSERT_NE(nine, codes.end());
  ASSERT_NE(thirty_one, codes.end());
  EXPECT_LT(nine, thirty_one) << "9 on the press, 31 on the release";
  EXPECT_EQ(std::count(codes.begin(), codes.end(), kNotifyPress), 0) << "a press on the icon is not a press on the text";
  EXPECT_FALSE(edit->GetEditWindow() && edit->GetEditWindow()->IsEditorVisible()) << "the icon closes the editor";
}

TEST_F(EditField, TextRectangleFollowsTheFontSize) {
  // Font size to text line height as the field lays it out; the line is centred in the 32-high
  // field, so size 12 with its 18-high line starts at y 7.
  const struct {
    int size;
    int line;
  } kLines[] = {{10, 14}, {12, 18}, {14, 14}, {16, 16}};
  for (const auto& k : kLines) {
    edit->SetEditFont(u"Arial", k.size, false, false, false);
    CRect r = edit->GetTextRect();
    EXPECT_EQ(r.Height(), k.line) << "size " << k.size;
    EXPECT_EQ(r.left, 8);
    EXPECT_EQ(r.top, (32 - k.line) / 2);
  }
  // Multi-line text gets the fixed rectangle (6, 5, 194, 27) until SetTextRect replaces it.
  edit->EnableMultLine(1);
  EXPECT_EQ(edit->GetTextRect(), CRect(6, 5, 194, 27));
  edit->SetTextRect(CRect(1, 2, 3, 4));
  EXPECT_EQ(edit->GetTextRect(), CRect(1, 2, 3, 4));
  // GetEditColors fills in a background and returns true; after SetEditBKColor(0xFFFFFFFF) it
  // returns false, leaving the default colours.
  EditColors colours;
  EXPECT_TRUE(edit->GetEditColors(nullptr, &colours));
  EXPECT_EQ(colours.back, 0x351806u);
  edit->SetEditBKColor(0xFFFFFFFF);
  EXPECT_FALSE(edit->GetEditColors(nullptr, &colours)) << "default colours";
}

}  // namespace
}  // namespace ButtonsTest

// The rich edit family on the headless window system: text operations,
// editing through the native edit window, the context menu, plain-text rich
// text, the spin edit, the sign-in edit; and the DPI stage row.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "support/scratch_folder.h"
#include "ui/controls/c_check_button.h"
#include "ui/controls/c_color_button.h"
#include "ui/controls/c_logon_edit.h"
#include "ui/controls/c_spin_button.h"
#include "ui/controls/dpi_control.h"
#include "ui/controls/m_edit_ex.h"
#include "ui/controls/m_picture.h"
#include "ui/controls/m_rich_edit.h"
#include "ui/controls/rich_text_codec.h"
#include "ui/host/edit_window.h"
#include "ui/host/headless/headless_input.h"
#include "ui/host/shell_services.h"
#include "ui/host/window_system.h"
#include "ui/notify_codes.h"
#include "ui/paint_manager.h"
#include "ui/text.h"
#include "values_support.h"

namespace ValuesTest {
namespace {

using namespace Velum;

// ---------------------------------------------------------------------------
// Rich text
// ---------------------------------------------------------------------------

TEST(RichText, DocumentsGiveTheirPlainText) {
  const struct {
    const char* rtf;
    std::u16string text;
  } cases[] = {
      {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}\\f0\\fs20 Hello\\par World\\par}",
       u"Hello\nWorld"},
      {"{\\rtf1 caf\\'e9 \\u8364?}", u"caf\u00e9 \u20ac"},
      {"{\\rtf1\\uc2 x\\u1234ab y}", u"x\u04d2 y"},
      {"{\\rtf1 a\\tab b\\line c}", u"a\tb\nc"},
      {"{\\rtf1 {\\*\\generator Writer;}{\\b bold} text}", u"bold text"},
      {"{\\rtf1 \\{braces\\} and \\\\}", u"{braces} and \\"},
      {"{\\rtf1 \\'80uro}", u"\u20acuro"},
      {"{\\rtf1 abc\\'4", u"abc"},  // broken at the end: what could be read
      {"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(RichTextCodec::ToText(c.rtf), c.text) << c.rtf;
  EXPECT_TRUE(RichTextCodec::IsRtf("{\\rtf1 x}"));
  EXPECT_FALSE(RichTextCodec::IsRtf("plain"));
}

TEST(RichText, TextSurvivesARoundTrip) {
  // The texts cover the empty string, a newline at the end, the characters RTF escapes, a tab, and
  // a character outside the basic plane that takes two UTF-16 units.
  const std::u16string texts[] = {u"", u"one line", u"two\nlines\n", u"{curly} \\ back\tslash",
                                  u"\u00e9t\u00e9 \u20ac \U0001F600"};
  for (const std::u16string& text : texts) {
    std::string rtf = RichTextCodec::FromText(text);
    // FromText must give something IsRtf accepts and ToText turns back into exactly the same text.
    EXPECT_TRUE(RichTextCodec::IsRtf(rtf));
    EXPECT_EQ(RichTextCodec::ToText(rtf), text) << rtf;
  }
}

// ---------------------------------------------------------------------------
// Rich edit
// ---------------------------------------------------------------------------

class Edits : public ValuesTestBase {
 protected:
  template <class T>
  T* Create(const std::u16string& name, unsigned id, CRect rect, const std::u16string& title) {
    // dynamic_cast gives null when CreateControl returns another class or nothing, so each test
    // can assert on the pointer.
    return dynamic_cast<T*>(d.CreateControl(name, id, rect, title));
  }
  void Pump() { Headless::PumpMessages(); }
  void TearDown() override {
    // A test that fails before Make leaves no window, so destroying it is skipped.
    if (d.GetSafeHwnd() != nullptr) d.DestroyWindow();
    ValuesTestBase::TearDown();
  }
  ValuesDialog d;
};

TEST(RichEditAlone, KeepsItsTextWithoutAWindow) {
  Recorder owner;
  // Without a dialog the control keeps its own copy of the text. Calls that need the edit window
  // fail or give empty results, and the line count is 1.
  MRichEdit edit(&owner, 5, CRect(0, 0, 100, 50), u"first", 1, 1);
  EXPECT_EQ(edit.GetText(), u"first");
  edit.SetText(u"second");
  EXPECT_EQ(edit.GetText(), u"second");
  EXPECT_EQ(edit.GetEditWindow(), nullptr);
  EXPECT_FALSE(edit.Undo());
  EXPECT_EQ(edit.GetTextRange(0, 3), u"");
  EXPECT_EQ(edit.GetLineCount(), 1);
  EXPECT_FALSE(edit.RunCommand(MRichEdit::kCmdCut));
}

TEST_F(Edits, OperationsPassToTheEditWindow) {
  ASSERT_TRUE(d.Make(300, 200));
  // Made through the dialog, the control gets its native multi-line edit window at once.
  auto* edit = Create<MRichEdit>(u"MRichEdit", 40, CRect(10, 10, 210, 110), u"hello\nworld");
  ASSERT_NE(edit, nullptr);
  ASSERT_NE(edit->GetEditWindow(), nullptr) << "made with the control";
  EXPECT_EQ(GetClassName(edit->GetEditWindow()->GetSafeHwnd()), u"FSEditWindow");
  EXPECT_NE(GetWindowLongPtr(edit->GetEditWindow()->GetSafeHwnd(), GWL_STYLE) & ES_MULTILINE, 0);
  EXPECT_FALSE(edit->IsEditing()) << "hidden until the control has the focus";
  EXPECT_EQ(edit->GetLineCount(), 2);
  EXPECT_EQ(edit->LineFromChar(7), 1);
  EXPECT_EQ(edit->LineIndex(1), 6);
  EXPECT_EQ(edit->LineLength(7), 5);
  // An end of −1 reads to the end of the text.
  EXPECT_EQ(edit->GetTextRange(6, -1), u"world");
  edit->SetSel(0, 5);
  EXPECT_EQ(edit->GetSelText(), u"hello");
  // ReplaceSel changes the text in the edit window, and the control's title follows it.
  edit->ReplaceSel(u"howdy");
  EXPECT_EQ(edit->GetText(), u"howdy\nworld");
  EXPECT_EQ(edit->GetTitle(), u"howdy\nworld") << "the title follows the window";
  ASSERT_TRUE(edit->CanUndo());
  // One undo reverts the replacement, and a redo applies it again.
  EXPECT_TRUE(edit->Undo());
  EXPECT_EQ(edit->GetText(), u"hello\nworld");
  EXPECT_TRUE(edit->CanRedo());
  EXPECT_TRUE(edit->Redo());
  EXPECT_EQ(edit->GetText(), u"howdy\nworld");
  edit->SetText(u"replaced");
  EXPECT_EQ(edit->GetText(), u"replaced");
  // StreamOut with kSfText returns the text as bytes. StreamIn with kSfRtf parses RTF into plain
  // text.
  EXPECT_EQ(edit->StreamOut(kSfText), "replaced");
  EXPECT_TRUE(edit->StreamIn(kSfRtf, "{\\rtf1 from\\par rtf}"));
  EXPECT_EQ(edit->GetText(), u"from\nrtf");
  EXPECT_FALSE(edit->StreamIn(0x400, "x")) << "an unknown format";
  EXPECT_EQ(edit->GetText(), u"from\nrtf");
}

TEST_F(Edits, APressFocusesTheEditorAndTypingReachesTheText) {
  ASSERT_TRUE(d.Make(300, 200));
  auto* edit = Create<MRichEdit>(u"MRichEdit", 40, CRect(10, 10, 210, 110), u"");
  auto* other = Create<MPicture>(u"MPicture", 41, CRect(220, 10, 290, 60), u"");
  ASSERT_NE(edit, nullptr);
  ASSERT_NE(other, nullptr);
  ASSERT_TRUE(d.ShowAndPaint());
  HWND hwnd = d.GetSafeHwnd();
  Headless::ClickAt(hwnd, 12, 12);  // on the frame, outside the text rectangle
  Pump();
  // A press on the frame still opens the editor, and the dialog receives a press and then a click.
  EXPECT_EQ(d.Codes(), (std::vector<unsigned>{kNotifyPress, kNotifyClick}));
  EXPECT_TRUE(edit->IsEditing());
  EXPECT_TRUE(edit->GetEditWindow()->HasFocus());
  Headless::TypeText(u"typed");
  Headless::KeyPress(VK_RETURN);  // multi-line: a new line
  Headless::TypeText(u"more");
  Pump();
  EXPECT_EQ(edit->GetText(), u"typed\nmore");
  EXPECT_EQ(edit->GetTitle(), u"typed\nmore");

  Headless::ClickAt(hwnd, 250, 30);  // another control takes the press
  Pump();
  // When another control takes the press, editing ends and the typed text is kept.
  EXPECT_FALSE(edit->IsEditing());
  EXPECT_FALSE(edit->GetEditWindow()->HasFocus());
  EXPECT_EQ(edit->GetText(), u"typed\nmore");
  // The comparison waits for the repaint after editing ends.
  ASSERT_TRUE(d.WaitForPaint());
  ExpectGolden(hwnd, "rich_edit.png");

  // SetEnabled(0) disables the control, and a press afterwards sends nothing.
  edit->SetEnabled(0);
  d.notes.clear();
  Headless::ClickAt(hwnd, 12, 12);
  Pump();
  EXPECT_TRUE(d.notes.empty());
  EXPECT_FALSE(edit->IsEditing()) << "a disabled edit does not open";
}

// A context-menu command and whether IsCommandEnabled must report it as enabled.
struct CommandState {
  unsigned command;
  bool enabled;
};

TEST_F(Edits, ContextMenuCommandsFollowTheSelectionAndReadOnly) {
  ASSERT_TRUE(d.Make(300, 200));
  auto* edit = Create<MRichEdit>(u"MRichEdit", 40, CRect(10, 10, 210, 110), u"some text");
  ASSERT_NE(edit, nullptr);
  auto expect = [&](const std::vector<CommandState>& states, const char* when) {
    for (const CommandState& s : states) {
      EXPECT_EQ(edit->IsCommandEnabled(s.command), s.enabled) << when << ": command " << s.command;
    }
  };
  using R = MRichEdit;
  // With nothing selected only Paste and Select All are enabled. The unknown id 999 is disabled.
  expect({{R::kCmdUndo, false},
          {R::kCmdRedo, false},
          {R::kCmdCut, false},
          {R::kCmdCopy, false},
          {R::kCmdPaste, true},
          {R::kCmdClear, false},
          {R::kCmdSelectAll, true},
          {999, false}},
         "nothing selected");
  edit->SetSel(0, 4);
  expect({{R::kCmdCut, true}, {R::kCmdCopy, true}, {R::kCmdClear, true}, {R::kCmdPaste, true}}, "a selection");
  // Read-only keeps Copy but turns off every command that would change the text, Paste included.
  edit->SetReadOnly(true);
  expect({{R::kCmdCut, false}, {R::kCmdCopy, true}, {R::kCmdClear, false}, {R::kCmdPaste, false}},
         "read-only with a selection");
  // RunCommand follows the same state: Clear fails while read-only and succeeds afterwards.
  EXPECT_FALSE(edit->RunCommand(R::kCmdClear));
  EXPECT_EQ(edit->GetText(), u"some text");
  edit->SetReadOnly(false);
  EXPECT_TRUE(edit->RunCommand(R::kCmdClear));
  // Clear removed the selected "some", characters 0..4, leaving " text".
  EXPECT_EQ(edit->GetText(), u" text");
  expect({{R::kCmdUndo, true}}, "after an edit");
}

TEST_F(Edits, ContextMenuRunsTheChosenCommand) {
  ASSERT_TRUE(d.Make(400, 400));
  auto* edit = Create<MRichEdit>(u"MRichEdit", 40, CRect(10, 10, 210, 110), u"menu text");
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(d.ShowAndPaint());
  HWND hwnd = d.GetSafeHwnd();
  // Items from the 6-pixel margin: Undo, Redo (35 each), a separator (4),
  // Cut, Copy, Paste, Clear, a separator, SelectAll.
  auto item_y = [](int index, int separators) { return 6 + index * 35 + separators * 4 + 17; };
  // Opens the menu at a client point converted to screen coordinates, clicks the item at height y,
  // and waits until the menu window is gone.
  auto choose = [&](int y) {
    POINT at{50, 50};
    ClientToScreen(hwnd, &at);
    HWND menu = edit->ShowContextMenu(at);
    EXPECT_NE(menu, nullptr);
    if (menu == nullptr) return;
    EXPECT_EQ(GetClassName(menu), u"Menu Window");
    Pump();
    Headless::ClickAt(menu, 40, y);
    Headless::PumpUntil([&] { return !IsWindow(menu); }, 2000);
    Pump();
  };
  choose(item_y(6, 2));  // SelectAll
  int start = -1, end = -1;
  edit->GetSel(&start, &end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 9);
  // The clipboard is emptied, so the next check proves that Copy filled it.
  SetClipboardText(u"");
  choose(item_y(3, 1));  // Copy
  EXPECT_EQ(GetClipboardText(), u"menu text");
  // With everything selected, Clear empties the text. Paste then restores the copied text, and
  // Undo reverts the paste.
  choose(item_y(5, 1));  // Clear
  EXPECT_EQ(edit->GetText(), u"");
  choose(item_y(4, 1));  // Paste
  EXPECT_EQ(edit->GetText(), u"menu text");
  choose(item_y(0, 0));  // Undo
  EXPECT_EQ(edit->GetText(), u"");

  // A right click on the control opens the menu too.
  Headless::ClickAt(hwnd, 12, 12, Headless::Button::Right);
  Pump();
  // GetContextMenuWindow reports the open menu. It is destroyed here, so no menu window outlives
  // the test.
  HWND menu = edit->GetContextMenuWindow();
  ASSERT_NE(menu, nullptr);
  DestroyWindow(menu);
  Pump();
}

TEST_F(Edits, TheContextMenuUnderlinesItsMnemonics) {
  ASSERT_TRUE(d.Make(300, 200));
  auto* edit = Create<MRichEdit>(u"MRichEdit", 40, CRect(10, 10, 210, 110), u"menu text");
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(d.ShowAndPaint());
  // The selection enables Cut, Copy and Clear, so the picture shows those items enabled.
  edit->SetSel(0, 4);
  POINT at{20, 20};
  ClientToScreen(d.GetSafeHwnd(), &at);
  HWND menu = edit->ShowContextMenu(at);
  ASSERT_NE(menu, nullptr);
  // The capture waits for the menu's first present, so it never compares a window that has not
  // been drawn yet.
  ASSERT_TRUE(Headless::PumpUntil([&] { return Headless::PresentCount(menu) > 0; }, 2000));
  Pump();
  ExpectGolden(menu, "context_menu.png");
  DestroyWindow(menu);
  Pump();
}

TEST_F(Edits, LoadsAndSavesPlainTextAsRichText) {
  ASSERT_TRUE(d.Make(300, 200));
  auto* edit = Create<MRichEdit>(u"MRichEdit", 40, CRect(10, 10, 210, 110), u"");
  OrvaneTest::ScratchFolder scratch;
  // The scratch path is converted to UTF-16 for SaveRtf and LoadRtf.
  std::u16string saved = Utf8ToUtf16((scratch.path() / "saved.rtf").string());
  edit->SetText(u"line one\nline \u00e9 two");
  // Saving, emptying and loading again shows that the text, é included, survives the file.
  ASSERT_TRUE(edit->SaveRtf(saved));
  edit->SetText(u"");
  ASSERT_TRUE(edit->LoadRtf(saved));
  EXPECT_EQ(edit->GetText(), u"line one\nline \u00e9 two");

  std::string plain = (scratch.path() / "plain.txt").string();
  // A UTF-8 file with a byte order mark and no RTF header. The last two bytes are é in UTF-8.
  std::ofstream(plain, std::ios::binary) << "\xEF\xBB\xBFplain \xC3\xA9";
  ASSERT_TRUE(edit->LoadRtf(Utf8ToUtf16(plain)));
  EXPECT_EQ(edit->GetText(), u"plain \u00e9") << "a text file is read as UTF-8";
  EXPECT_FALSE(edit->LoadRtf(Utf8ToUtf16((scratch.path() / "missing.rtf").string())));
  EXPECT_EQ(edit->GetText(), u"plain \u00e9") << "a failed load keeps the text";
  // Saving into a folder that does not exist fails.
  EXPECT_FALSE(edit->SaveRtf(Utf8ToUtf16((scratch.path() / "no/such/folder.rtf").string())));
}

TEST_F(Edits, SpinEditTypesNumbersInItsRange) {
  ASSERT_TRUE(d.Make(300, 200));
  auto* spin = Create<CSpinButton>(u"CSpinButton", 42, CRect(10, 10, 80, 34), u"");
  auto* other = Create<MPicture>(u"MPicture", 41, CRect(220, 10, 290, 60), u"");
  ASSERT_NE(spin, nullptr);
  ASSERT_NE(other, nullptr);
  // A new spin edit holds 1 within 1..100. SetCurValue clamps 500 to 100, and the text follows.
  EXPECT_EQ(spin->GetCurValue(), 1);
  EXPECT_EQ(spin->GetMinValue(), 1);
  EXPECT_EQ(spin->GetMaxValue(), 100);
  spin->SetCurValue(500);
  EXPECT_EQ(spin->GetCurValue(), 100);
  EXPECT_EQ(spin->GetText(), u"100");
  EXPECT_NE(GetWindowLongPtr(spin->GetEditWindow()->GetSafeHwnd(), GWL_STYLE) & ES_NUMBER, 0) << "digits only";
  ASSERT_TRUE(d.ShowAndPaint());
  HWND hwnd = d.GetSafeHwnd();
  Headless::ClickAt(hwnd, 12, 12);
  Pump();
  ASSERT_TRUE(spin->IsEditing());
  d.notes.clear();
  // The whole text is selected, so the typing replaces it.
  spin->SetSel(0, -1);
  Headless::TypeText(u"4x2");  // the letter is refused
  Pump();
  // Each typed digit that leaves the value in range is stored and notified: 4, then 42.
  EXPECT_EQ(spin->GetCurValue(), 42);
  EXPECT_EQ(d.Codes(), std::vector<unsigned>(2, kNotifySpinChanged)) << "4, then 42";
  Headless::TypeText(u"9");  // 429 is out of range
  Pump();
  EXPECT_EQ(spin->GetCurValue(), 42);
  // The out-of-range 429 sends no third note.
  EXPECT_EQ(d.notes.size(), 2u);
  Headless::TypeText(u"1");
  Pump();
  EXPECT_EQ(spin->GetText(), u"429") << "at most three digits";
  // Leaving the editor shows the stored value, 42, instead of the typed 429.
  Headless::ClickAt(hwnd, 250, 30);
  Pump();
  EXPECT_FALSE(spin->IsEditing());
  EXPECT_EQ(spin->GetText(), u"42") << "the field shows the value again";

  d.notes.clear();
  // The control spans x 10..80 and y 10..34. A press near its right edge in the upper half hits
  // the upper arrow, and y = 31 hits the lower one.
  Headless::ClickAt(hwnd, 75, 14);  // upper arrow
  Pump();
  EXPECT_EQ(spin->GetCurValue(), 43);
  spin->SetCurValue(100);
  Headless::ClickAt(hwnd, 75, 14);
  Pump();
  EXPECT_EQ(spin->GetCurValue(), 1) << "wraps to the minimum";
  Headless::ClickAt(hwnd, 75, 31);  // lower arrow
  Pump();
  EXPECT_EQ(spin->GetCurValue(), 100) << "wraps to the maximum";
  // Three notes, one for each arrow press, wraps included.
  EXPECT_EQ(d.Codes(), std::vector<unsigned>(3, kNotifySpinChanged));
}

TEST_F(Edits, SignInEditTipPasswordAndEnter) {
  ASSERT_TRUE(d.Make(300, 200));
  auto logon = std::make_unique<CLogonEdit>(&d, 43, CRect(10, 10, 200, 40), u"", 1, 1);
  // The control is made directly and handed to the paint manager, which returns a pointer to the
  // control it added.
  auto* edit = static_cast<CLogonEdit*>(d.GetPaintManager().AddControl(std::move(logon)));
  edit->SetTipInfo(u"Account");
  EXPECT_EQ(GetWindowLongPtr(edit->GetEditWindow()->GetSafeHwnd(), GWL_STYLE) & ES_MULTILINE, 0) << "one line";
  edit->EnablePassWord(true);
  // EnablePassWord gives the edit window the ES_PASSWORD style.
  EXPECT_NE(GetWindowLongPtr(edit->GetEditWindow()->GetSafeHwnd(), GWL_STYLE) & ES_PASSWORD, 0);
  ASSERT_TRUE(d.ShowAndPaint());
  HWND hwnd = d.GetSafeHwnd();
  Headless::ClickAt(hwnd, 20, 12);
  Pump();
  ASSERT_TRUE(edit->IsEditing());
  Headless::TypeText(u"secret");
  Headless::KeyPress(VK_RETURN);
  Pump();
  EXPECT_FALSE(edit->IsEditing()) << "Enter ends the editing";
  EXPECT_EQ(edit->GetText(), u"secret");
  // Ending with Enter also leaves the paint manager with no focused control.
  EXPECT_EQ(d.GetPaintManager().GetFocusControl(), nullptr);
}

TEST_F(Edits, TheFamilyInItsStates) {
  ASSERT_TRUE(d.Make(320, 170));
  // The whole family sits in one dialog, so a single golden picture covers every state.
  auto* rich = Create<MRichEdit>(u"MRichEdit", 40, CRect(10, 10, 150, 70), u"Two lines\nof text");
  auto* framed = Create<MEditEx>(u"MEditEx", 44, CRect(170, 10, 310, 40), u"Framed");
  // editex.png holds four frames, and SetImage answers 1 when it loads them.
  ASSERT_EQ(framed->SetImage(u"editex.png", 4), 1);
  auto* hovered = Create<MEditEx>(u"MEditEx", 45, CRect(170, 50, 310, 80), u"Hover");
  hovered->SetImage(u"editex.png", 4);
  // A pointer moving inside the control selects frame 1. Disabled shows frame 3, and focused shows
  // frame 2.
  hovered->OnMouseMove(0, CPoint(200, 60));
  EXPECT_EQ(hovered->GetShownFrame(), 1);
  auto* off = Create<MEditEx>(u"MEditEx", 46, CRect(170, 90, 310, 120), u"Off");
  off->SetImage(u"editex.png", 4);
  off->SetEnabled(0);
  EXPECT_EQ(off->GetShownFrame(), 3);
  auto* tip = static_cast<CLogonEdit*>(
      d.GetPaintManager().AddControl(std::make_unique<CLogonEdit>(&d, 47, CRect(10, 80, 150, 105), u"", 1, 1)));
  tip->SetTipInfo(u"Account");
  auto* secret = static_cast<CLogonEdit*>(
      d.GetPaintManager().AddControl(std::make_unique<CLogonEdit>(&d, 48, CRect(10, 115, 150, 140), u"pass", 1, 1)));
  secret->EnablePassWord(true);
  auto* spin = Create<CSpinButton>(u"CSpinButton", 49, CRect(170, 130, 240, 154), u"");
  spin->SetCurValue(64);
  ASSERT_NE(rich, nullptr);
  ASSERT_TRUE(d.ShowAndPaint());
  // The picture is taken before the framed edit gets the focus, so it appears in its normal frame.
  ExpectGolden(d.GetSafeHwnd(), "rich_edits.png");
  // The framed edit shows the editing frame while it has the focus.
  d.GetPaintManager().SetFocusControl(framed);
  EXPECT_EQ(framed->GetShownFrame(), 2);
}

// ---------------------------------------------------------------------------
// DPI stage row
// ---------------------------------------------------------------------------

TEST_F(Edits, DpiStageRelaysItsChildrenAndResetsItsGroup) {
  ASSERT_TRUE(d.Make(300, 120));
  PaintManager& m = d.GetPaintManager();
  // Two stages are added straight to the paint manager, and each builds a check box and a colour
  // swatch as its children.
  auto* first = static_cast<DPIControl*>(m.AddControl(std::make_unique<DPIControl>(&d, 50, CRect(10, 10, 160, 40), 1)));
  auto* second =
      static_cast<DPIControl*>(m.AddControl(std::make_unique<DPIControl>(&d, 51, CRect(10, 50, 160, 80), 1)));
  EXPECT_EQ(std::u16string(first->GetClassNameW()), u"DPIControl");
  // The group name defaults to the class name, so both stages start in one group.
  EXPECT_EQ(first->GetGroupName(), u"DPIControl");
  EXPECT_EQ(first->GetDPIValue(), 500);
  EXPECT_EQ(first->GetColor(), 0x0000FFu);
  CCheckButton* box = first->GetCheckButton();
  CColorButton* swatch = first->GetColorButton();
  ASSERT_NE(box, nullptr);
  ASSERT_NE(swatch, nullptr);
  EXPECT_EQ(box->GetControlID(), DPIControl::kCheckId);
  EXPECT_EQ(swatch->GetControlID(), DPIControl::kColorId);
  EXPECT_EQ(box->GetCheck(), 1) << "checked at start";
  EXPECT_EQ(swatch->GetCheck(), 1);
  EXPECT_EQ(box->GetImagePath(), u"btn_checkbox.png");
  EXPECT_EQ(box->GetImageCount(), 8);
  EXPECT_EQ(swatch->GetImageCount(), 8) << "the strip holds eight frames; the cache splits a file one way";
  // SetColor passes the colour on to the swatch.
  first->SetColor(0x00FF00);
  EXPECT_EQ(swatch->GetColor(), 0x00FF00u);

  ASSERT_TRUE(d.ShowAndPaint());
  HWND hwnd = d.GetSafeHwnd();
  // Clicking the check box's centre turns it off. The dialog hears the stage's own id, 50, rather
  // than the child's.
  CPoint c = box->GetRect().CenterPoint();
  Headless::ClickAt(hwnd, c.x, c.y);
  Headless::PumpMessages();
  EXPECT_EQ(box->GetCheck(), 0);
  ASSERT_FALSE(d.notes.empty());
  EXPECT_EQ(d.notes.back(), (Note{50, kNotifyClick, 0, 1})) << "the check box's code, with lParam 1";
  d.notes.clear();
  c = swatch->GetRect().CenterPoint();
  Headless::ClickAt(hwnd, c.x, c.y);
  Headless::PumpMessages();
  // The swatch's press and click are relayed too, with lParam 2 naming the swatch.
  EXPECT_EQ(d.notes, (std::vector<Note>{{50, kNotifyPress, 0, 2}, {50, kNotifyClick, 0, 2}}));

  first->SetCheck(1);
  second->SetCheck(1);
  // ResetGroupCheck keeps the caller checked and unchecks every other stage with the same group
  // name.
  EXPECT_EQ(first->ResetGroupCheck(), 1);
  EXPECT_EQ(first->GetCheck(), 1);
  EXPECT_EQ(second->GetCheck(), 0) << "the other stage of the group";
  second->SetGroupName(u"other");
  second->SetCheck(1);
  first->ResetGroupCheck();
  EXPECT_EQ(second->GetCheck(), 1) << "another group is left alone";
  // The DPI value is changed before the golden comparison, which waits for the repaint.
  first->SetDPIValue(1600);
  ASSERT_TRUE(d.WaitForPaint());
  ExpectGolden(hwnd, "dpi_control.png");
}

}  // namespace
}  // namespace ValuesTest

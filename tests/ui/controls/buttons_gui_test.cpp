// The edit field on the gtk backend under a private Xvfb: a click opens its
// native text field over the field, text typed with xdotool goes into the
// field's title with a code 26 per change, and Enter closes the editor.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

#include "ui/controls/c_edit_window.h"
#include "ui/controls/m_edit.h"
#include "ui/host/window_system.h"
#include "../host/xvfb_server.h"
#include "ui/m_dialog.h"
#include "ui/manager.h"
#include "ui/notify_codes.h"
#include "ui/text.h"

namespace Velum {
namespace {

// Pumps the real loop until done() or ten seconds pass.
bool Pump(const std::function<bool()>& done) { return Testing::PumpUntil(done, std::chrono::seconds(10)); }

class EditDialog : public MDialog {
 public:
  int OnMessage(unsigned id, unsigned code, unsigned, intptr_t) override {
    if (id == 1) codes.push_back(code);
    return 0;
  }
  int Count(unsigned code) const { return static_cast<int>(std::count(codes.begin(), codes.end(), code)); }
  std::vector<unsigned> codes;
};

Testing::XvfbServer* g_server = nullptr;

// One X server and one start of the window system for the whole run: GTK
// stays with the display it opened first.
class GtkEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    g_server = new Testing::XvfbServer;
    ASSERT_TRUE(g_server->Start()) << g_server->Error();
    // The input method every GTK install has, whatever the machine's default.
    setenv("GTK_IM_MODULE", "gtk-im-context-simple", 1);
    ASSERT_TRUE(InitWindowSystem("gtk"));
    Manager::SetProgramFolder(Utf8ToUtf16(std::string(ORVANE_PROGRAM_DIR) + "/"));
  }
  void TearDown() override {
    Manager::SetProgramFolder(u"");
    ShutdownWindowSystem();
    delete g_server;
    g_server = nullptr;
  }
};
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new GtkEnvironment);

// Over a layered window the native field sits in a pop-up of its own.
class ButtonsGui : public ::testing::TestWithParam<bool> {};

TEST_P(ButtonsGui, TypingIntoAnEditFieldChangesItsTextAndSendsTwentySix) {
  Testing::XvfbServer& x = *g_server;
  {
    EditDialog d;
    ASSERT_NE(d.Create(nullptr, u"Edit field", WS_POPUP, 0, CRect(100, 100, 420, 220)), nullptr);
    auto* edit = dynamic_cast<MEdit*>(d.CreateControl(u"MEdit", 1, CRect(20, 20, 220, 52), u"", 1, 1));
    ASSERT_NE(edit, nullptr);
    ASSERT_EQ(edit->SetImage(u"img_edit.png", 4), 1);
    d.SetLayeredWindow(GetParam());
    d.ShowWindow(SW_SHOW);
    SetForegroundWindow(d.GetSafeHwnd());
    ASSERT_TRUE(Pump([&] { return d.GetPaintManager().GetPaintCount() > 0 && GetFocus() == d.GetSafeHwnd(); }));

    ASSERT_TRUE(x.Xdotool({"mousemove", "150", "136", "click", "1"}));
    ASSERT_TRUE(Pump([&] { return edit->IsEditFocused() && edit->GetEditWindow() != nullptr; }))
        << "the click opens the editor";
    HWND window = edit->GetEditWindow()->GetSafeHwnd();
    EXPECT_EQ(edit->GetEditWindow()->IsPopup(), GetParam());
    ASSERT_TRUE(Pump([&] { return GetFocus() == window; }));
    // The native field lies over the text rectangle in the edit background.
    EXPECT_TRUE(Pump([&] { return x.RootPixel(100 + 20 + 185, 136) == 0x061835; }))
        << "got " << std::hex << x.RootPixel(100 + 20 + 185, 136);

    ASSERT_TRUE(x.Xdotool({"type", "--delay", "40", "abc"}));
    ASSERT_TRUE(Pump([&] { return edit->GetTitle() == u"abc"; })) << "now " << Utf16ToUtf8(edit->GetTitle());
    EXPECT_EQ(d.Count(kNotifyEditChanged), 3);
    EXPECT_EQ(edit->GetEditText(), u"abc");

    ASSERT_TRUE(x.Xdotool({"key", "Return"}));
    ASSERT_TRUE(Pump([&] { return !edit->IsEditFocused(); })) << "Enter closes the editor";
    EXPECT_EQ(d.codes.back(), kNotifyEditClosed);
    EXPECT_EQ(edit->GetTitle(), u"abc");
    d.DestroyWindow();
  }
}

// Text the input method composes (here its hexadecimal entry, Ctrl+Shift+U)
// arrives as characters; keys around it still type themselves.
TEST(ButtonsGuiInputMethod, ComposedCharactersReachTheField) {
  Testing::XvfbServer& x = *g_server;
  EditDialog d;
  ASSERT_NE(d.Create(nullptr, u"Compose", WS_POPUP, 0, CRect(100, 100, 420, 220)), nullptr);
  auto* edit = dynamic_cast<MEdit*>(d.CreateControl(u"MEdit", 1, CRect(20, 20, 220, 52), u"", 1, 1));
  ASSERT_NE(edit, nullptr);
  ASSERT_EQ(edit->SetImage(u"img_edit.png", 4), 1);
  d.ShowWindow(SW_SHOW);
  SetForegroundWindow(d.GetSafeHwnd());
  ASSERT_TRUE(Pump([&] { return d.GetPaintManager().GetPaintCount() > 0 && GetFocus() == d.GetSafeHwnd(); }));
  ASSERT_TRUE(x.Xdotool({"mousemove", "150", "136", "click", "1"}));
  ASSERT_TRUE(Pump([&] { return edit->GetEditWindow() != nullptr && GetFocus() == edit->GetEditWindow()->GetSafeHwnd(); }));

  ASSERT_TRUE(x.Xdotool({"type", "--delay", "40", "a"}));
  ASSERT_TRUE(x.Xdotool({"key", "--delay", "40", "ctrl+shift+u", "e", "9", "space"}));
  ASSERT_TRUE(x.Xdotool({"type", "--delay", "40", "b"}));
  ASSERT_TRUE(Pump([&] { return edit->GetEditText() == u"a\u00e9b"; })) << "now " << Utf16ToUtf8(edit->GetEditText());
  EXPECT_EQ(d.Count(kNotifyEditChanged), 3) << "one change per character, none for the composing keys";
  d.DestroyWindow();
}

class LineOwner : public EditWindowOwner {
 public:
  void OnEditChanged(CEditWindow*) override { ++changes; }
  int changes = 0;
};

// The multi-line form (a GtkTextView) takes typed lines the same way.
TEST(ButtonsGuiLines, AMultiLineEditWindowTakesTypedLines) {
  Testing::XvfbServer& x = *g_server;
  EditDialog d;
  ASSERT_NE(d.Create(nullptr, u"Lines", WS_POPUP, 0, CRect(100, 100, 420, 260)), nullptr);
  d.ShowWindow(SW_SHOW);
  SetForegroundWindow(d.GetSafeHwnd());
  ASSERT_TRUE(Pump([&] { return d.GetPaintManager().GetPaintCount() > 0 && GetFocus() == d.GetSafeHwnd(); }));
  LineOwner owner;
  CEditWindow edit(&owner);
  CEditWindow::Style style;
  style.multi_line = true;
  ASSERT_TRUE(edit.CreateEditor(d.GetSafeHwnd(), CRect(20, 20, 300, 140), style, false));
  edit.ShowEditor();
  edit.Focus();
  ASSERT_TRUE(Pump([&] { return edit.HasFocus(); }));
  ASSERT_TRUE(x.Xdotool({"type", "--delay", "40", "ab"}));
  ASSERT_TRUE(x.Xdotool({"key", "Return"}));
  ASSERT_TRUE(x.Xdotool({"type", "--delay", "40", "c"}));
  ASSERT_TRUE(Pump([&] { return edit.GetText() == u"ab\nc"; })) << Utf16ToUtf8(edit.GetText());
  EXPECT_EQ(owner.changes, 4);
  EXPECT_EQ(edit.GetLineCount(), 2);
  d.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(Hosts, ButtonsGui, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Layered" : "Plain"; });

}  // namespace
}  // namespace Velum

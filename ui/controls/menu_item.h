// MenuItem: one item of a MenuWnd: a plain item, a check item or a
// separator.
//
// Frames of a plain item (4): 0 normal, 1 hover, 2 pressed, 3 disabled; it
// behaves as a push button whose release inside sends 2 (0, 0), which closes
// the menu. A check item (6 frames: 0 normal, 1 hover, 2 checked, 3 disabled,
// 4 checked and hovered, 5 checked and disabled) sends 7 (the check before
// the press, 1) on the press and on the release inside toggles its check
// without code 2, so the menu stays open; with a group name (the default is
// "Menu Group") it stays checked instead and unchecks the other check items
// of its group. A separator (1 frame) tiles its picture across the item,
// centred vertically.
//
// The hover frames fill the item, less the frame width on both sides, with
// the highlight colour (ARGB) or draw the highlight picture there; the icon
// (the item's strip) is centred in the 30-pixel icon column (a checked item
// without a strip shows a tick there); the title
// follows the column on one line in white (0xFE808080 when disabled), its
// mnemonic prefix shown as a menu shows it: "&Open" as "Open" with the O
// underlined, "&&" as one '&' (ShownMenuTitle). Class name "MenuItem". UI
// thread.
#pragma once

#include <string>

#include "ui/controls/state_frames.h"
#include "ui/host/messages.h"
#include "ui/m_control_font.h"
#include "ui/menu_wnd.h"

namespace Velum {

class MenuItem : public MControlFont, public MenuEntry, public GroupMember {
 public:
  static constexpr int kIconColumn = 30;
  static constexpr uint32_t kTitleColour = 0xFFFFFFFF;
  static constexpr uint32_t kDisabledColour = 0xFE808080;

  MenuItem(MObject* parent, unsigned id, CRect rect, const std::u16string& title, int visible = 1, int enabled = 1);
  ~MenuItem() override;

  const char16_t* GetClassNameW() override { return u"MenuItem"; }

  // ---- MenuEntry ----
  void SetCheck(int check) override;
  int GetCheck() override { return check_; }
  void SetSeparator(int separator) override;
  int IsSeparator() override { return separator_; }
  void SetCheckable(int checkable) override;
  int IsCheckable() const { return checkable_; }

  // ---- GroupMember ----
  const std::u16string& GetGroupName() const override { return group_; }
  void ClearGroupCheck() override;

  void SetControlCheck(int check);
  int IsPopup() const { return popup_ != nullptr; }
  int IsHover() const { return state_ == 1; }
  // The submenu the item opens; the item closes it when it goes.
  void SetPopupMenu(MenuWnd* menu);
  MenuWnd* GetPopupMenu() const { return popup_; }
  void SetGroupName(const std::u16string& name) { group_ = name; }
  int GetValue() const { return value_; }
  void SetValue(int value) { value_ = value; }
  void SetFrameWidth(int width);
  void SetHighlightColor(uint32_t argb);
  // A picture from the skin folder drawn instead of the highlight colour.
  bool SetHighlightImage(const std::u16string& file);
  int GetState() const { return state_; }
  // The frame shown now (see the table above).
  int GetShownFrame() const;

  // ---- MControl ----
  void DrawControl(cairo_t* dc, const CRect& clip) override;
  void SetControlEnabled(int enabled) override;
  int OnControlMouseMove(unsigned flags, CPoint point) override;
  int OnControlLButtonDown(unsigned flags, CPoint point) override;
  int OnControlLButtonUp(unsigned flags, CPoint point) override;

 private:
  int FrameCount() const { return separator_ ? 1 : checkable_ ? 6 : 4; }
  void DrawFrame(cairo_t* cr, int frame, const CRect& box);
  void SetState(int state);

  int state_ = 0;               // 0 normal, 1 hover, 2 pressed, 3 disabled
  int check_ = 0;
  int checkable_ = 0;
  int separator_ = 0;
  bool press_inside_ = false;
  MenuWnd* popup_ = nullptr;    // not owned: a menu owns itself
  HWND popup_hwnd_ = nullptr;   // to close it without touching a menu that went
  std::u16string group_ = u"Menu Group";
  int value_ = 0;
  uint32_t highlight_ = 0xFFC95100;
  ImgResInfo* highlight_image_ = nullptr;  // owned by the image cache
  int frame_width_ = 0;         // inset of the highlight, pixels
};

}  // namespace Velum

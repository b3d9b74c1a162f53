/*
 * Implements the text field. It is drawn as four cached state frames showing the title, the masked
 * title, or the grey tip text, while typing happens in a native CEditWindow placed over the text
 * rectangle. ShowEdit creates that editor on first use or reuses it, and HideEdit copies its text
 * back into title_ before hiding it. The editor reports back through OnEditChanged,
 * OnEditKillFocus, OnEditReturn, GetEditColors and OnEditDestroyed. An optional icon at the right
 * edge is drawn outside the cache with its own state and sends its own codes. Settings are kept in
 * members and also pushed to an existing editor, so a new editor takes them in ShowEdit or
 * EditorStyle.
 */
#include "ui/controls/m_edit.h"

#include "ui/controls/state_frames.h"
#include "ui/host/window_system.h"
#include "ui/m_render.h"
#include "ui/notify_codes.h"
#include "ui/paint_manager.h"

namespace Velum {

MEdit::MEdit(MObject* parent, unsigned id, CRect rect, const std::u16string& title, int visible, int enabled)
    : MControlFont(parent, id, rect, title, visible, enabled) {
  // A field created disabled starts on frame 3.
  if (!enabled_) state_ = 3;
}

MEdit::~MEdit() {
  // Both the live editor and one kept after its window was destroyed (dead_edit_) are released
  // with the control.
  edit_.reset();
  dead_edit_.reset();
}

// ---------------------------------------------------------------------------
// Geometry
// ---------------------------------------------------------------------------

CRect MEdit::GetTextRect() const {
  // An explicit text rectangle wins, and no room is taken off it for the icon.
  if (!text_rect_.IsRectEmpty()) return text_rect_;
  int w = rect_.Width(), h = rect_.Height();
  CRect r;
  if (multi_line_) {
    r = CRect(6, 5, w - 6, h - 5);
  } else {
    int size = edit_font_.pixels;
    // Font 10 gives a 14-pixel line and 12 gives 18; other sizes use the size itself. Example:
    // height 30 with font 12 gives top 6 and a rectangle of (8, 6, w - 8, 24).
    int line = size == 10 ? 14 : size == 12 ? 18 : size;
    int top = (h - line) / 2;
    r = CRect(8, top, w - 8, top + line);
  }
  // Example: width 200 with a 16-pixel icon gives a text right edge of 192 - 22 = 170, and the
  // icon then sits at 175 to 191.
  if (icon_) r.right -= icon_width_ + 6;
  return r;
}

CRect MEdit::GetIconRect() const {
  if (!icon_) return {};
  // The icon sits 9 pixels in from the right, centred vertically, relative to the control.
  int x = rect_.Width() - 9 - icon_width_;
  int y = (rect_.Height() - icon_height_) / 2;
  return CRect(x, y, x + icon_width_, y + icon_height_);
}

CRect MEdit::EditorRect() const {
  CRect r = GetTextRect();
  // The editor is placed in the host window's coordinates, where rect_ lives.
  r.OffsetRect(rect_.left, rect_.top);
  return r;
}

bool MEdit::OnIcon(CPoint point) const {
  CRect icon = GetIconRect();
  icon.OffsetRect(rect_.left, rect_.top);
  // Without an icon this is always false.
  return icon_ && icon.PtInRect(point);
}

void MEdit::SetControlRect(CRect rect) {
  MControlFont::SetControlRect(rect);
  // Only a visible editor follows a move. A hidden one is moved the next time ShowEdit runs.
  if (edit_ && edit_->IsEditorVisible()) edit_->MoveEditor(EditorRect());
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

EditFont MEdit::GetDefaultFont() const {
  EditFont font;
  font.face = font_name_;
  font.pixels = font_size_;
  // Only the bold, italic and underline bits carry over from font_style_.
  font.style = font_style_ & (kFontStyleBold | kFontStyleItalic | kFontStyleUnderline);
  return font;
}

void MEdit::DrawControl(cairo_t* dc, const CRect&) {
  PaintStateFrames(*this, dc, 4, GetShownFrame(),
                   [this](cairo_t* cr, int frame, const CRect& box) { DrawFrame(cr, frame, box); });
  // The icon is drawn straight onto dc after the cached frame, so an icon state change repaints
  // with refresh 0 and no frame is redrawn.
  if (icon_ && icon_width_ > 0) {
    CRect icon = GetIconRect();
    icon.OffsetRect(rect_.left, rect_.top);
    // An icon with fewer frames shows its last frame.
    int f = icon_state_ < icon_frames_ ? icon_state_ : icon_frames_ - 1;
    MRender::DrawImage(dc, icon_.get(), icon, f * icon_width_, 0, icon_width_, icon_height_);
  }
}

void MEdit::DrawFrame(cairo_t* cr, int frame, const CRect& box) {
  // The frame picture's nine-part corner is fixed at 4 here.
  DrawImageFrame(cr, frame, box, 4);
  bool tip = title_.empty();
  // An empty title shows the tip unmasked, even in password mode. Otherwise the password setting
  // decides whether the title is masked.
  std::u16string text = tip ? tip_ : password_ ? MaskText(title_, password_char_) : title_;
  if (text.empty()) return;
  EditFont def = GetDefaultFont();
  Font font(def.face, def.pixels, def.style);
  // The tip and the disabled frame both use kTipColour at full alpha.
  uint32_t colour = tip || frame == 3 ? MRender::ToArgb(kTipColour, 255) : text_colour_;
  StringFormat format;
  format.measure_trailing_spaces = true;
  if (multi_line_) {
    format.align = 0;
    format.line_align = 1;
  } else {
    // Only h_align_ 1 is passed on; any other value draws with align 0.
    format.align = h_align_ == 1 ? 1 : 0;
    format.line_align = 1;
    format.no_wrap = true;
    format.end_ellipsis = true;
  }
  MRender::DrawString(cr, text, font, GetTextRect(), format, colour, rendering_hint_);
}

// ---------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------

void MEdit::SetState(int state) {
  if (state == state_) return;
  state_ = state;
  UpdateControl(0);
}

void MEdit::SetIconState(int state) {
  if (!icon_ || state == icon_state_) return;
  icon_state_ = state;
  UpdateControl(0);
}

int MEdit::SetControlFocus(int focus) {
  if (!enabled_) return 0;
  int old = state_;
  // Gaining focus shows frame 2 and opens the editor. Losing it drops only from frame 2, leaving
  // hover or disabled as they are, and HideEdit writes the typed text back.
  if (focus) {
    state_ = 2;
    ShowEdit();
  } else {
    if (state_ == 2) state_ = 0;
    HideEdit();
  }
  // The return value is always 0, and a repaint with refresh 1 happens only when the state
  // changed.
  if (old != state_) UpdateControl(1);
  return 0;
}

void MEdit::SetControlVisible(int visible) {
  // The editor is hidden first so its text reaches title_ before the control goes.
  if (!visible) HideEdit();
  MControlFont::SetControlVisible(visible);
}

void MEdit::SetControlEnabled(int enabled) {
  if (!enabled) HideEdit();
  MControlFont::SetControlEnabled(enabled);
  state_ = enabled ? 0 : 3;
  // The enabled flag is passed on to the editor, not just to the drawn frame.
  if (edit_) edit_->Enable(enabled != 0);
}

// ---------------------------------------------------------------------------
// Mouse and keys
// ---------------------------------------------------------------------------

int MEdit::OnControlMouseMove(unsigned, CPoint point) {
  // While editing, moves are ignored, so frame 2 stays up.
  if (!enabled_ || focused_) return 0;
  bool inside = rect_.PtInRect(point);
  SetState(inside ? 1 : 0);
  // A held icon press keeps icon frame 2 until the release.
  if (!icon_pressed_) SetIconState(inside && OnIcon(point) ? 1 : 0);
  return inside ? 1 : 0;
}

int MEdit::OnControlLButtonDown(unsigned, CPoint point) {
  if (!enabled_ || !rect_.PtInRect(point)) return 0;
  // A press on the icon closes the editor and sends kNotifySubButton. state_ is not set to 2.
  if (OnIcon(point)) {
    icon_pressed_ = true;
    SetIconState(2);
    HideEdit();
    SendMessageW(kNotifySubButton);
    return 1;
  }
  SetState(2);
  ShowEdit();
  SendMessageW(kNotifyPress);
  return 1;
}

int MEdit::OnControlLButtonUp(unsigned, CPoint point) {
  if (!enabled_) return 0;
  bool icon_press = icon_pressed_;
  icon_pressed_ = false;
  // A release outside resets both states and sends nothing.
  if (!rect_.PtInRect(point)) {
    SetIconState(0);
    SetState(0);
    return 0;
  }
  // Releasing on the icon after pressing it sends kNotifyEditClicked. Since an icon press never
  // sets state_ to 2, that release normally sends no kNotifyClick.
  if (icon_press && OnIcon(point)) {
    SetIconState(1);
    HideEdit();
    SendMessageW(kNotifyEditClicked);
  }
  bool click = state_ == 2;
  SetState(1);
  if (click) SendMessageW(kNotifyClick);
  return 1;
}

int MEdit::OnControlKeyDown(unsigned key, unsigned repeat, unsigned flags) {
  if (MControlFont::OnControlKeyDown(key, repeat, flags)) return 1;
  // Space counts as a press and a click only with no flags, while editing or holding the manager's
  // focus, and only after the base class declined the key.
  if (key == VK_SPACE && flags == 0 && (focused_ || IsFocusControl())) {
    SendMessageW(kNotifyPress);
    SendMessageW(kNotifyClick);
    return 1;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// The editor
// ---------------------------------------------------------------------------

CEditWindow::Style MEdit::EditorStyle() const {
  CEditWindow::Style style;
  style.multi_line = multi_line_ != 0;
  style.password = password_ != 0;
  style.number_only = number_only_ != 0;
  style.read_only = read_only_ != 0;
  style.align = h_align_;
  return style;
}

void MEdit::ShowEdit() {
  // Read-only or disabled fields never open the editor; they only show their text.
  if (read_only_ || !enabled_ || manager_ == nullptr) return;
  // When the editor is already open, it is only refocused and no second kNotifyEditOpened is sent.
  if (focused_ && edit_ && edit_->IsEditorVisible()) {
    if (!edit_->HasFocus()) edit_->Focus();
    return;  // open already
  }
  // The editor kept by OnEditDestroyed is released here, outside the callback that handed it over.
  dead_edit_.reset();
  HWND host = manager_->GetPaintWnd();
  if (host == nullptr) return;
  CRect r = EditorRect();
  if (!edit_) {
    auto edit = std::make_unique<CEditWindow>(this);
    // If creation fails, the method returns with no editor and no kNotifyEditOpened.
    if (!edit->CreateEditor(host, r, EditorStyle(), manager_->IsLayered())) return;
    edit_ = std::move(edit);
    edit_->SetEditFont(edit_font_);
    edit_->SetLimitText(limit_);
    if (password_) edit_->SetPasswordChar(password_char_);
    edit_->SetText(title_);
    edit_->SetModify(false);
    edit_->SetMargins(0, 0);
    edit_->Enable(enabled_ != 0);
    edit_->SetReadOnly(read_only_ != 0);
    edit_->EnableCharMessage(char_message_ != 0);
    edit_->ShowEditor();
    edit_->Focus();
    edit_->SelectAll();
  } else {
    edit_->MoveEditor(r);
  }
  if (!edit_) return;
  // Both paths end here. The text is reloaded from title_ and the caret is put at the end, which
  // replaces the SelectAll done on creation.
  edit_->SetText(title_);
  edit_->ShowEditor();
  int end = static_cast<int>(title_.size());
  edit_->SetSel(end, end);
  edit_->Focus();
  focused_ = 1;
  UpdateControl(0);
  SendMessageW(kNotifyEditOpened);
}

void MEdit::HideEdit() {
  // focused_ is cleared even when no editor is open, so a later move can set hover again.
  focused_ = 0;
  bool open = edit_ && edit_->IsEditorVisible();
  if (open) {
    std::u16string text = edit_->GetText();
    if (text != title_) {
      title_ = text;
      ClearGDIFont();
      UpdateControl(1);
    }
    // hiding_ stops the focus loss caused by HideEditor from sending kNotifyEditClosed. It is sent
    // once below instead, and only when an editor was open.
    hiding_ = true;
    edit_->HideEditor();
    hiding_ = false;
  }
  UpdateControl(0);
  if (open) SendMessageW(kNotifyEditClosed);
}

std::u16string MEdit::GetEditText() {
  // While the editor is open it holds the live text, which title_ may not have yet.
  if (edit_ && edit_->IsEditorVisible()) return edit_->GetText();
  return title_;
}

void MEdit::SetControlTitle(const std::u16string& title) {
  title_ = title;
  if (edit_) edit_->SetText(title);
}

std::u16string MEdit::GetControlTitle() {
  // Reading the title closes an open editor, so the typed text lands in title_ first and editing
  // ends.
  if (edit_ && edit_->IsEditorVisible()) HideEdit();
  return title_;
}

void MEdit::DropEditor() {
  // The editor is hidden before it is freed so its text is kept. The next ShowEdit creates a new
  // one with the current style.
  if (edit_ && edit_->IsEditorVisible()) HideEdit();
  edit_.reset();
}

// ---------------------------------------------------------------------------
// What the edit window tells
// ---------------------------------------------------------------------------

void MEdit::OnEditChanged(CEditWindow* edit) {
  // Every change sends kNotifyEditChanged and redraws the frames, even when the text matches
  // title_.
  std::u16string text = edit->GetText();
  if (text != title_) {
    title_ = text;
    ClearGDIFont();
  }
  SendMessageW(kNotifyEditChanged);
  UpdateControl(1);
}

void MEdit::OnEditKillFocus(CEditWindow*) {
  // The editor losing focus by itself reports closed, while HideEdit's own hide stays silent
  // through hiding_.
  if (!hiding_) SendMessageW(kNotifyEditClosed);
}

bool MEdit::OnEditReturn(CEditWindow*) {
  // Enter ends the editing as leaving the field does.
  if (manager_ != nullptr && manager_->GetFocusControl() == this) {
    manager_->SetFocusControl(nullptr);
  } else {
    SetControlFocus(0);
  }
  return true;
}

bool MEdit::GetEditColors(CEditWindow*, EditColors* colours) {
  // 0xFFFFFFFF means no background was set, so the editor keeps its own colours.
  if (edit_back_ == 0xFFFFFFFF) return false;
  colours->text = GetEditTextColor();
  colours->back = edit_back_;
  colours->transparent = false;
  return true;
}

void MEdit::OnEditDestroyed(CEditWindow* edit) {
  // Notices from an editor other than the current one are ignored.
  if (edit != edit_.get()) return;
  // The dead editor is kept, not freed, until the next ShowEdit or the destructor.
  dead_edit_ = std::move(edit_);
  focused_ = 0;
  UpdateControl(1);
}

// ---------------------------------------------------------------------------
// Settings
// ---------------------------------------------------------------------------

void MEdit::SetTipInfo(const std::u16string& tip) {
  if (tip == tip_) return;
  tip_ = tip;
  UpdateControl(1);
}

int MEdit::SetIconImage(const std::u16string& file, int frames) {
  std::shared_ptr<Image> image = LoadOwnedImage(file);
  if (!image) return 0;
  icon_ = std::move(image);
  icon_frames_ = frames > 0 ? frames : 1;
  // This is the same integer division as the button: any leftover columns are never drawn.
  icon_width_ = icon_->Width() / icon_frames_;
  icon_height_ = icon_->Height();
  // A new icon starts on its normal frame.
  icon_state_ = 0;
  // The icon's width changes the text rectangle, so an open editor is moved to match.
  if (edit_ && edit_->IsEditorVisible()) edit_->MoveEditor(EditorRect());
  UpdateControl(1);
  return 1;
}

void MEdit::SetTextRect(CRect rect) {
  text_rect_ = rect;
  if (edit_ && edit_->IsEditorVisible()) edit_->MoveEditor(EditorRect());
  UpdateControl(1);
}

void MEdit::SetEditFont() {
  edit_font_ = GetDefaultFont();
  if (edit_) edit_->SetEditFont(edit_font_);
  UpdateControl(1);
}

void MEdit::SetEditFont(const std::u16string& face, int size, bool bold, bool underline, bool italic) {
  edit_font_.face = face;
  edit_font_.pixels = size;
  edit_font_.style = (bold ? kFontStyleBold : 0) | (italic ? kFontStyleItalic : 0) |
                     (underline ? kFontStyleUnderline : 0);
  if (edit_) edit_->SetEditFont(edit_font_);
  UpdateControl(1);
}

void MEdit::SetLimitText(int limit) {
  limit_ = limit;
  if (edit_) edit_->SetLimitText(limit);
}

void MEdit::EnablePassWord(int on) {
  password_ = on ? 1 : 0;
  // Character 0 turns masking off in the editor.
  if (edit_) edit_->SetPasswordChar(password_ ? password_char_ : 0);
  UpdateControl(1);
}

void MEdit::SetPassWordChar(char16_t ch) {
  // 0 falls back to kDefaultPasswordChar.
  password_char_ = ch != 0 ? ch : kDefaultPasswordChar;
  if (edit_ && password_) edit_->SetPasswordChar(password_char_);
  UpdateControl(1);
}

void MEdit::EnableMultLine(int on) {
  int value = on ? 1 : 0;
  if (value == multi_line_) return;
  multi_line_ = value;
  // The editor's style is fixed when it is created, so it is dropped. The next ShowEdit builds one
  // with the new style.
  DropEditor();
  UpdateControl(1);
}

void MEdit::SetReadOnly(int on) {
  read_only_ = on ? 1 : 0;
  if (edit_) edit_->SetReadOnly(read_only_ != 0);
}

void MEdit::SetNumberOnly(int on) {
  number_only_ = on ? 1 : 0;
  if (edit_) edit_->SetNumberOnly(number_only_ != 0);
}

void MEdit::EnableCharMessage(int on) {
  char_message_ = on ? 1 : 0;
  if (edit_) edit_->EnableCharMessage(char_message_ != 0);
}

void MEdit::SetEditBKColor(COLORREF colour) {
  edit_back_ = colour;
  // The editor window is invalidated so it repaints, asking GetEditColors for the new background.
  if (edit_ && edit_->GetSafeHwnd() != nullptr) Velum::InvalidateRect(edit_->GetSafeHwnd(), nullptr, 1);
}

COLORREF MEdit::GetEditTextColor() const {
  // The alpha is dropped: 0xFF102030 becomes RGB(0x10, 0x20, 0x30).
  return RGB(static_cast<BYTE>((text_colour_ >> 16) & 0xFF), static_cast<BYTE>((text_colour_ >> 8) & 0xFF),
             static_cast<BYTE>(text_colour_ & 0xFF));
}

}  // namespace Velum

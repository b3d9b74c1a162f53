/*
 * A multi-line text control built on MPanel that hosts a native edit window, created lazily over
 * its rectangle inset by 4 pixels. The editor is made once a manager and a live host window exist,
 * and is rebuilt when the alignment changes. When there is no editor, the text lives in title_,
 * and queries fall back to fixed answers. Focus shows and focuses the editor, while losing focus
 * hides it and calls OnEditEnded. A right-click opens a MenuWnd whose choice comes back as
 * kMenuMessage and runs through RunCommand. File and stream input and output convert through
 * RichTextCodec or UTF-8 and UTF-16. The control draws its own frame and text underneath the
 * editor.
 */
#include "ui/controls/m_rich_edit.h"

#include <fstream>
#include <iterator>

#include "ui/controls/rich_text_codec.h"
#include "ui/host/window_system.h"
#include "ui/m_render.h"
#include "ui/menu_wnd.h"
#include "ui/notify_codes.h"
#include "ui/paint_manager.h"
#include "ui/text.h"

namespace Velum {

namespace {

// The rich edit whose context menu is open; its reports are for that one.
MRichEdit* g_menu_owner = nullptr;

// Alpha is dropped: 0xFF102030 becomes RGB(0x10, 0x20, 0x30).
COLORREF ArgbToColorref(uint32_t argb) { return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF); }

}  // namespace

MRichEdit::MRichEdit(MObject* parent, unsigned id, CRect rect, const std::u16string& title, int visible, int enabled)
    : MPanel(parent, id, rect, title, visible, enabled) {
  // The default character format starts from the inherited font and colour fields.
  // SetDefaultCharFormat later writes them back.
  char_format_.face = font_name_;
  char_format_.size = font_size_;
  char_format_.colour = text_colour_;
}

MRichEdit::~MRichEdit() {
  // Clearing the global owner keeps GetContextMenuWindow and OnWindowMessage from matching a
  // destroyed control.
  if (g_menu_owner == this) g_menu_owner = nullptr;
  edit_.reset();
  dead_edit_.reset();
}

// ---------------------------------------------------------------------------
// The edit window
// ---------------------------------------------------------------------------

CEditWindow::Style MRichEdit::EditorStyle() const {
  CEditWindow::Style style;
  style.multi_line = true;
  style.read_only = read_only_;
  style.align = para_align_;
  return style;
}

// Local coordinates: a 100x30 control gives (4,4,96,26). EditorRect shifts this by the control's
// position, so a control at (10,20) gives (14,24,106,46).
CRect MRichEdit::TextRect() const { return CRect(4, 4, rect_.Width() - 4, rect_.Height() - 4); }

CRect MRichEdit::EditorRect() const {
  CRect r = TextRect();
  r.OffsetRect(rect_.left, rect_.top);
  return r;
}

EditFont MRichEdit::CurrentEditFont() const {
  EditFont font;
  font.face = char_format_.face;
  font.pixels = char_format_.size;
  font.style = char_format_.style;
  return font;
}

bool MRichEdit::EnsureEditor() {
  if (edit_) return true;
  // Without a manager or a live host window nothing is created and false is returned. Every caller
  // then takes its no-editor path, and the next call tries again.
  if (manager_ == nullptr) return false;
  HWND host = manager_->GetPaintWnd();
  if (host == nullptr || !Velum::IsWindow(host)) return false;
  // Any editor kept by OnEditDestroyed is released only here, once a replacement is about to be
  // made.
  dead_edit_.reset();
  auto edit = std::make_unique<CEditWindow>(this);
  // On failure the new object is destroyed on return and edit_ stays null.
  if (!edit->CreateEditor(host, EditorRect(), EditorStyle(), manager_->IsLayered())) return false;
  edit_ = std::move(edit);
  edit_->SetEditFont(CurrentEditFont());
  edit_->SetLimitText(limit_);
  edit_->SetText(title_);
  // The editor is loaded from title_ with the modified flag cleared, so only later typing marks it
  // as modified.
  edit_->SetModify(false);
  edit_->SetMargins(0, 0);
  edit_->Enable(enabled_ != 0);
  edit_->SetReadOnly(read_only_);
  return true;
}

void MRichEdit::RebuildEditor() {
  if (!edit_) return;
  // The live text is read before the editor is destroyed so the rebuilt editor starts with it. It
  // is shown again only if the old one was being edited.
  std::u16string text = edit_->GetText();
  bool editing = IsEditing();
  edit_.reset();
  title_ = text;
  if (EnsureEditor() && editing) ShowEditor();
}

void MRichEdit::ShowEditor() {
  if (!enabled_ || !visible_ || !EnsureEditor()) return;
  // The editor is moved on every show, since the control may have moved while the editor was
  // hidden.
  edit_->MoveEditor(EditorRect());
  if (!edit_->IsEditorVisible()) edit_->ShowEditor();
  if (!edit_->HasFocus()) edit_->Focus();
  UpdateControl(1);
}

void MRichEdit::HideEditor() {
  if (!edit_ || !edit_->IsEditorVisible()) return;
  // Focus is read before hiding, because hiding can take the focus away. hiding_ makes
  // OnEditKillFocus ignore the focus loss that this hide causes.
  bool had_focus = edit_->HasFocus();
  hiding_ = true;
  edit_->HideEditor();
  hiding_ = false;
  // The keys go back to the window the control lives in.
  if (had_focus && manager_ != nullptr && manager_->GetPaintWnd() != nullptr) Velum::SetFocus(manager_->GetPaintWnd());
  UpdateControl(1);
}

// ---------------------------------------------------------------------------
// Text and selection
// ---------------------------------------------------------------------------

void MRichEdit::SetControlTitle(const std::u16string& title) {
  title_ = title;
  // title_ is set even when no editor can be made, so GetText still returns the new text.
  if (EnsureEditor()) edit_->SetText(title);
}

void MRichEdit::SetText(const std::u16string& text) { SetTitle(text); }

std::u16string MRichEdit::GetText() const { return edit_ ? edit_->GetText() : title_; }

void MRichEdit::SetSel(int start, int end) {
  if (EnsureEditor()) edit_->SetSel(start, end);
}

void MRichEdit::GetSel(int* start, int* end) const {
  if (edit_) {
    edit_->GetSel(start, end);
    return;
  }
  // Without an editor, both ends are reported as 0, and GetTextRange returns an empty string.
  if (start != nullptr) *start = 0;
  if (end != nullptr) *end = 0;
}

std::u16string MRichEdit::GetSelText() const {
  int start = 0, end = 0;
  GetSel(&start, &end);
  return GetTextRange(start, end);
}

void MRichEdit::ReplaceSel(const std::u16string& text, bool can_undo) {
  if (EnsureEditor()) edit_->ReplaceSel(text, can_undo);
}

std::u16string MRichEdit::GetTextRange(int start, int end) const {
  if (edit_) return edit_->GetTextRange(start, end);
  return {};
}

int MRichEdit::LineFromChar(int position) const { return edit_ ? edit_->LineFromChar(position) : 0; }
int MRichEdit::LineIndex(int line) const { return edit_ ? edit_->LineIndex(line) : (line == 0 ? 0 : -1); }
int MRichEdit::LineLength(int position) const { return edit_ ? edit_->LineLength(position) : 0; }
int MRichEdit::GetLineCount() const { return edit_ ? edit_->GetLineCount() : 1; }

// ---------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------

bool MRichEdit::Undo() { return EnsureEditor() && edit_->Undo(); }
// The editing operations create the editor on demand. The const queries below do not, and answer
// false when there is none.
bool MRichEdit::Redo() { return EnsureEditor() && edit_->Redo(); }
bool MRichEdit::CanUndo() const { return edit_ && edit_->CanUndo(); }
bool MRichEdit::CanRedo() const { return edit_ && edit_->CanRedo(); }

void MRichEdit::Copy() {
  if (EnsureEditor()) edit_->Copy();
}

void MRichEdit::Cut() {
  if (EnsureEditor()) edit_->Cut();
}

void MRichEdit::Paste() {
  if (EnsureEditor()) edit_->Paste();
}

void MRichEdit::Clear() {
  if (EnsureEditor()) edit_->Clear();
}

void MRichEdit::SelectAll() {
  if (EnsureEditor()) edit_->SelectAll();
}

bool MRichEdit::IsCommandEnabled(unsigned command) const {
  // Cut and Clear need a selection and a writable editor, Copy needs only a selection, and Paste
  // needs only a writable editor. Unknown commands are disabled.
  bool selection = edit_ && edit_->HasSelection();
  switch (command) {
    case kCmdUndo:
      return CanUndo();
    case kCmdRedo:
      return CanRedo();
    case kCmdCut:
    case kCmdClear:
      return selection && !read_only_;
    case kCmdCopy:
      return selection;
    case kCmdPaste:
      return !read_only_;
    case kCmdSelectAll:
      return true;
    default:
      return false;
  }
}

bool MRichEdit::RunCommand(unsigned command) {
  // The same enable rules as the menu are checked again, so a command reported after the state
  // changed does nothing.
  if (!IsCommandEnabled(command) || !EnsureEditor()) return false;
  switch (command) {
    case kCmdUndo:
      return Undo();
    case kCmdRedo:
      return Redo();
    case kCmdCut:
      Cut();
      return true;
    case kCmdCopy:
      Copy();
      return true;
    case kCmdPaste:
      Paste();
      return true;
    case kCmdClear:
      Clear();
      return true;
    case kCmdSelectAll:
      SelectAll();
      return true;
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------
// Settings
// ---------------------------------------------------------------------------

void MRichEdit::SetReadOnly(bool read_only) {
  read_only_ = read_only;
  if (edit_) edit_->SetReadOnly(read_only);
}

void MRichEdit::SetLimitText(int limit) {
  // Non-positive limits are stored as 0: SetLimitText(-5) stores 0.
  limit_ = limit > 0 ? limit : 0;
  if (edit_) edit_->SetLimitText(limit_);
}

void MRichEdit::SetModify(bool modified) {
  if (EnsureEditor()) edit_->SetModify(modified);
}

bool MRichEdit::GetModify() const { return edit_ && edit_->GetModify(); }

void MRichEdit::SetDefaultCharFormat(const RichCharFormat& format) {
  char_format_ = format;
  font_size_ = format.size;
  font_style_ = format.style;
  text_colour_ = format.colour;
  // The drawn font is cleared so the next draw rebuilds it from the new size and style.
  ClearGDIFont();
  if (edit_) edit_->SetEditFont(CurrentEditFont());
  UpdateControl(1);
}

void MRichEdit::SetParaFormat(unsigned align) {
  if (align == para_align_) return;
  para_align_ = align;
  RebuildEditor();  // the window's alignment is fixed when it is made
  UpdateControl(1);
}

void MRichEdit::SetEditBKColor(COLORREF colour) {
  if (colour == edit_back_) return;
  edit_back_ = colour;
  // The edit window is invalidated so it repaints and asks GetEditColors for the new background.
  if (edit_ && edit_->IsCreated()) Velum::InvalidateRect(edit_->GetSafeHwnd(), nullptr, 0);
  UpdateControl(1);
}

// ---------------------------------------------------------------------------
// Rich text
// ---------------------------------------------------------------------------

bool MRichEdit::StreamIn(unsigned format, std::string_view bytes) {
  std::u16string text;
  // RTF wins over the text flags. Unicode input is read as UTF-16 code units, so an odd trailing
  // byte is dropped: 5 bytes give 2 characters. A format with neither flag returns false and
  // leaves the text as it was.
  if (format & kSfRtf) {
    text = RichTextCodec::ToText(bytes);
  } else if (format & kSfText) {
    if (format & kSfUnicode) {
      text.assign(reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / sizeof(char16_t));
    } else {
      text = Utf8ToUtf16(bytes);
    }
  } else {
    return false;
  }
  SetText(text);
  return true;
}

std::string MRichEdit::StreamOut(unsigned format) const {
  std::u16string text = GetText();
  // The flags are tried in order RTF, Unicode, then UTF-8 text, so the first flag that is set
  // decides the output.
  if (format & kSfRtf) return RichTextCodec::FromText(text);
  if (format & kSfUnicode)
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
  if (format & kSfText) return Utf16ToUtf8(text);
  return {};
}

bool MRichEdit::LoadRtf(const std::u16string& path) {
  std::ifstream in(NativePath(path), std::ios::binary);
  // A file that cannot be opened, or whose read fails, returns false and leaves the text
  // unchanged.
  if (!in) return false;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  if (RichTextCodec::IsRtf(bytes)) return StreamIn(kSfRtf, bytes);
  // A UTF-16 little-endian byte order mark selects Unicode input without it. A UTF-8 byte order
  // mark is stripped, and anything else is read as UTF-8.
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    return StreamIn(kSfText | kSfUnicode, std::string_view(bytes).substr(2));
  }
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
  return StreamIn(kSfText, bytes);
}

bool MRichEdit::SaveRtf(const std::u16string& path) const {
  std::ofstream out(NativePath(path), std::ios::binary | std::ios::trunc);
  if (!out) return false;
  // The output is always RTF, whatever format the text was loaded from.
  std::string rtf = StreamOut(kSfRtf);
  out.write(rtf.data(), static_cast<std::streamsize>(rtf.size()));
  out.close();
  // Checking after close also catches a failure that happened while flushing.
  return !out.fail();
}

// ---------------------------------------------------------------------------
// The context menu
// ---------------------------------------------------------------------------

HWND MRichEdit::GetContextMenuWindow() const {
  // Only the control that opened the menu gets its window back, and only while that window still
  // exists.
  return g_menu_owner == this && menu_ != nullptr && Velum::IsWindow(menu_) ? menu_ : nullptr;
}

HWND MRichEdit::ShowContextMenu(POINT screen) {
  if (manager_ == nullptr || !EnsureEditor()) return nullptr;
  HWND host = manager_->GetPaintWnd();
  // A menu this control already has open is destroyed before the new one is made.
  if (HWND open = GetContextMenuWindow()) Velum::DestroyWindow(open);
  auto* menu = new MenuWnd(this);  // deletes itself when its window goes
  // If creation fails, the menu object is deleted here, because it never got a window to delete
  // itself with.
  HWND hwnd = menu->Create(host, screen, kMenuMessage, 4, 160, kBackModeNormal);
  if (hwnd == nullptr) {
    delete menu;
    return nullptr;
  }
  // Entries with a null title are separators under their own ids. Each item's enabled state is
  // taken once, when the menu opens.
  static const struct {
    const char16_t* title;
    unsigned command;
  } kItems[] = {
      {u"Undo(&U)", kCmdUndo},   {u"Redo(&R)", kCmdRedo}, {nullptr, 201},
      {u"Cut(&X)", kCmdCut},     {u"Copy(&C)", kCmdCopy}, {u"Paste(&V)", kCmdPaste},
      {u"Clear(&L)", kCmdClear}, {nullptr, 202},          {u"SelectAll(&A)", kCmdSelectAll},
  };
  for (const auto& item : kItems) {
    if (item.title == nullptr) {
      menu->AddSeparator(item.command);
      continue;
    }
    menu->AddMenu(item.title, item.command);
    menu->SetItemEnable(item.command, IsCommandEnabled(item.command) ? 1 : 0);
  }
  // Ownership is recorded only after the menu window exists, so a failed open leaves no stale
  // owner.
  g_menu_owner = this;
  menu_ = hwnd;
  Velum::ShowWindow(hwnd, SW_SHOW);
  Velum::SetActiveWindow(hwnd);
  return hwnd;
}

int MRichEdit::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // lParam carries the chosen command. Ownership is cleared before the command runs, so the report
  // is taken only once. Other messages go to the panel's children.
  if (msg == kMenuMessage && g_menu_owner == this) {
    g_menu_owner = nullptr;
    menu_ = nullptr;
    RunCommand(static_cast<unsigned>(lParam));
    return 1;
  }
  return MPanel::OnWindowMessage(msg, wParam, lParam);
}

// ---------------------------------------------------------------------------
// MControl
// ---------------------------------------------------------------------------

void MRichEdit::InitControl(PaintManager* manager) {
  MPanel::InitControl(manager);
  // The editor is created as soon as the control gets a manager, so text and selection calls work
  // before the first click.
  EnsureEditor();
}

int MRichEdit::SetControlFocus(int focus) {
  MPanel::SetControlFocus(focus);
  if (focus) {
    // A disabled control keeps no focus and returns 0.
    if (!enabled_) return 0;
    focused_ = 1;
    ShowEditor();
  } else if (focused_ || IsEditing()) {
    focused_ = 0;
    HideEditor();
    OnEditEnded();
  }
  return focused_;
}

void MRichEdit::SetControlRect(CRect rect) {
  MPanel::SetControlRect(rect);
  // The editor follows the control because EditorRect is in window coordinates.
  if (edit_) edit_->MoveEditor(EditorRect());
}

void MRichEdit::SetControlVisible(int visible) {
  // Hiding the editor before the base class changes visibility means no native window stays up
  // over a hidden control.
  if (!visible) {
    focused_ = 0;
    HideEditor();
  }
  MPanel::SetControlVisible(visible);
}

void MRichEdit::SetControlEnabled(int enabled) {
  if (!enabled) {
    focused_ = 0;
    HideEditor();
  }
  MPanel::SetControlEnabled(enabled);
  if (edit_) edit_->Enable(enabled != 0);
}

int MRichEdit::OnControlLButtonDown(unsigned, CPoint point) {
  if (!enabled_ || !rect_.PtInRect(point)) return 0;
  // press_inside_ links the press to the release: a click is reported only when both happen inside
  // the control. A release outside only clears the flag.
  press_inside_ = true;
  // The dispatch gave the control the focus already; a press on a focused
  // control that lost its editor opens it again.
  if (!IsEditing()) SetControlFocus(1);
  SendMessageW(kNotifyPress);
  return 1;
}

int MRichEdit::OnControlLButtonUp(unsigned, CPoint point) {
  bool pressed = press_inside_;
  press_inside_ = false;
  if (!enabled_ || !rect_.PtInRect(point)) return 0;
  if (pressed) SendMessageW(kNotifyClick);
  return 1;
}

int MRichEdit::OnControlRButtonUp(unsigned, CPoint point) {
  if (!enabled_ || !rect_.PtInRect(point) || manager_ == nullptr || manager_->GetPaintWnd() == nullptr) return 0;
  POINT screen{point.x, point.y};
  // The menu is placed in screen coordinates, so the client point is converted through the host
  // window.
  Velum::ClientToScreen(manager_->GetPaintWnd(), &screen);
  return ShowContextMenu(screen) != nullptr ? 1 : 0;
}

// ---------------------------------------------------------------------------
// What the edit window tells
// ---------------------------------------------------------------------------

void MRichEdit::OnEditChanged(CEditWindow* edit) {
  std::u16string text = edit->GetText();
  // The font is cleared only when the text really differs. A repaint and OnTextChanged follow
  // every report.
  if (text != title_) {
    title_ = text;
    ClearGDIFont();
  }
  UpdateControl(1);
  OnTextChanged();
}

void MRichEdit::OnEditKillFocus(CEditWindow*) {
  if (hiding_) return;
  // The keys went to another window (or the context menu): the editing ends,
  // the selection stays for the menu's commands.
  if (GetContextMenuWindow() != nullptr) return;
  // The editor is hidden directly with hiding_ set, not through HideEditor. This ends the editing
  // without handing focus back to the host window.
  focused_ = 0;
  hiding_ = true;
  if (edit_) edit_->HideEditor();
  hiding_ = false;
  UpdateControl(1);
  OnEditEnded();
}

bool MRichEdit::OnEditReturn(CEditWindow*) {
  // Single-line forms: Enter ends the editing as leaving the field does.
  if (manager_ != nullptr && manager_->GetFocusControl() == this) {
    manager_->SetFocusControl(nullptr);
  } else {
    SetControlFocus(0);
  }
  return true;
}

bool MRichEdit::OnEditContextMenu(CEditWindow*, CPoint screen) {
  return ShowContextMenu(POINT{screen.x, screen.y}) != nullptr;
}

bool MRichEdit::GetEditColors(CEditWindow*, EditColors* colours) {
  // The text colour comes from the character format without its alpha, on the opaque background
  // set by SetEditBKColor.
  colours->text = ArgbToColorref(char_format_.colour);
  colours->back = edit_back_;
  colours->transparent = false;
  return true;
}

void MRichEdit::OnEditDestroyed(CEditWindow* edit) {
  // Reports from an editor that is no longer current are ignored.
  if (edit != edit_.get()) return;
  title_ = edit->GetText();
  // The text is saved to title_ so GetText still returns it. The object is kept until EnsureEditor
  // makes the next editor.
  dead_edit_ = std::move(edit_);
  focused_ = 0;
  UpdateControl(1);
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

void MRichEdit::DrawFrame(cairo_t* dc) {
  MRender::DrawColor(dc, rect_, MRender::ToArgb(edit_back_));
  CRect border = rect_;
  // The border colour shows the state, with focused taking precedence over enabled and enabled
  // over disabled.
  MRender::DrawRectangle(dc, border, focused_ ? 0xFF28A0AA : (enabled_ ? 0xFF505A64 : 0xFF3A3F48));
}

void MRichEdit::DrawText(cairo_t* dc) {
  // The live text is drawn, from the editor when one exists, clipped to the editor's rectangle and
  // aligned to its top. A disabled control draws it in a fixed grey.
  std::u16string text = GetText();
  if (text.empty()) return;
  CRect box = EditorRect();
  StringFormat format;
  format.align = para_align_ == 2 ? 2 : (para_align_ == 1 ? 1 : 0);
  format.line_align = 0;
  uint32_t colour = enabled_ ? text_colour_ : 0xFF808080;
  cairo_save(dc);
  cairo_rectangle(dc, box.left, box.top, box.Width(), box.Height());
  cairo_clip(dc);
  MRender::DrawString(dc, text, *GetGDIFont(), box, format, colour, rendering_hint_);
  cairo_restore(dc);
}

void MRichEdit::DrawControl(cairo_t* dc, const CRect&) {
  // The background and text are drawn under the edit window, so they show whenever the editor is
  // hidden.
  DrawFrame(dc);
  DrawText(dc);
}

}  // namespace Velum

/*
 * Implements a self-owning pop-up menu. MenuWnd builds on MWindow, keeps its items as controls in
 * manager_, stacks them vertically, and reports item notifications to its owner by posting
 * message_id_. Creation sizes the window from the items present, OnInitDialog hands the window to
 * manager_ and replays recorded item changes, and each added item can widen the menu to its title
 * before a new layout. Title, visibility, enable and check changes are recorded per item and kind,
 * so changes made before an item exists still reach it. Losing activation or a click closes the
 * menu through a posted WM_CLOSE, and the object deletes itself when its window is destroyed.
 */
#include "ui/menu_wnd.h"

#include <algorithm>
#include <cmath>

#include "ui/host/window_system.h"
#include "ui/m_control_font.h"
#include "ui/m_render.h"
#include "ui/manager.h"
#include "ui/notify_codes.h"

namespace Velum {

// Strips '&' markers: "&File" gives "File" with mnemonic 0, "Save && &Exit" gives "Save & Exit"
// with mnemonic 7; only the first marker counts, -1 means none, and a trailing lone '&' is
// dropped.
std::u16string ShownMenuTitle(std::u16string_view title, int* mnemonic) {
  std::u16string shown;
  shown.reserve(title.size());
  int marked = -1;
  for (size_t i = 0; i < title.size(); ++i) {
    if (title[i] != u'&') {
      shown.push_back(title[i]);
      continue;
    }
    if (++i >= title.size()) break;
    if (title[i] != u'&' && marked < 0) marked = static_cast<int>(shown.size());
    shown.push_back(title[i]);
  }
  if (mnemonic != nullptr) *mnemonic = marked;
  return shown;
}

// Font name and size are copied from Manager here; later Manager changes do not reach an existing
// menu.
MenuWnd::MenuWnd(MObject* parent)
    : parent_(parent), font_name_(Manager::GetFontName()), font_size_(Manager::GetFontWidth()) {}

MenuWnd::~MenuWnd() { DestroyDetached(); }

// ---------------------------------------------------------------------------
// Creation and layout
// ---------------------------------------------------------------------------

HWND MenuWnd::CreateMenu(HWND owner, POINT point, UINT message_id, int frame_size, int width, enumBackMode mode) {
  message_id_ = message_id;
  origin_ = point;
  // A width of zero or less keeps the current width_.
  if (width > 0) width_ = width;
  manager_.SetBackMode(mode, frame_size);
  HWND hwnd = MWindow::Create(owner, u"Menu Window", WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST,
                              CRect(point.x, point.y, point.x + width_, point.y + GetMenuHeight()));
  if (hwnd == nullptr) return nullptr;
  // The same style change as a dialog's: no caption, no sizing frame.
  DWORD style = GetStyle();
  DWORD next = (style & 0xFF3BFFFF) | 0x06000008;
  // The style is only written when it actually changes.
  if (next != style) Velum::SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<LONG_PTR>(next));
  // Dragging the window is turned off.
  manager_.EnableWndDrag(false);
  return hwnd;
}

HWND MenuWnd::Create(HWND owner, POINT point, UINT message_id, unsigned background_id, int frame_size, int width,
                     enumBackMode mode) {
  HWND hwnd = CreateMenu(owner, point, message_id, frame_size, width, mode);
  if (hwnd != nullptr) manager_.LoadBKImage(background_id, u"PNG");
  return hwnd;
}

HWND MenuWnd::Create(HWND owner, POINT point, UINT message_id, const std::u16string& background, int frame_size,
                     int width, enumBackMode mode) {
  HWND hwnd = CreateMenu(owner, point, message_id, frame_size, width, mode);
  // An empty background name loads nothing.
  if (hwnd != nullptr && !background.empty()) manager_.LoadBKImage(background);
  return hwnd;
}

HWND MenuWnd::Create(HWND owner, POINT point, UINT message_id, int frame_size, int width, enumBackMode mode) {
  return CreateMenu(owner, point, message_id, frame_size, width, mode);
}

// Must match Layout: two visible items and one separator give 2 * kMargin + 2 * item_height_ +
// kSeparatorHeight; hidden items add nothing.
int MenuWnd::GetMenuHeight() const {
  int height = kMargin;
  for (MControl* item : manager_.GetControls()) {
    if (!item->IsVisible()) continue;
    bool separator = std::find(separators_.begin(), separators_.end(), item->GetControlID()) != separators_.end();
    height += separator ? kSeparatorHeight : item_height_;
  }
  return height + kMargin;
}

// Items span from x = 2 to width_ - 2 and stack from kMargin; the window keeps its origin and
// takes the total height.
void MenuWnd::Layout() {
  int y = kMargin;
  for (MControl* item : manager_.GetControls()) {
    if (!item->IsVisible()) continue;
    bool separator = std::find(separators_.begin(), separators_.end(), item->GetControlID()) != separators_.end();
    int h = separator ? kSeparatorHeight : item_height_;
    item->SetRect(CRect(2, y, width_ - 2, y + h));
    y += h;
  }
  if (hwnd_ != nullptr) {
    SetWindowPos(nullptr, 0, 0, width_, y + kMargin, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    manager_.Invalidate();
  }
}

MControl* MenuWnd::AddMenu(const std::u16string& text, unsigned id, const std::u16string& image, bool checkable) {
  MControl* item = CreateControl(u"MenuItem", id, CRect(2, 0, width_ - 2, item_height_), text, 1, 1);
  if (item == nullptr) return nullptr;
  if (auto* font_item = dynamic_cast<MControlFont*>(item)) {
    font_item->SetFont(font_name_.c_str(), font_size_, kFontStyleRegular);
    if (!image.empty()) font_item->SetImage(image, checkable ? 6 : 4);
    if (auto* entry = dynamic_cast<MenuEntry*>(item); entry && checkable) entry->SetCheckable(1);
    // The menu widens to the longest title.
    Font font(font_name_, font_size_);
    SizeF size = MRender::GetTextBounds(font, StringFormat::SingleLine(), ShownMenuTitle(text));
    // Width needed for the title plus indent_ and 4 px: a title 80.3 px wide with indent_ 30 needs
    // 81 + 30 + 4 = 115; the menu only grows.
    int wanted = static_cast<int>(std::ceil(size.width)) + indent_ + 4;
    if (wanted > width_) width_ = wanted;
  }
  // Changes recorded for this id before the item existed are applied now.
  for (const Change& change : pending_) {
    if (change.id == id) Apply(change);
  }
  Layout();
  return item;
}

MControl* MenuWnd::AddSeparator(unsigned id, const std::u16string& image) {
  MControl* item = CreateControl(u"MenuItem", id, CRect(2, 0, width_ - 2, kSeparatorHeight), u"", 1, 1);
  if (item == nullptr) return nullptr;
  // Recorded by id so GetMenuHeight and Layout give this row kSeparatorHeight.
  separators_.push_back(id);
  if (auto* entry = dynamic_cast<MenuEntry*>(item)) entry->SetSeparator(1);
  if (auto* font_item = dynamic_cast<MControlFont*>(item); font_item && !image.empty()) font_item->SetImage(image, 1);
  Layout();
  return item;
}

// ---------------------------------------------------------------------------
// Item changes
// ---------------------------------------------------------------------------

void MenuWnd::Apply(const Change& change) {
  MControl* item = manager_.GetControl(change.id);
  // No item with that id yet: nothing happens, and the change stays pending for AddMenu to replay.
  if (item == nullptr) return;
  switch (change.kind) {
    case Change::kTitle:
      if (auto* font_item = dynamic_cast<MControlFont*>(item)) font_item->SetTitle(change.title);
      break;
    case Change::kVisible:
      item->SetVisible(change.value);
      // A visibility change alters the stack, so the menu is laid out again.
      Layout();
      break;
    case Change::kEnable:
      item->SetEnabled(change.value);
      break;
    case Change::kCheck:
      if (auto* entry = dynamic_cast<MenuEntry*>(item)) entry->SetCheck(change.value);
      break;
  }
}

void MenuWnd::Record(Change change) {
  // Keeps one change per id and kind: a newer title replaces the older one, while visibility for
  // the same id stays recorded.
  std::erase_if(pending_, [&](const Change& c) { return c.id == change.id && c.kind == change.kind; });
  pending_.push_back(change);
  Apply(pending_.back());
}

void MenuWnd::SetItemTitle(unsigned id, const std::u16string& title) { Record({Change::kTitle, id, title, 0}); }
void MenuWnd::SetItemVisible(unsigned id, int visible) { Record({Change::kVisible, id, {}, visible}); }
void MenuWnd::SetItemEnable(unsigned id, int enable) { Record({Change::kEnable, id, {}, enable}); }
void MenuWnd::SetItemCheck(unsigned id, int check) { Record({Change::kCheck, id, {}, check}); }

void MenuWnd::InitUI(CRect) {
  for (const Change& change : pending_) Apply(change);
}

void MenuWnd::CloseWindow() {
  // closing_ ensures repeated deactivation or clicks post only one WM_CLOSE.
  if (closing_ || hwnd_ == nullptr) return;
  closing_ = true;
  PostMessageW(WM_CLOSE, 0, 0);
}

// ---------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------

int MenuWnd::OnInitDialog() {
  // manager_ receives the window before the recorded changes are replayed.
  manager_.Init(hwnd_, this);
  InitUI(GetClientRect());
  return 1;
}

void MenuWnd::OnDestroyMessage(HWND hwnd) {
  // Runs from MWindow's WM_NCDESTROY handling, after the window pointer was cleared; the object
  // must not be touched after the delete below.
  manager_.OnDestroyMessage(hwnd);
  // The menu owns itself: it goes with its window.
  delete this;
}

int MenuWnd::OnBaseMessage(unsigned id, unsigned code, unsigned wParam, intptr_t) {
  // Every notification is forwarded with the item id in lParam; only a click also closes the menu.
  if (owner_ != nullptr) Velum::PostMessage(owner_, message_id_, wParam, static_cast<LPARAM>(id));
  if (code == kNotifyClick) CloseWindow();
  return 0;
}

int MenuWnd::OnControlUpdate(CRect rect, int refresh, MControl* control) {
  return manager_.OnControlUpdate(rect, refresh, control);
}

int MenuWnd::PreTranslateMessage(MSG* msg) { return manager_.PreTranslateMessage(msg); }

LRESULT MenuWnd::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ERASEBKGND:
      // Claiming the erase as done stops the background from being cleared before painting.
      return 1;
    case WM_ACTIVATE:
      // Losing activation, such as a click elsewhere, closes the menu; the message still goes on
      // to manager_.
      if (LOWORD(wParam) == WA_INACTIVE) CloseWindow();
      break;
    default:
      break;
  }
  LRESULT answer = manager_.OnWindowMessage(msg, wParam, lParam);
  // A nonzero answer from manager_ counts as handled; a zero answer also falls through to the
  // previous procedure.
  if (answer != 0) return answer;
  return MWindow::OnWindowMessage(msg, wParam, lParam);
}

MControl* MenuWnd::CreateArea(const std::u16string& class_name, unsigned id, CRect rect,
                              const std::u16string& title, int a, int b) {
  return manager_.CreateArea(this, class_name, id, rect, title, a, b);
}

MControl* MenuWnd::CreateControl(const std::u16string& class_name, unsigned id, CRect rect,
                                 const std::u16string& title, int a, int b) {
  return manager_.CreateControl(this, class_name, id, rect, title, a, b);
}

}  // namespace Velum

// PaintManager: life, control lists, focus, tooltip, fonts and message routing.
// Input is in paint_manager_input.cpp, painting in paint_manager_paint.cpp,
// timers in paint_manager_timers.cpp.
#include "ui/paint_manager.h"

#include "ui/control_factory.h"
#include "ui/balloon.h"
#include "ui/font_registry.h"
#include "ui/host/window_system.h"
#include "ui/m_control.h"
#include "ui/m_dialog.h"
#include "ui/m_shadow.h"
#include "ui/m_window.h"
#include "ui/manager.h"
#include "ui/resources.h"
#include "ui/text.h"
#include "ui/tooltip_wnd.h"

namespace Velum {

// The font name is read from Manager once, at construction.
PaintManager::PaintManager() : font_name_(Manager::GetFontName()) {}

PaintManager::~PaintManager() {
  // The timer thread must be done with this object before anything goes.
  RKTimer::KillTimer();
  // DestroyData does nothing when Init never ran or the data is already gone.
  DestroyData();
}

// ---------------------------------------------------------------------------
// Life
// ---------------------------------------------------------------------------

void PaintManager::Init(HWND hwnd, MWindow* window) {
  // Only the first call counts; a later call keeps the first window.
  if (initialised_) return;
  hwnd_ = hwnd;
  window_ = window;
  ui_thread_.store(std::this_thread::get_id(), std::memory_order_relaxed);
  InitDragDrop();
  std::u16string arial = Manager::GetProgramFolder() + u"font\\" + u"Arial.ttf";
  AddTempFont(u"Arial", arial);  // nothing when the program ships no such file
  scroll_v_id_ = kResScrollVertical;
  scroll_h_id_ = kResScrollHorizontal;
  // This font goes to the registry only and is not kept in fonts_.
  AddGDITempFont(kResFontSemibold);
  overlap_repaint_ = true;
  // Last: other threads that see it set read the window and the thread.
  initialised_.store(true, std::memory_order_release);
}

void PaintManager::DestroyData() {
  if (!initialised_) return;
  // Cleared first, so the later calls from WM_NCDESTROY, OnDestroyMessage or the destructor return
  // early.
  initialised_ = false;
  RKTimer::KillTimer();
  mtimer_id_ = 0;
  ClearTimers();
  KillOverlayTimers();
  ShowCaret(false);
  // The deferred paint timer is killed only while the window still exists.
  if (hwnd_ != nullptr && Velum::IsWindow(hwnd_)) Velum::KillTimer(hwnd_, kDeferredPaintTimer);
  paint_deferred_ = false;
  back_image_.reset();
  back_width_ = back_height_ = 0;
  {
    std::lock_guard lock(timed_mutex_);
    timed_.clear();
  }
  // Areas go before controls; caret_owner_ is not reset by ClearAllControls, hence the line below.
  ClearAllControls();
  hover_ = nullptr;
  focus_ = nullptr;
  caret_owner_ = nullptr;
  {
    std::lock_guard lock(queue_mutex_);
    queued_.clear();
  }
  ClearImgResInfo();
  ClearTempFont();
  tooltip_.reset();
  balloon_.reset();
  balloon_owner_ = 0;
  shadow_.reset();
  RevokeDropTarget();
  drag_bitmap_.reset();
  drag_armed_ = false;
  frame_.Release();
  pending_.SetRectEmpty();
}

void PaintManager::OnDestroyMessage(HWND) { DestroyData(); }

MDialog* PaintManager::GetMDialog() const { return dynamic_cast<MDialog*>(window_); }

// ---------------------------------------------------------------------------
// Window
// ---------------------------------------------------------------------------

HWND PaintManager::GetToolTipWnd() const { return tooltip_ ? tooltip_->GetSafeHwnd() : nullptr; }

CRect PaintManager::GetClientRect() const {
  RECT r;
  // An empty rectangle when there is no window or the call fails; GetWindowRect below does the
  // same.
  if (hwnd_ == nullptr || !Velum::GetClientRect(hwnd_, &r)) return {};
  return CRect(r.left, r.top, r.right, r.bottom);
}

CRect PaintManager::GetWindowRect() const {
  RECT r;
  if (hwnd_ == nullptr || !Velum::GetWindowRect(hwnd_, &r)) return {};
  return CRect(r.left, r.top, r.right, r.bottom);
}

CSize PaintManager::GetClientSize() const { return GetClientRect().Size(); }

void PaintManager::SetCapture() {
  if (hwnd_ != nullptr) Velum::SetCapture(hwnd_);
}

void PaintManager::ReleaseCapture() {
  // Releases only a capture this window holds, leaving another window's capture alone.
  if (hwnd_ != nullptr && Velum::GetCapture() == hwnd_) Velum::ReleaseCapture();
}

bool PaintManager::IsCaptured() const { return hwnd_ != nullptr && Velum::GetCapture() == hwnd_; }

LRESULT PaintManager::SendMessageW(UINT msg, WPARAM wParam, LPARAM lParam) {
  return hwnd_ ? Velum::SendMessage(hwnd_, msg, wParam, lParam) : 0;
}

BOOL PaintManager::PostMessageW(UINT msg, WPARAM wParam, LPARAM lParam) {
  return hwnd_ ? Velum::PostMessage(hwnd_, msg, wParam, lParam) : 0;
}

void PaintManager::SetCursor(UINT cursor_id) {
  // Zero is ignored; the cursor comes from the system set (null module).
  if (cursor_id != 0) Velum::SetCursor(Velum::LoadCursor(nullptr, cursor_id));
}

// ---------------------------------------------------------------------------
// Appearance
// ---------------------------------------------------------------------------

void PaintManager::SetBackColor(COLORREF back, COLORREF border) {
  back_colour_ = back;
  border_colour_ = border;
  Invalidate();
}

void PaintManager::SetLayeredWindow(bool layered) {
  layered_ = layered;
  if (hwnd_ != nullptr) {
    // layered_ is stored even without a window; the style is written only when the bit really
    // changes.
    DWORD ex = static_cast<DWORD>(Velum::GetWindowLongPtr(hwnd_, GWL_EXSTYLE));
    DWORD next = layered ? (ex | WS_EX_LAYERED) : (ex & ~WS_EX_LAYERED);
    if (next != ex) Velum::SetWindowLongPtr(hwnd_, GWL_EXSTYLE, static_cast<LONG_PTR>(next));
  }
  Invalidate();
}

bool PaintManager::LoadBKImage(const std::u16string& file) {
  // The file is resolved through the skin folder; on failure the current image and size stay.
  std::shared_ptr<Image> image = Image::FromFile(ImageCache::SkinPath(file));
  if (!image) return false;
  back_image_ = std::move(image);
  back_width_ = back_image_->Width();
  back_height_ = back_image_->Height();
  Invalidate();
  return true;
}

bool PaintManager::LoadBKImage(unsigned resource_id, const std::u16string& type) {
  // Looks in the program's resources first, then the library's; any failure keeps the current
  // image.
  Resource res = FindResource(ResourceModule::kProgram, resource_id, type);
  if (!res) res = FindResource(ResourceModule::kLibrary, resource_id, type);
  if (!res) return false;
  std::shared_ptr<Image> image = Image::FromMemory(res.data, res.size);
  if (!image) return false;
  back_image_ = std::move(image);
  back_width_ = back_image_->Width();
  back_height_ = back_image_->Height();
  Invalidate();
  return true;
}

void PaintManager::SetBackMode(enumBackMode mode, int frame_size) {
  back_mode_ = mode;
  frame_size_ = frame_size;
  Invalidate();
}

void PaintManager::SetScrollResID(unsigned vertical, unsigned horizontal) {
  scroll_v_id_ = vertical;
  scroll_h_id_ = horizontal;
}

MShadow* PaintManager::GetShadow() {
  // Made on first request and kept until DestroyData.
  if (!shadow_) shadow_ = std::make_unique<MShadow>();
  return shadow_.get();
}

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------

MControl* PaintManager::CreateControl(unsigned list, MObject* parent, const std::u16string& class_name,
                                      unsigned id, CRect rect, const std::u16string& title, int a, int b) {
  // List 0 goes to areas_, 1 to controls_, anything else is unlisted; a null from the factory
  // returns null and changes no list.
  std::unique_ptr<MControl> control =
      ControlFactory::Create(ControlLevel::kWindow, parent, class_name, id, rect, title, a, b);
  if (!control) return nullptr;
  control->SetManager(this);
  MControl* raw = control.get();
  if (list == 0) {
    areas_.Add(std::move(control));
  } else if (list == 1) {
    controls_.Add(std::move(control));
  } else {
    // The manager gives up ownership; the returned pointer is the caller's to delete.
    control.release();  // unlisted: the caller owns it
  }
  return raw;
}

MControl* PaintManager::CreateArea(MObject* parent, const std::u16string& class_name, unsigned id, CRect rect,
                                   const std::u16string& title, int a, int b) {
  return CreateControl(0, parent, class_name, id, rect, title, a, b);
}

MControl* PaintManager::CreateControl(MObject* parent, const std::u16string& class_name, unsigned id, CRect rect,
                                      const std::u16string& title, int a, int b) {
  return CreateControl(1, parent, class_name, id, rect, title, a, b);
}

// Unlike CreateControl, any list other than 0 goes to controls_; nothing stays unlisted.
MControl* PaintManager::AddControl(std::unique_ptr<MControl> control, unsigned list) {
  if (!control) return nullptr;
  control->SetManager(this);
  MControl* raw = control.get();
  if (list == 0) {
    areas_.Add(std::move(control));
  } else {
    controls_.Add(std::move(control));
  }
  return raw;
}

MControl* PaintManager::GetControl(unsigned id) {
  // Each top-level control is matched by id, else asked for a descendant; the first hit ends the
  // walk. controls_ is searched before areas_, so with a duplicate id a control wins over an area.
  auto search = [id](const ControlList& list) -> MControl* {
    MControl* found = nullptr;
    list.FindIf([&](MControl* c) {
      found = c->GetControlID() == id ? c : c->GetControl(id);
      return found != nullptr;
    });
    return found;
  };
  if (MControl* c = search(controls_)) return c;
  return search(areas_);
}

bool PaintManager::RemoveControl(MControl* control) {
  if (control == nullptr) return false;
  // Focus is taken from the control while it is still listed.
  if (focus_ == control) {
    control->SetControlFocus(0);
    focus_ = nullptr;
  }
  if (controls_.Remove(control) || areas_.Remove(control)) return true;
  // A control further down the tree: its owner removes it.
  MControl* owner = nullptr;
  // Depth-first through child and area lists; owner becomes the control whose own list holds the
  // target.
  std::function<bool(MControl*)> owns = [&](MControl* c) {
    if (c->ChildList().Contains(control) || c->AreaList().Contains(control)) {
      owner = c;
      return true;
    }
    return c->ChildList().FindIf(owns) != nullptr || c->AreaList().FindIf(owns) != nullptr;
  };
  // areas_ is searched only when controls_ yields no owner.
  if (controls_.FindIf(owns) == nullptr) areas_.FindIf(owns);
  // False when no list at any depth holds the control or its owner refuses to remove it.
  return owner != nullptr && owner->RemoveControl(control);
}

void PaintManager::ClearAllControls() {
  ClearAreaControls();
  ClearControls();
}

void PaintManager::ClearAreaControls() { areas_.Clear(); }

// hover_ and focus_ may point into controls_, so they are reset here; ClearAreaControls leaves
// them.
void PaintManager::ClearControls() {
  controls_.Clear();
  hover_ = nullptr;
  focus_ = nullptr;
}

void PaintManager::ForgetControl(MControl* control) {
  // Drops every reference the manager holds to the control, so no timer, pointer or queued update
  // reaches it after it is gone.
  DeleteFSTimer(control);
  KillTimer(control);
  if (hover_ == control) hover_ = nullptr;
  if (focus_ == control) focus_ = nullptr;
  if (caret_owner_ == control) caret_owner_ = nullptr;
  std::lock_guard lock(queue_mutex_);
  std::erase_if(queued_, [control](const QueuedUpdate& q) { return q.control == control; });
}

// ---------------------------------------------------------------------------
// Focus
// ---------------------------------------------------------------------------

void PaintManager::SetFocusControl(MControl* control) {
  // The focus control keeps the focus when it is focused again (an edit
  // field would close and reopen its editor).
  if (control != nullptr && control == focus_) return;
  // The old focus loses focus before the new one gains it; null just clears the focus.
  if (focus_ != nullptr) focus_->SetControlFocus(0);
  focus_ = control;
  if (control != nullptr) control->SetControlFocus(1);
}

// Tab order walks controls_ only, starting from focus_; areas never take focus this way.
MControl* PaintManager::GetNextFocusableControl() { return NextFocusable(controls_, focus_); }
MControl* PaintManager::GetPrevFocusableControl() { return PrevFocusable(controls_, focus_); }

// ---------------------------------------------------------------------------
// Tooltip
// ---------------------------------------------------------------------------

TooltipWnd* PaintManager::Tooltip() {
  // Made on first use and only with a window; when creation fails the next call tries again.
  if (!tooltip_ && hwnd_ != nullptr) {
    tooltip_ = std::make_unique<TooltipWnd>();
    if (!tooltip_->Create(hwnd_)) tooltip_.reset();
  }
  return tooltip_.get();
}

void PaintManager::SetTooltip(const std::u16string& text, CRect rect) {
  // Empty text hides an existing tooltip and never creates one; unlike ClearTooltip it keeps
  // tooltip_owner_.
  if (text.empty()) {
    if (tooltip_) {
      tooltip_->SetText(u"");
      tooltip_->Activate(false);
    }
    return;
  }
  TooltipWnd* tip = Tooltip();
  if (tip == nullptr) return;
  // An empty rectangle makes the whole client area the tool.
  tip->SetToolRect(rect.IsRectEmpty() ? GetClientRect() : rect);
  tip->SetText(text);
  tip->Activate(true);
}

void PaintManager::ClearTooltip() {
  if (tooltip_) {
    tooltip_->SetText(u"");
    tooltip_->Activate(false);
  }
  tooltip_owner_ = 0;
}

// ---------------------------------------------------------------------------
// Overlay
// ---------------------------------------------------------------------------

void PaintManager::SetMessage(const std::u16string& text, CRect rect, int level) {
  overlay_.SetMessage(text, rect, level);
}

void PaintManager::SetProgress(int percent, const std::u16string& text, CRect rect) {
  // Default box: a strip at the client's bottom, e.g. client (0,0,400,300) gives (0,240,400,298).
  if (rect.IsRectEmpty()) {
    CRect client = GetClientRect();
    rect = CRect(client.left, client.bottom - 60, client.right, client.bottom - 2);
  }
  overlay_.SetProgress(percent, text, rect);
}

void PaintManager::StartOverlayTimer(UINT id, UINT elapse_ms) {
  // Overlay timers are window timers with MessageOverlay's ids, so their ticks return through
  // WM_TIMER; without a window nothing starts.
  if (hwnd_ != nullptr) Velum::SetTimer(hwnd_, id, elapse_ms, nullptr);
}

void PaintManager::StopOverlayTimer(UINT id) {
  if (hwnd_ != nullptr) Velum::KillTimer(hwnd_, id);
}

void PaintManager::InvalidateOverlay(const CRect* rect) {
  // A layered window repaints whole even when only the box changed.
  if (rect == nullptr || layered_) {
    Invalidate();
  } else {
    InvalidateRect(*rect, 0);
  }
}

void PaintManager::KillOverlayTimers() {
  StopOverlayTimer(MessageOverlay::kShowTimer);
  StopOverlayTimer(MessageOverlay::kFadeTimer);
  StopOverlayTimer(MessageOverlay::kStepTimer);
}

// ---------------------------------------------------------------------------
// Balloon
// ---------------------------------------------------------------------------

int PaintManager::SetAirBladderMsg(const std::u16string& text, CPoint anchor, int type, int mode) {
  // Without a window there is no balloon, and 0 is returned.
  if (hwnd_ == nullptr) return 0;
  // A balloon whose window was closed is made again.
  if (balloon_ && !balloon_->IsOpen()) balloon_.reset();
  if (!balloon_) {
    balloon_ = ControlFactory::CreateBalloon(hwnd_);
    if (!balloon_) return 0;
  }
  return balloon_->SetAirBladderMsg(text, anchor, type, mode);
}

int PaintManager::ShowAirBladder(int show, int owner) {
  if (!balloon_ || !balloon_->IsOpen()) return 0;
  // Showing records a nonzero owner; hiding with a nonzero owner other than the recorded one is
  // refused with 0, while owner 0 always hides.
  if (show) {
    if (owner != 0) balloon_owner_ = owner;
  } else if (owner != 0 && owner != balloon_owner_) {
    return 0;
  }
  balloon_->Show(show != 0);
  return 1;
}

// ---------------------------------------------------------------------------
// Images and fonts
// ---------------------------------------------------------------------------

ImgResInfo* PaintManager::AddImgResInfo(const std::u16string& file, int frames) {
  return images_.AddImgResInfo(file, frames);
}

ImgResInfo* PaintManager::AddImgResInfo(unsigned id, std::u16string_view type, int frames, int program) {
  return images_.AddImgResInfo(id, type, frames, program);
}

namespace {

const FontFamily* Store(std::vector<std::pair<std::u16string, std::unique_ptr<FontFamily>>>& fonts,
                        const std::u16string& name, const FontFamily& family) {
  // Replaces the family stored under an existing name, else appends. Each family lives in its own
  // unique_ptr, so returned pointers stay valid as the vector grows.
  for (auto& [key, value] : fonts) {
    if (key == name) {
      *value = family;
      return value.get();
    }
  }
  fonts.emplace_back(name, std::make_unique<FontFamily>(family));
  return fonts.back().second.get();
}

}  // namespace

const FontFamily* PaintManager::AddTempFont(const std::u16string& name, const std::u16string& file) {
  // The file is registered first; the family is stored under `name` only when registration gives a
  // valid family.
  FontFamily family = FontRegistry::AddFile(NativePath(file));
  if (!family.IsValid()) return nullptr;
  std::lock_guard lock(font_mutex_);
  return Store(fonts_, name, family);
}

const FontFamily* PaintManager::AddTempFont(const std::u16string& name, unsigned resource_id) {
  Resource res = FindResource(ResourceModule::kLibrary, resource_id, u"TTF");
  if (!res) return nullptr;
  // Each resource gets its own registry name, e.g. id 12 gives "velum-font-12".
  FontFamily family = FontRegistry::AddMemory(res.data, res.size, "velum-font-" + std::to_string(resource_id));
  if (!family.IsValid()) return nullptr;
  std::lock_guard lock(font_mutex_);
  return Store(fonts_, name, family);
}

void PaintManager::AddGDITempFont(unsigned resource_id) {
  Resource res = FindResource(ResourceModule::kLibrary, resource_id, u"TTF");
  if (!res) return;
  // The family is not stored; the font is only made known to the registry.
  FontRegistry::AddMemory(res.data, res.size, "velum-font-" + std::to_string(resource_id));
}

const FontFamily* PaintManager::FindTempFont(const std::u16string&) {
  // The argument is ignored: lookup always uses Manager's font name, cached first, else an
  // installed font, which is then cached.
  const std::u16string& name = Manager::GetFontName();
  std::lock_guard lock(font_mutex_);
  for (auto& [key, value] : fonts_) {
    if (key == name) return value.get();
  }
  FontFamily installed = FontRegistry::FindInstalled(name);
  if (!installed.IsValid()) return nullptr;
  return Store(fonts_, name, installed);
}

void PaintManager::ClearTempFont() {
  std::lock_guard lock(font_mutex_);
  fonts_.clear();
}

// ---------------------------------------------------------------------------
// Message routing
// ---------------------------------------------------------------------------

LRESULT PaintManager::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Each control in controls_ sees the message first; the first nonzero answer ends it with 0 and
  // the manager does no more.
  if (controls_.FindIf([&](MControl* c) { return c->OnWindowMessage(msg, wParam, lParam) != 0; })) return 0;
  // Decoded for every message but used only by the mouse cases.
  CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  UINT flags = static_cast<UINT>(wParam);
  switch (msg) {
    case WM_PAINT:
      return OnPaint();
    case WM_GETMINMAXINFO:
      return OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
    case WM_CREATE:
    case WM_DESTROY:
    case WM_SIZE:
    case WM_CHAR:
    case WM_MOUSEHOVER:
      // Acknowledged with 1 and no further work.
      return 1;
    case WM_NCDESTROY:
      DestroyData();
      return 1;
    case WM_NCACTIVATE:
      // wParam 0 means the window is losing activation, so the tooltip is hidden.
      if (wParam == 0) ClearTooltip();
      return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      return OnKey(msg, wParam, lParam);
    case WM_MOUSEMOVE:
      return OnMouseMove(flags, point);
    case WM_MOUSELEAVE:
      return OnMouseLeave();
    case WM_LBUTTONDOWN:
      return OnLButtonDown(flags, point, lParam);
    case WM_LBUTTONUP:
      return OnLButtonUp(flags, point);
    case WM_LBUTTONDBLCLK:
      return OnLButtonDblClk(flags, point);
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
      return OnRButton(msg, flags, point);
    case WM_MOUSEWHEEL:
      return OnMouseWheel(wParam, lParam);
    case WM_TIMER:
      return OnTimer(static_cast<UINT>(wParam));
    case WM_COMMAND:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: {
      // Reflected to the child window the message speaks of.
      HWND child = reinterpret_cast<HWND>(lParam);
      // Sent with the message id raised by 0x2000 to the child window named in lParam; no child or
      // a dead one gives 0.
      if (child != nullptr && Velum::IsWindow(child)) return Velum::SendMessage(child, msg + 0x2000, wParam, lParam);
      return 0;
    }
    case kMsgControlUpdate:
      // Updates queued by other code are applied here, when this message reaches the window.
      DrainQueuedUpdates();
      return 1;
    default:
      return 0;
  }
}

int PaintManager::PreTranslateMessage(MSG* msg) {
  if (msg == nullptr || hwnd_ == nullptr) return 0;
  // Only messages for this window or one of its child windows are looked at.
  bool ours = msg->hwnd == hwnd_ || (msg->hwnd != nullptr && Velum::IsChild(hwnd_, msg->hwnd));
  if (!ours) return 0;
  switch (msg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      // Only plain Tab or Shift+Tab moves focus; 1 is returned only when the focus really changed.
      if (msg->wParam != VK_TAB) return 0;
      bool shift = (Velum::GetKeyState(VK_SHIFT) & 0x8000) != 0;
      bool ctrl = (Velum::GetKeyState(VK_CONTROL) & 0x8000) != 0;
      bool alt = (Velum::GetKeyState(VK_MENU) & 0x8000) != 0;
      if (ctrl || alt) return 0;
      MControl* next = shift ? GetPrevFocusableControl() : GetNextFocusableControl();
      if (next == nullptr || next == focus_) return 0;
      SetFocusControl(next);
      return 1;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MOUSEWHEEL:
      // Mouse messages are passed to an existing tooltip but never consumed.
      if (tooltip_) tooltip_->RelayEvent(*msg);
      return 0;
    default:
      return 0;
  }
}

}  // namespace Velum

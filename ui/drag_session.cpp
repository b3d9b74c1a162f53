/*
 * Runs an in-program drag. Run creates a click-through picture window and captures the pointer,
 * then pumps messages itself. Each move relocates the picture and calls Over, which sends
 * DragLeave/DragEnter when the window under the pointer changes, or DragOver otherwise. A left
 * release calls DropAt, which hands the data to the target. Any other end of the loop sends
 * DragLeave and tears down the window.
 */
#include "ui/drag_session.h"

#include "ui/host/window_system.h"
#include "ui/image.h"
#include "ui/m_render.h"
#include "ui/manager.h"
#include "ui/text.h"

namespace Velum {

namespace {

constexpr const char16_t* kImageClass = u"VelumDragImage";

LRESULT ImageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Clicks fall through the picture, and it never takes activation.
  if (msg == WM_NCHITTEST) return HTTRANSPARENT;
  if (msg == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

bool RegisterImageClass() {
  WNDCLASSEX wc;
  wc.lpfnWndProc = &ImageProc;
  wc.hInstance = Manager::GetInstance();
  wc.lpszClassName = kImageClass;
  // If registration fails, the call still succeeds when the class already exists, so later drags
  // reuse it.
  if (RegisterClassEx(&wc) != 0) return true;
  WNDCLASSEX existing;
  return GetClassInfoEx(Manager::GetInstance(), kImageClass, &existing) != 0;
}

unsigned KeyState() {
  // The left button is held for the whole drag; DropAt clears this bit on release.
  unsigned state = MK_LBUTTON;
  if (GetKeyState(VK_CONTROL) & 0x8000) state |= MK_CONTROL;
  if (GetKeyState(VK_SHIFT) & 0x8000) state |= MK_SHIFT;
  return state;
}

}  // namespace

DragSession::DragSession(HWND source) : source_(source) {}

DragSession::~DragSession() {
  // Covers a session destroyed while its picture window still exists.
  if (image_wnd_ != nullptr && IsWindow(image_wnd_)) DestroyWindow(image_wnd_);
}

std::unique_ptr<Bitmap> DragSession::LoadFileBitmap(const std::u16string& path) {
  std::shared_ptr<Image> image = Image::FromFile(NativePath(path));
  if (!image) return nullptr;
  auto bitmap = std::make_unique<Bitmap>(image->Width(), image->Height());
  if (!bitmap->IsValid()) return nullptr;
  MRender::BitBlt(bitmap->Context(), 0, 0, image->Width(), image->Height(), image->Surface(), 0, 0);
  bitmap->Flush();
  return bitmap;
}

void DragSession::MoveImage(POINT screen) {
  if (image_wnd_ == nullptr) return;
  // The picture is centred on the pointer: for example, 64x48 at (500,300) is placed at (468,276).
  SetWindowPos(image_wnd_, HWND_TOPMOST, screen.x - image_w_ / 2, screen.y - image_h_ / 2, 0, 0,
               SWP_NOSIZE | SWP_NOACTIVATE);
}

void DragSession::Over(POINT screen, unsigned key_state) {
  HWND under = WindowFromPoint(screen);
  if (under != target_) {
    // DragLeave is sent only while the window still names the same target, so a revoked or
    // destroyed target is never called.
    if (target_drop_ != nullptr && CIDropTarget::FromWindow(target_) == target_drop_) target_drop_->DragLeave();
    target_ = under;
    target_drop_ = CIDropTarget::FromWindow(under);
    if (target_drop_ != nullptr) target_drop_->DragEnter(data_, key_state, screen, allowed_);
  } else if (target_drop_ != nullptr) {
    target_drop_->DragOver(key_state, screen, allowed_);
  }
}

unsigned DragSession::DropAt(POINT screen, unsigned key_state) {
  Over(screen, key_state);
  // The target is checked again before the data is handed over.
  if (target_drop_ == nullptr || CIDropTarget::FromWindow(target_) != target_drop_) return kDropNone;
  CIDropTarget* target = target_drop_;
  // Cleared before the drop so the cleanup after the loop does not send DragLeave to the receiver.
  target_drop_ = nullptr;
  // data_ is moved out here; after this the session no longer holds the picture.
  return target->Drop(std::move(data_), key_state, screen, allowed_);
}

unsigned DragSession::Run(std::unique_ptr<Bitmap> picture, unsigned allowed) {
  // Nothing happens without a usable picture or a live source window.
  if (!picture || !picture->IsValid() || !IsWindow(source_)) return kDropNone;
  allowed_ = allowed;
  image_w_ = picture->Width();
  image_h_ = picture->Height();
  if (RegisterImageClass()) {
    image_wnd_ = CreateWindowEx(WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE |
                                    WS_EX_TOPMOST,
                                kImageClass, u"", WS_POPUP, 0, 0, image_w_, image_h_, nullptr, nullptr,
                                Manager::GetInstance(), nullptr);
  }
  if (image_wnd_ != nullptr) {
    // The drag picture is shown half transparent, as the system's is.
    Bitmap faded(image_w_, image_h_);
    cairo_set_source_surface(faded.Context(), picture->Surface(), 0, 0);
    // The copy is painted at 60% opacity, so the target shows through the picture.
    cairo_paint_with_alpha(faded.Context(), 0.6);
    faded.Flush();
    Present(image_wnd_, faded.Surface(), nullptr);
  }
  // The picture moves into data_ before the first Over, so DragEnter sees it.
  data_.bitmap = std::move(picture);
  POINT cursor;
  GetCursorPos(&cursor);
  MoveImage(cursor);
  if (image_wnd_ != nullptr) ShowWindow(image_wnd_, SW_SHOWNOACTIVATE);
  SetCapture(source_);
  // The window already under the pointer is offered the drag before any movement.
  Over(cursor, KeyState());

  unsigned effect = kDropNone;
  bool done = false;
  MSG msg;
  while (!done) {
    int got = GetMessage(&msg, nullptr, 0, 0);
    if (got <= 0) {
      // WM_QUIT is posted again so the outer message loop also sees it and ends.
      if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    switch (msg.message) {
      case WM_MOUSEMOVE: {
        POINT screen = msg.pt;
        MoveImage(screen);
        Over(screen, KeyState());
        break;
      }
      case WM_LBUTTONUP:
        ReleaseCapture();
        // The button is already up, so its bit is removed from the reported key state.
        effect = DropAt(msg.pt, KeyState() & ~MK_LBUTTON);
        done = true;
        break;
      case WM_KEYDOWN:
        if (msg.wParam == VK_ESCAPE) done = true;
        break;
      case WM_CAPTURECHANGED:
      case WM_CANCELMODE:
        done = true;
        break;
      // A right click cancels the drag.
      case WM_RBUTTONDOWN:
        done = true;
        break;
      // Other messages are dispatched so windows keep painting and timers keep running during the
      // drag.
      default:
        TranslateMessage(&msg);
        DispatchMessage(&msg);
        break;
    }
    // Losing the capture in any other way also ends the drag.
    if (!done && GetCapture() != source_) done = true;
  }
  // A drag that ends without a drop sends DragLeave to its current target.
  if (target_drop_ != nullptr && CIDropTarget::FromWindow(target_) == target_drop_) target_drop_->DragLeave();
  target_drop_ = nullptr;
  if (GetCapture() == source_) ReleaseCapture();
  if (image_wnd_ != nullptr && IsWindow(image_wnd_)) DestroyWindow(image_wnd_);
  image_wnd_ = nullptr;
  return effect;
}

}  // namespace Velum

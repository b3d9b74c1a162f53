// ScreenCapture over X11: the server shrinks the primary output's part of the
// root window (the whole root without RandR) into a section-sized pixmap with
// the render extension's nearest-pixel filter, and the section is read from
// that pixmap through MIT-SHM where the server offers it, with XGetImage
// otherwise. The screen itself never crosses to this process: copying a whole
// screen sixty times a second cost more than the lighting it feeds.
//
// The capture has a display connection of its own, used only by the thread
// that captures. X errors on it (a shared-memory attach refused by a remote
// server, a screen that shrank under a copy) are noted instead of ending the
// process; errors of other connections go on to the handler that was there.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/Xrender.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>
#include <memory>
#include <mutex>

#include "platform/screen_capture.h"

namespace Orvane {
namespace {

// The connection the calling thread captures with, and whether it erred.
thread_local Display* tls_display = nullptr;
thread_local bool tls_error = false;
XErrorHandler previous_handler = nullptr;

int OnXError(Display* display, XErrorEvent* event) {
  if (display != nullptr && display == tls_display) {
    tls_error = true;
    return 0;
  }
  return previous_handler != nullptr ? previous_handler(display, event) : 0;
}

void InstallErrorHandler() {
  static std::once_flag once;
  std::call_once(once, [] { previous_handler = XSetErrorHandler(&OnXError); });
}

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

class X11ScreenCapture final : public ScreenCapture {
 public:
  X11ScreenCapture() = default;
  ~X11ScreenCapture() override { Close(); }
  X11ScreenCapture(const X11ScreenCapture&) = delete;
  X11ScreenCapture& operator=(const X11ScreenCapture&) = delete;

  bool Open() override {
    if (display_ != nullptr) return true;
    const char* name = getenv("DISPLAY");
    if (name == nullptr || *name == '\0') return false;  // no X11 here (Wayland alone, or nothing)
    InstallErrorHandler();
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) return false;
    tls_display = display_;
    root_ = DefaultRootWindow(display_);
    int event_base = 0, error_base = 0;
    // The server converts whatever the screen's format into 0xFFRRGGBB words:
    // an opaque screen drawn into a picture with alpha leaves it full.
    screen_format_ = XRenderQueryExtension(display_, &event_base, &error_base)
                         ? XRenderFindVisualFormat(display_, DefaultVisual(display_, DefaultScreen(display_)))
                         : nullptr;
    section_format_ = screen_format_ ? XRenderFindStandardFormat(display_, PictStandardARGB32) : nullptr;
    if (section_format_ == nullptr) {
      Close();
      return false;
    }
    has_randr_ = XRRQueryExtension(display_, &event_base, &error_base);
    // A resized screen is told, not asked for each frame.
    XSelectInput(display_, root_, StructureNotifyMask);
    return true;
  }

  const uint32_t* Capture() override {
    if (display_ == nullptr) return nullptr;
    tls_display = display_;
    if (!FollowScreenSize()) return nullptr;
    tls_error = false;
    XRenderComposite(display_, PictOpSrc, screen_picture_, None, section_picture_, 0, 0, 0, 0, 0, 0,
                     kSectionWidth, kSectionHeight);
    bool read = shm_attached_ ? XShmGetImage(display_, pixmap_, image_, 0, 0, AllPlanes)
                              : XGetSubImage(display_, pixmap_, 0, 0, kSectionWidth, kSectionHeight, AllPlanes,
                                             ZPixmap, image_, 0, 0) != nullptr;
    if (!read || tls_error) {
      known_root_ = {};  // look at the screen again next time
      return nullptr;
    }
    return reinterpret_cast<const uint32_t*>(image_->data);
  }

  void Close() override {
    DropPictures();
    if (display_ != nullptr) {
      XCloseDisplay(display_);
      if (tls_display == display_) tls_display = nullptr;
      display_ = nullptr;
    }
    screen_format_ = section_format_ = nullptr;
    known_root_ = {};
  }

 private:
  // Makes the pictures match the primary screen when the root window's size
  // changed (and the first time).
  bool FollowScreenSize() {
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == ConfigureNotify) known_root_ = {};
    }
    if (image_ != nullptr && known_root_.width > 0) return true;
    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(display_, root_, &root, &x, &y, &width, &height, &border, &depth)) return false;
    DropPictures();
    known_root_ = {0, 0, static_cast<int>(width), static_cast<int>(height)};
    area_ = PrimaryArea(known_root_);
    if (area_.width <= 0 || area_.height <= 0) return false;
    tls_error = false;
    bool made = MakePictures() && MakeImage();
    XSync(display_, False);
    if (!made || tls_error) {
      DropPictures();
      known_root_ = {};
      return false;
    }
    return true;
  }

  // The primary output's rectangle, clipped to the root; the root without one.
  Rect PrimaryArea(const Rect& root) {
    Rect area = root;
    if (!has_randr_) return area;
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display_, root_);
    if (resources == nullptr) return area;
    RROutput primary = XRRGetOutputPrimary(display_, root_);
    if (primary != 0) {
      if (XRROutputInfo* output = XRRGetOutputInfo(display_, resources, primary)) {
        if (output->crtc != 0) {
          if (XRRCrtcInfo* crtc = XRRGetCrtcInfo(display_, resources, output->crtc)) {
            Rect found{crtc->x, crtc->y, static_cast<int>(crtc->width), static_cast<int>(crtc->height)};
            if (found.width > 0 && found.height > 0 && found.x >= 0 && found.y >= 0 &&
                found.x + found.width <= root.width && found.y + found.height <= root.height) {
              area = found;
            }
            XRRFreeCrtcInfo(crtc);
          }
        }
        XRRFreeOutputInfo(output);
      }
    }
    XRRFreeScreenResources(resources);
    return area;
  }

  // The root window seen through a transform that puts the area onto the
  // section, each section pixel the screen pixel at its place; and the pixmap
  // it is drawn into.
  bool MakePictures() {
    XRenderPictureAttributes attributes{};
    attributes.subwindow_mode = IncludeInferiors;  // the windows on the screen, not the bare root
    screen_picture_ = XRenderCreatePicture(display_, root_, screen_format_, CPSubwindowMode, &attributes);
    XTransform transform = {{
        {XDoubleToFixed(static_cast<double>(area_.width) / kSectionWidth), 0, XDoubleToFixed(area_.x)},
        {0, XDoubleToFixed(static_cast<double>(area_.height) / kSectionHeight), XDoubleToFixed(area_.y)},
        {0, 0, XDoubleToFixed(1.0)},
    }};
    XRenderSetPictureTransform(display_, screen_picture_, &transform);
    XRenderSetPictureFilter(display_, screen_picture_, FilterNearest, nullptr, 0);
    pixmap_ = XCreatePixmap(display_, root_, kSectionWidth, kSectionHeight, section_format_->depth);
    section_picture_ = XRenderCreatePicture(display_, pixmap_, section_format_, 0, nullptr);
    return screen_picture_ != 0 && pixmap_ != 0 && section_picture_ != 0;
  }

  // The image the section is read into: shared with the server where it can.
  bool MakeImage() {
    Visual* visual = DefaultVisual(display_, DefaultScreen(display_));  // only its masks are looked at
    const unsigned depth = static_cast<unsigned>(section_format_->depth);
    if (XShmQueryExtension(display_)) {
      image_ = XShmCreateImage(display_, visual, depth, ZPixmap, nullptr, &shm_, kSectionWidth, kSectionHeight);
      if (image_ != nullptr) {
        shm_.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image_->bytes_per_line) * image_->height,
                            IPC_CREAT | 0600);
        if (shm_.shmid >= 0) {
          shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
          shm_.readOnly = False;
          tls_error = false;
          bool attached = shm_.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(display_, &shm_);
          XSync(display_, False);
          // Removed now, freed once both sides let go of it.
          shmctl(shm_.shmid, IPC_RMID, nullptr);
          if (attached && !tls_error) {
            shm_attached_ = true;
            return ImageIsWords();
          }
          if (shm_.shmaddr != reinterpret_cast<char*>(-1)) shmdt(shm_.shmaddr);
        }
        image_->data = nullptr;
        XDestroyImage(image_);
        image_ = nullptr;
        shm_ = {};
        tls_error = false;  // a refused attach is not the capture's failure
      }
    }
    // A server without shared memory (or one far away): plain copies into a kept image.
    const int bytes_per_line = kSectionWidth * 4;
    char* data = static_cast<char*>(malloc(static_cast<size_t>(bytes_per_line) * kSectionHeight));
    if (data == nullptr) return false;
    image_ = XCreateImage(display_, visual, depth, ZPixmap, 0, data, kSectionWidth, kSectionHeight, 32,
                          bytes_per_line);
    if (image_ == nullptr) {
      free(data);
      return false;
    }
    return ImageIsWords();
  }

  // The section is the image's pixels as they are: 0xAARRGGBB words in this
  // machine's order, row after row.
  bool ImageIsWords() const {
    return image_->bits_per_pixel == 32 && image_->byte_order == LSBFirst &&
           image_->bytes_per_line == kSectionWidth * 4;
  }

  void DropPictures() {
    if (section_picture_ != 0) XRenderFreePicture(display_, section_picture_);
    if (screen_picture_ != 0) XRenderFreePicture(display_, screen_picture_);
    if (pixmap_ != 0) XFreePixmap(display_, pixmap_);
    section_picture_ = screen_picture_ = 0;
    pixmap_ = 0;
    if (image_ == nullptr) return;
    if (shm_attached_) {
      XShmDetach(display_, &shm_);
      XSync(display_, False);
      shmdt(shm_.shmaddr);
      image_->data = nullptr;
      shm_attached_ = false;
      shm_ = {};
    }
    XDestroyImage(image_);  // frees the data of a plain image
    image_ = nullptr;
  }

  Display* display_ = nullptr;
  Window root_ = 0;
  bool has_randr_ = false;
  XRenderPictFormat* screen_format_ = nullptr;   // the root window's
  XRenderPictFormat* section_format_ = nullptr;  // 0xAARRGGBB, depth 32
  Rect known_root_;                              // the root's size the pictures were made for
  Rect area_;                                    // the primary screen in root coordinates
  Picture screen_picture_ = 0;                   // the root, transformed onto the section
  Pixmap pixmap_ = 0;                            // the section on the server
  Picture section_picture_ = 0;                  // over pixmap_
  XImage* image_ = nullptr;                      // the section read back
  XShmSegmentInfo shm_{};
  bool shm_attached_ = false;
};

}  // namespace

std::unique_ptr<ScreenCapture> CreateX11ScreenCapture() { return std::make_unique<X11ScreenCapture>(); }

}  // namespace Orvane

// ScreenCapture over X11: the primary output's part of the root window (the
// whole root without RandR), read through MIT-SHM where the server offers it
// and with XGetSubImage into a kept image otherwise, then shrunk to the
// section with Cairo's nearest-pixel filter.
//
// The capture has a display connection of its own, used only by the thread
// that captures. X errors on it (a shared-memory attach refused by a remote
// server, a screen that shrank under a copy) are noted instead of ending the
// process; errors of other connections go on to the handler that was there.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrandr.h>
#include <cairo.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <array>
#include <cstdlib>
#include <cstring>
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
  X11ScreenCapture() : section_(std::make_unique<std::array<uint32_t, kSectionPixels>>()) {}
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
    Visual* visual = DefaultVisual(display_, DefaultScreen(display_));
    // The copy reads pixels as 0x00RRGGBB words: a 24-bit true-colour screen.
    if (DefaultDepth(display_, DefaultScreen(display_)) < 24 || visual->red_mask != 0xFF0000 ||
        visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF) {
      Close();
      return false;
    }
    int event_base = 0, error_base = 0;
    has_randr_ = XRRQueryExtension(display_, &event_base, &error_base);
    target_ = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(section_->data()),
                                                  CAIRO_FORMAT_RGB24, kSectionWidth, kSectionHeight,
                                                  kSectionWidth * 4);
    return true;
  }

  const uint32_t* Capture() override {
    if (display_ == nullptr) return nullptr;
    tls_display = display_;
    if (!FollowScreenSize()) return nullptr;
    tls_error = false;
    bool read = shm_attached_ ? XShmGetImage(display_, root_, image_, area_.x, area_.y, AllPlanes)
                              : XGetSubImage(display_, root_, area_.x, area_.y, area_.width, area_.height,
                                             AllPlanes, ZPixmap, image_, 0, 0) != nullptr;
    if (!read || tls_error) {
      known_root_ = {};  // look at the screen again next time
      return nullptr;
    }
    Shrink();
    return section_->data();
  }

  void Close() override {
    DropImage();
    if (target_ != nullptr) {
      cairo_surface_destroy(target_);
      target_ = nullptr;
    }
    if (display_ != nullptr) {
      XCloseDisplay(display_);
      if (tls_display == display_) tls_display = nullptr;
      display_ = nullptr;
    }
    known_root_ = {};
  }

 private:
  // Makes the kept image match the primary screen when the root window's
  // size changed (and the first time).
  bool FollowScreenSize() {
    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(display_, root_, &root, &x, &y, &width, &height, &border, &depth)) return false;
    if (image_ != nullptr && static_cast<int>(width) == known_root_.width &&
        static_cast<int>(height) == known_root_.height) {
      return true;
    }
    DropImage();
    known_root_ = {0, 0, static_cast<int>(width), static_cast<int>(height)};
    area_ = PrimaryArea(known_root_);
    if (area_.width <= 0 || area_.height <= 0) return false;
    return MakeImage();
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

  bool MakeImage() {
    const int screen = DefaultScreen(display_);
    Visual* visual = DefaultVisual(display_, screen);
    const unsigned depth = DefaultDepth(display_, screen);
    if (XShmQueryExtension(display_)) {
      image_ = XShmCreateImage(display_, visual, depth, ZPixmap, nullptr, &shm_, area_.width, area_.height);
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
            return MakeSource();
          }
          if (shm_.shmaddr != reinterpret_cast<char*>(-1)) shmdt(shm_.shmaddr);
        }
        image_->data = nullptr;
        XDestroyImage(image_);
        image_ = nullptr;
        shm_ = {};
      }
    }
    // A server without shared memory (or one far away): plain copies into a kept image.
    const int bytes_per_line = area_.width * 4;
    char* data = static_cast<char*>(malloc(static_cast<size_t>(bytes_per_line) * area_.height));
    if (data == nullptr) return false;
    image_ = XCreateImage(display_, visual, depth, ZPixmap, 0, data, area_.width, area_.height, 32, bytes_per_line);
    if (image_ == nullptr) {
      free(data);
      return false;
    }
    return MakeSource();
  }

  bool MakeSource() {
    if (image_->bits_per_pixel != 32 || image_->byte_order != LSBFirst ||
        image_->bytes_per_line != cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, area_.width)) {
      DropImage();
      return false;
    }
    source_ = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(image_->data),
                                                  CAIRO_FORMAT_RGB24, area_.width, area_.height,
                                                  image_->bytes_per_line);
    return cairo_surface_status(source_) == CAIRO_STATUS_SUCCESS;
  }

  void DropImage() {
    if (source_ != nullptr) {
      cairo_surface_destroy(source_);
      source_ = nullptr;
    }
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

  // The screen into the section: each section pixel is the screen pixel at its place.
  void Shrink() {
    cairo_surface_mark_dirty(source_);
    cairo_t* cr = cairo_create(target_);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_scale(cr, static_cast<double>(kSectionWidth) / area_.width,
                static_cast<double>(kSectionHeight) / area_.height);
    cairo_set_source_surface(cr, source_, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(target_);
    for (uint32_t& pixel : *section_) pixel |= 0xFF000000u;
  }

  Display* display_ = nullptr;
  Window root_ = 0;
  bool has_randr_ = false;
  Rect known_root_;                       // the root's size the image was made for
  Rect area_;                             // the primary screen in root coordinates
  XImage* image_ = nullptr;
  XShmSegmentInfo shm_{};
  bool shm_attached_ = false;
  cairo_surface_t* source_ = nullptr;     // over image_'s pixels
  cairo_surface_t* target_ = nullptr;     // over section_
  std::unique_ptr<std::array<uint32_t, kSectionPixels>> section_;
};

}  // namespace

std::unique_ptr<ScreenCapture> CreateX11ScreenCapture() { return std::make_unique<X11ScreenCapture>(); }

}  // namespace Orvane

/*
 * Opens its own connection to an X display and makes a plain white window on it, mapped before the
 * constructor returns; the object owns that connection and closes it in the destructor. Focus
 * requests, key-press counting and screen reads all use the one connection. If the display cannot
 * be opened, display_ stays null and Ready() is false; the other methods use display_ without
 * checking it, so callers check Ready() first.
 */
#include "x_client_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <thread>

namespace Velum::Testing {

XClientWindow::XClientWindow(const std::string& display, int x, int y, int width, int height) {
  display_ = XOpenDisplay(display.c_str());
  if (display_ == nullptr) return;
  window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), x, y, static_cast<unsigned>(width),
                                static_cast<unsigned>(height), 0, 0, 0xFFFFFF);
  // StructureNotifyMask is what brings the MapNotify the loop below waits for; KeyPressMask lets
  // KeyPresses count key events.
  XSelectInput(display_, window_, KeyPressMask | StructureNotifyMask);
  XMapWindow(display_, window_);
  XEvent e;
  // XNextEvent blocks, so the constructor returns only once the server has mapped the window.
  do {
    XNextEvent(display_, &e);
  } while (e.type != MapNotify);
}

XClientWindow::~XClientWindow() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

void XClientWindow::TakeFocus() {
  XSetInputFocus(display_, window_, RevertToPointerRoot, CurrentTime);
  // XSync makes the focus change reach the server before the method returns.
  XSync(display_, False);
}

int XClientWindow::KeyPresses(std::chrono::milliseconds bound, const std::function<void()>& idle) {
  int presses = 0;
  auto deadline = std::chrono::steady_clock::now() + bound;
  for (;;) {
    // XSync flushes and waits for the server, so events it has already produced are queued before
    // XPending looks.
    XSync(display_, False);
    while (XPending(display_) > 0) {
      XEvent e;
      XNextEvent(display_, &e);
      if (e.type == KeyPress) ++presses;
    }
    // Returns as soon as any press has been seen, or with 0 once the deadline has passed.
    if (presses > 0 || std::chrono::steady_clock::now() >= deadline) return presses;
    if (idle) {
      idle();
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));  // the server is polled, with a bound
    }
  }
}

bool XClientWindow::ScreenHas(int x, int y, int width, int height, const std::function<bool(uint32_t)>& match) {
  XImage* image = XGetImage(display_, DefaultRootWindow(display_), x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  bool found = false;
  for (int j = 0; j < height && !found; ++j) {
    // Pixels are masked to 24 bits before being matched, and the scan stops at the first match.
    for (int i = 0; i < width && !found; ++i) found = match(static_cast<uint32_t>(XGetPixel(image, i, j)) & 0xFFFFFF);
  }
  XDestroyImage(image);
  return found;
}

}  // namespace Velum::Testing

/*
 * Implements ScreenPainter with Xlib. The constructor opens a display connection and maps a
 * borderless window at the top left, sized as asked. Fill paints full-height bands and syncs. When
 * no display opens, Ok is false and the destructor does nothing; Fill assumes a display, so call
 * it only when Ok is true.
 */
#include "app/screen_painter.h"

#include <X11/Xlib.h>

namespace OrvaneTest {

struct ScreenPainter::Window {
  Display* display = nullptr;
  ::Window window = 0;
  GC gc = nullptr;
  int height = 0;
};

ScreenPainter::ScreenPainter(int width, int height) : window_(std::make_unique<Window>()) {
  Window& w = *window_;
  w.height = height;
  w.display = XOpenDisplay(nullptr);
  if (w.display == nullptr) return;
  XSetWindowAttributes attributes{};
  // Override-redirect keeps the window manager from moving or decorating the window, so it sits at
  // 0,0 with exactly the given size.
  attributes.override_redirect = True;
  w.window = XCreateWindow(w.display, DefaultRootWindow(w.display), 0, 0, width, height, 0, CopyFromParent,
                           InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
  XMapRaised(w.display, w.window);
  w.gc = XCreateGC(w.display, w.window, 0, nullptr);
  // Waits until the server has created and mapped the window before the constructor returns.
  XSync(w.display, False);
}

ScreenPainter::~ScreenPainter() {
  Window& w = *window_;
  if (w.display == nullptr) return;
  XFreeGC(w.display, w.gc);
  XDestroyWindow(w.display, w.window);
  XCloseDisplay(w.display);
}

bool ScreenPainter::Ok() const { return window_->display != nullptr; }

void ScreenPainter::Fill(int x, int width, unsigned long rgb) {
  Window& w = *window_;
  XSetForeground(w.display, w.gc, rgb);
  XFillRectangle(w.display, w.window, w.gc, x, 0, static_cast<unsigned>(width), static_cast<unsigned>(w.height));
  XSync(w.display, False);
}

}  // namespace OrvaneTest

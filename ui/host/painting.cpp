// Invalid regions, WM_PAINT, presenting pixels and layered windows.
#include <algorithm>
#include <cstring>

#include "ui/host/host_internal.h"
#include "ui/host/window_system.h"

namespace Velum {

using namespace Host;

namespace {

// Turns edges into origin and size, e.g. RECT{10, 20, 30, 50} becomes x 10, y 20, width 20, height
// 30.
cairo_rectangle_int_t ToCairo(const RECT& r) {
  return cairo_rectangle_int_t{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

RECT FromCairo(const cairo_rectangle_int_t& r) { return RECT{r.x, r.y, r.x + r.width, r.y + r.height}; }

// The invalid region clipped to the current client area.
cairo_region_t* ClippedInvalidLocked(Window* w) {
  // This changes the window's stored region, not a copy, so invalid area outside a shrunken client
  // rect is dropped for good. Callers get the window's own region and must not free it.
  RECT client = ClientRectLocked(w);
  cairo_rectangle_int_t c = ToCairo(client);
  cairo_region_intersect_rectangle(w->invalid, &c);
  return w->invalid;
}

bool PaintableLocked(Window* w) {
  if (!IsVisibleLocked(w->hwnd)) return false;
  // Walks up through the parents until Find gives null, so a minimised ancestor keeps every
  // descendant from painting.
  for (Window* c = w; c; c = c->parent ? Find(c->parent) : nullptr) {
    if (c->minimized) return false;
  }
  return true;
}

enum class AlphaRule { Opaque, PerPixel, ColorKey };

// Copies one rectangle of the source into the picture under the window's rule.
void Compose(cairo_surface_t* source, cairo_surface_t* picture, const RECT& r, AlphaRule rule, COLORREF key,
             bool sourceHasAlpha) {
  // The flushes come before the raw pixel access, and the dirty mark comes after the writes, so
  // cairo neither holds pending drawing nor keeps stale cached data.
  cairo_surface_flush(source);
  cairo_surface_flush(picture);
  const unsigned char* src = cairo_image_surface_get_data(source);
  unsigned char* dst = cairo_image_surface_get_data(picture);
  int srcStride = cairo_image_surface_get_stride(source);
  int dstStride = cairo_image_surface_get_stride(picture);
  // Cairo keeps 0xAARRGGBB in native order; a COLORREF is 0x00BBGGRR.
  uint32_t keyRgb = (static_cast<uint32_t>(GetRValue(key)) << 16) | (static_cast<uint32_t>(GetGValue(key)) << 8) |
                    GetBValue(key);
  for (int y = r.top; y < r.bottom; ++y) {
    // This relies on r lying inside both surfaces; Present clips r to the client rect and to the
    // source bounds before it calls this.
    const uint32_t* s = reinterpret_cast<const uint32_t*>(src + static_cast<ptrdiff_t>(y) * srcStride) + r.left;
    uint32_t* d = reinterpret_cast<uint32_t*>(dst + static_cast<ptrdiff_t>(y) * dstStride) + r.left;
    int n = r.right - r.left;
    switch (rule) {
      case AlphaRule::PerPixel:
        if (sourceHasAlpha) {
          std::memcpy(d, s, static_cast<size_t>(n) * 4);
        } else {
          // An RGB24 source leaves its top byte undefined, so each pixel is forced to full alpha.
          for (int x = 0; x < n; ++x) d[x] = s[x] | 0xFF000000u;
        }
        break;
      case AlphaRule::Opaque:
        for (int x = 0; x < n; ++x) d[x] = s[x] | 0xFF000000u;
        break;
      case AlphaRule::ColorKey:
        // With a key of RGB(255, 0, 255), keyRgb is 0x00FF00FF, so a source pixel 0x12FF00FF
        // matches after masking and becomes fully transparent zero. Any other pixel is made
        // opaque.
        for (int x = 0; x < n; ++x) d[x] = (s[x] & 0x00FFFFFFu) == keyRgb ? 0u : (s[x] | 0xFF000000u);
        break;
    }
  }
  cairo_surface_mark_dirty_rectangle(picture, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

}  // namespace

namespace Host {

// A null rect means the whole client area. Any rect is clipped to the client area, and an empty
// result returns without setting the erase flag.
void InvalidateLocked(Window* w, const RECT* rect, bool erase) {
  RECT client = ClientRectLocked(w);
  RECT r = client;
  if (rect && !IntersectRect(&r, rect, &client)) return;
  if (IsRectEmpty(&r)) return;
  cairo_rectangle_int_t c = ToCairo(r);
  cairo_region_union_rectangle(w->invalid, &c);
  if (erase) w->erase = true;
}

// Returns the first window, in AllWindowsLocked order, that is paintable, has invalid area inside
// its client rect and whose WM_PAINT passes the filter. The probe fills in only hwnd and message.
HWND FindPaintWindowLocked(HWND filter) {
  for (HWND h : AllWindowsLocked()) {
    Window* w = Find(h);
    if (!w || !PaintableLocked(w)) continue;
    if (cairo_region_is_empty(ClippedInvalidLocked(w))) continue;
    MSG probe;
    probe.hwnd = h;
    probe.message = WM_PAINT;
    if (MessageMatches(probe, filter, 0, 0)) return h;
  }
  return nullptr;
}

void ResizePictureLocked(Window* w) {
  RECT client = ClientRectLocked(w);
  // The size comes from the client rect's right and bottom. A zero size keeps the old picture.
  int width = client.right, height = client.bottom;
  if (width <= 0 || height <= 0) return;
  if (w->picture && cairo_image_surface_get_width(w->picture) == width &&
      cairo_image_surface_get_height(w->picture) == height) {
    return;
  }
  cairo_surface_t* next = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (w->picture) {
    cairo_t* cr = cairo_create(next);
    // SOURCE copies the old pixels exactly at the top-left. Space outside the old size keeps the
    // zeroed contents of the new surface and so stays transparent.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, w->picture, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(w->picture);
  }
  w->picture = next;
}

}  // namespace Host

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  Window* w = Find(hwnd);
  if (!w) return 0;
  InvalidateLocked(w, rect, erase != 0);
  // Waking the loop lets it look for the new WM_PAINT.
  WakeLocked();
  return 1;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  Window* w = Find(hwnd);
  if (!w) return 0;
  // With no rect, the region is replaced and the erase flag is cleared. With a rect, only that
  // area is subtracted and the erase flag stays as it was.
  if (!rect) {
    cairo_region_destroy(w->invalid);
    w->invalid = cairo_region_create();
    w->erase = false;
  } else {
    cairo_rectangle_int_t c = ToCairo(*rect);
    cairo_region_subtract_rectangle(w->invalid, &c);
  }
  return 1;
}

BOOL UpdateWindow(HWND hwnd) {
  return static_cast<BOOL>(OnUiThread([&]() -> LRESULT {
    bool paint = false;
    {
      HostState& s = State();
      std::lock_guard<std::mutex> lk(s.lock);
      Window* w = Find(hwnd);
      if (!w) return 0;
      paint = PaintableLocked(w) && !cairo_region_is_empty(ClippedInvalidLocked(w));
    }
    if (paint) CallProc(hwnd, WM_PAINT, 0, 0);
    return 1;
  }));
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL) {
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  Window* w = Find(hwnd);
  if (!w) return 0;
  cairo_region_t* region = ClippedInvalidLocked(w);
  cairo_rectangle_int_t e{};
  cairo_region_get_extents(region, &e);
  // The result is the bounding box of the region, so two distant invalid spots report one large
  // rectangle.
  if (rect) *rect = cairo_region_is_empty(region) ? RECT{} : FromCairo(e);
  return cairo_region_is_empty(region) ? 0 : 1;
}

int GetUpdateRegion(HWND hwnd, std::vector<RECT>* rects) {
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  Window* w = Find(hwnd);
  if (!w) return 0;
  // Between BeginPaint and EndPaint the invalid region is empty, so this reports the region being
  // painted.
  cairo_region_t* region = w->painting ? w->painting : ClippedInvalidLocked(w);
  int n = cairo_region_num_rectangles(region);
  if (rects) {
    rects->clear();
    for (int i = 0; i < n; ++i) {
      cairo_rectangle_int_t r;
      cairo_region_get_rectangle(region, i, &r);
      rects->push_back(FromCairo(r));
    }
  }
  return n;
}

BOOL BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  return static_cast<BOOL>(OnUiThread([&]() -> LRESULT {
    bool erase = false;
    {
      HostState& s = State();
      std::lock_guard<std::mutex> lk(s.lock);
      Window* w = Find(hwnd);
      if (!w) return 0;
      // The clipped invalid region passes to painting, and the window gets a fresh empty invalid
      // region, so invalidations made during the paint wait for the next WM_PAINT. A painting
      // region left by a BeginPaint without EndPaint is freed here.
      cairo_region_t* region = ClippedInvalidLocked(w);
      if (w->painting) cairo_region_destroy(w->painting);
      w->painting = region;
      w->invalid = cairo_region_create();
      erase = w->erase;
      w->erase = false;
      if (ps) {
        cairo_rectangle_int_t e{};
        cairo_region_get_extents(region, &e);
        ps->rcPaint = cairo_region_is_empty(region) ? RECT{} : FromCairo(e);
        ps->fErase = erase ? 1 : 0;
      }
    }
    // The background is erased by the window itself when it answers non-zero.
    if (erase && CallProc(hwnd, WM_ERASEBKGND, 0, 0) && ps) ps->fErase = 0;
    return 1;
  }));
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT*) {
  return static_cast<BOOL>(OnUiThread([&]() -> LRESULT {
    HostState& s = State();
    std::lock_guard<std::mutex> lk(s.lock);
    Window* w = Find(hwnd);
    if (!w) return 0;
    if (w->painting) cairo_region_destroy(w->painting);
    w->painting = nullptr;
    return 1;
  }));
}

BOOL Present(HWND hwnd, cairo_surface_t* source, const RECT* dirty) {
  // The source is checked on the calling thread, before the hop to the UI thread. Only ARGB32 and
  // RGB24 image surfaces are accepted.
  if (!source || cairo_surface_status(source) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_get_type(source) != CAIRO_SURFACE_TYPE_IMAGE) {
    return 0;
  }
  cairo_format_t format = cairo_image_surface_get_format(source);
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return 0;
  return static_cast<BOOL>(OnUiThread([&]() -> LRESULT {
    HostState& s = State();
    cairo_surface_t* picture = nullptr;
    NativeWindow native = nullptr;
    Backend* backend = nullptr;
    RECT r{};
    {
      std::lock_guard<std::mutex> lk(s.lock);
      Window* w = Find(hwnd);
      if (!w) return 0;
      RECT client = ClientRectLocked(w);
      if (IsRectEmpty(&client)) return 1;  // minimised or empty: nothing to show
      ResizePictureLocked(w);
      RECT bounds{0, 0, cairo_image_surface_get_width(source), cairo_image_surface_get_height(source)};
      r = dirty ? *dirty : client;
      // r is clipped to both the client rect and the source size. An empty overlap still counts as
      // success.
      if (!IntersectRect(&r, &r, &client) || !IntersectRect(&r, &r, &bounds)) return 1;
      AlphaRule rule = AlphaRule::Opaque;
      // A layered window without attributes uses the source's own alpha. With attributes it uses
      // the colour key when LWA_COLORKEY is set, and otherwise stays opaque because its
      // whole-window alpha goes through SetOpacity.
      if (w->exStyle & WS_EX_LAYERED) {
        if (!w->layeredAttributes) {
          rule = AlphaRule::PerPixel;
        } else if (w->layeredFlags & LWA_COLORKEY) {
          rule = AlphaRule::ColorKey;
        }
      }
      Compose(source, w->picture, r, rule, w->colorKey, format == CAIRO_FORMAT_ARGB32);
      ++w->presentCount;
      native = w->native;
      backend = s.backend.get();
      // The extra reference keeps the picture alive after the lock is released, in case a later
      // resize replaces it. The backend update runs outside the lock.
      picture = cairo_surface_reference(w->picture);
    }
    if (native && backend) backend->Update(native, picture, r);
    cairo_surface_destroy(picture);
    return 1;
  }));
}

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags) {
  return static_cast<BOOL>(OnUiThread([&]() -> LRESULT {
    HostState& s = State();
    std::lock_guard<std::mutex> lk(s.lock);
    Window* w = Find(hwnd);
    if (!w || !(w->exStyle & WS_EX_LAYERED)) return 0;
    w->layeredAttributes = true;
    w->colorKey = key;
    w->alpha = alpha;
    w->layeredFlags = flags;
    // Only LWA_ALPHA applies the alpha: 128 gives about 0.502, and without that flag the opacity
    // is 1.0.
    if (w->native && s.backend) s.backend->SetOpacity(w->native, (flags & LWA_ALPHA) ? alpha / 255.0 : 1.0);
    // The picture was composed under the old rule.
    InvalidateLocked(w, nullptr, false);
    return 1;
  }));
}

BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags) {
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  Window* w = Find(hwnd);
  // Fails until SetLayeredWindowAttributes has been called on the window.
  if (!w || !(w->exStyle & WS_EX_LAYERED) || !w->layeredAttributes) return 0;
  if (key) *key = w->colorKey;
  if (alpha) *alpha = w->alpha;
  if (flags) *flags = w->layeredFlags;
  return 1;
}

}  // namespace Velum

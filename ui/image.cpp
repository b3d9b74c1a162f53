/*
 * Decodes picture bytes with gdk-pixbuf into Image objects whose frames are premultiplied Cairo
 * ARGB32 surfaces. FromFile reads the whole file and passes the bytes to FromMemory, which hands
 * them to ImageDecoder::Decode. The decoder feeds a pixbuf loader, counts GIF frames from the
 * stream itself, and adds frames one by one through AddFrame. AddFrame converts each pixbuf with
 * SurfaceFromPixbuf and takes the image size from the first frame. FromSurface copies an existing
 * image surface instead, and the destructor destroys every surface an Image holds.
 */
#include "ui/image.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace Velum {

namespace {

// A premultiplied ARGB32 surface with the pixels of a pixbuf.
cairo_surface_t* SurfaceFromPixbuf(GdkPixbuf* pixbuf) {
  int width = gdk_pixbuf_get_width(pixbuf);
  int height = gdk_pixbuf_get_height(pixbuf);
  int channels = gdk_pixbuf_get_n_channels(pixbuf);
  bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
  int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf);
  // Returns null when Cairo cannot create the surface, for instance for a bad size.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  // Cairo needs a flush before its pixels are written directly, and mark_dirty after.
  cairo_surface_flush(surface);
  unsigned char* out = cairo_image_surface_get_data(surface);
  int out_stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    // Each side is stepped by its own stride, because row padding can differ between the pixbuf
    // and the surface.
    const guint8* src = pixels + static_cast<ptrdiff_t>(y) * stride;
    auto* dst = reinterpret_cast<uint32_t*>(out + static_cast<ptrdiff_t>(y) * out_stride);
    for (int x = 0; x < width; ++x, src += channels) {
      uint32_t a = alpha ? src[3] : 255;
      // Premultiplies with rounding. For example, red 200 at alpha 128 gives (25600 + 127) / 255 =
      // 100. Without alpha, a is 255 and each channel passes unchanged.
      uint32_t r = (src[0] * a + 127) / 255;
      uint32_t g = (src[1] * a + 127) / 255;
      uint32_t b = (src[2] * a + 127) / 255;
      // Packed as a native 32-bit word, which is how Cairo stores ARGB32.
      dst[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  cairo_surface_mark_dirty(surface);
  return surface;
}

// Number of images in a GIF stream (0 when it is not a well-formed GIF). The
// animation iterator of gdk-pixbuf loops forever, so the frames are counted
// from the stream itself.
int CountGifFrames(const unsigned char* data, size_t size) {
  // Only the "GIF" signature is checked; the 13 bytes are the header plus the logical screen
  // descriptor.
  if (size < 13 || std::memcmp(data, "GIF", 3) != 0) return 0;
  size_t pos = 13;
  // Bit 0x80 of the packed byte flags a global colour table of 3 * 2^(n+1) bytes. For example, n =
  // 7 gives 768 bytes.
  if (data[10] & 0x80) pos += 3u * (1u << ((data[10] & 7) + 1));
  // Skips data sub-blocks, each led by its length byte, up to the zero-length terminator. Returns
  // false when the stream ends first.
  auto skip_blocks = [&]() -> bool {
    while (pos < size) {
      unsigned n = data[pos++];
      if (n == 0) return true;
      pos += n;
    }
    return false;
  };
  int frames = 0;
  while (pos < size) {
    unsigned char tag = data[pos++];
    if (tag == 0x3B) break;
    // 0x21 starts an extension and 0x2C an image descriptor; 0x3B ends the stream, and any other
    // byte stops the count.
    if (tag == 0x21) {
      if (pos >= size) return frames;
      ++pos;  // label
      if (!skip_blocks()) return frames;
    } else if (tag == 0x2C) {
      if (pos + 9 > size) return frames;
      unsigned char packed = data[pos + 8];
      pos += 9;
      // The descriptor's packed byte flags a local colour table, sized as for the global one.
      if (packed & 0x80) pos += 3u * (1u << ((packed & 7) + 1));
      ++pos;  // LZW minimum code size
      // A frame whose data is cut off still counts, since its descriptor was read.
      if (!skip_blocks()) return frames + 1;
      ++frames;
    } else {
      break;
    }
  }
  return frames;
}

}  // namespace

class ImageDecoder {
 public:
  static std::shared_ptr<Image> Decode(const void* data, size_t size) {
    if (data == nullptr || size == 0) return nullptr;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    bool ok = gdk_pixbuf_loader_write(loader, static_cast<const guchar*>(data), size, nullptr);
    // The loader is closed even when the write failed, so it is finished before the unref. The
    // decode succeeds only if both calls do.
    ok = gdk_pixbuf_loader_close(loader, nullptr) && ok;
    std::shared_ptr<Image> image;
    GdkPixbufAnimation* animation = ok ? gdk_pixbuf_loader_get_animation(loader) : nullptr;
    if (animation != nullptr) {
      image.reset(new Image());
      int gif_frames = CountGifFrames(static_cast<const unsigned char*>(data), size);
      // A count of 0 (not a GIF) or 1 takes the still image, so other animated formats keep only
      // that one image, with delay 0.
      if (gdk_pixbuf_animation_is_static_image(animation) || gif_frames <= 1) {
        AddFrame(*image, gdk_pixbuf_animation_get_static_image(animation), 0);
      } else {
        AddFrames(*image, animation, gif_frames);
      }
      // An image with no frame becomes null, so every Image handed out has at least one surface.
      if (image->frames_.empty()) image.reset();
    }
    // The animation and its pixbufs belong to the loader; each one needed was already copied into
    // a surface.
    g_object_unref(loader);
    return image;
  }

 private:
  static void AddFrame(Image& image, GdkPixbuf* pixbuf, int delay) {
    // A missing pixbuf or a failed surface drops that frame silently.
    if (pixbuf == nullptr) return;
    cairo_surface_t* surface = SurfaceFromPixbuf(pixbuf);
    if (surface == nullptr) return;
    if (image.frames_.empty()) {
      image.width_ = cairo_image_surface_get_width(surface);
      image.height_ = cairo_image_surface_get_height(surface);
    }
    image.frames_.push_back({surface, delay});
  }

  static void AddFrames(Image& image, GdkPixbufAnimation* animation, int count) {
    // The iterator API still takes GTimeVal in this gdk-pixbuf.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GTimeVal now = {0, 0};
    // The iterator starts at time zero. Each pass moves the clock on by the current frame's delay,
    // so the iterator steps exactly one frame, and the GIF count bounds the loop. For example,
    // delays of 100, 100 and 50 ms put the clock at 100, 200 and 250 ms.
    GdkPixbufAnimationIter* iter = gdk_pixbuf_animation_get_iter(animation, &now);
    for (int i = 0; i < count; ++i) {
      int delay = gdk_pixbuf_animation_iter_get_delay_time(iter);
      AddFrame(image, gdk_pixbuf_animation_iter_get_pixbuf(iter), delay > 0 ? delay : 0);
      // A negative delay means gdk-pixbuf shows this frame for good, so there is no later frame to
      // add.
      if (delay < 0) break;
      // g_time_val_add takes microseconds.
      g_time_val_add(&now, static_cast<glong>(delay) * 1000);
      gdk_pixbuf_animation_iter_advance(iter, &now);
    }
    g_object_unref(iter);
    G_GNUC_END_IGNORE_DEPRECATIONS
  }
};

Image::~Image() {
  for (Frame& f : frames_) cairo_surface_destroy(f.surface);
}

std::shared_ptr<Image> Image::FromFile(const std::string& native_path) {
  std::ifstream in(native_path, std::ios::binary);
  if (!in) return nullptr;
  // Reads the whole file; an empty or unreadable file gives null.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.empty()) return nullptr;
  return FromMemory(bytes.data(), bytes.size());
}

std::shared_ptr<Image> Image::FromMemory(const void* data, size_t size) { return ImageDecoder::Decode(data, size); }

std::shared_ptr<Image> Image::FromSurface(cairo_surface_t* surface) {
  // Only image surfaces can be copied; the caller keeps its own surface.
  if (surface == nullptr || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return nullptr;
  int width = cairo_image_surface_get_width(surface);
  int height = cairo_image_surface_get_height(surface);
  cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(copy);
  // SOURCE replaces the destination pixels instead of blending onto them, so the copy holds
  // exactly the source converted to ARGB32.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  std::shared_ptr<Image> image(new Image());
  image->width_ = width;
  image->height_ = height;
  image->frames_.push_back({copy, 0});
  return image;
}

int Image::GetFrameDelay(int frame) const {
  if (frame < 0 || frame >= GetFrameCount()) return 0;
  return frames_[static_cast<size_t>(frame)].delay_ms;
}

cairo_surface_t* Image::Surface(int frame) const {
  if (frames_.empty()) return nullptr;
  if (frame < 0 || frame >= GetFrameCount()) frame = 0;
  return frames_[static_cast<size_t>(frame)].surface;
}

}  // namespace Velum

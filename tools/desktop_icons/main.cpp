// orvane_desktop_icons: the program's icon in the sizes a desktop's icon theme
// asks for, drawn from the skin's multi-size icon file.
//
//   orvane_desktop_icons <icon.ico> <theme folder> <name> <size>...
//
// writes <theme folder>/<size>x<size>/apps/<name>.png for each size. A size the
// icon file holds is copied as it is; any other is scaled down from the
// smallest larger picture (or up from the largest one). Runs at build time.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib/gstdio.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr size_t kHeaderSize = 6;
constexpr size_t kEntrySize = 16;

struct Picture {
  int size = 0;
  GdkPixbuf* pixbuf = nullptr;  // owned
};

uint32_t Read16(const std::vector<uint8_t>& data, size_t at) { return data[at] | (data[at + 1] << 8); }
uint32_t Read32(const std::vector<uint8_t>& data, size_t at) { return Read16(data, at) | (Read16(data, at + 2) << 16); }

GdkPixbuf* Decode(const char* type, const uint8_t* data, size_t length) {
  GdkPixbufLoader* loader = type ? gdk_pixbuf_loader_new_with_type(type, nullptr) : gdk_pixbuf_loader_new();
  if (loader == nullptr) return nullptr;
  bool read = gdk_pixbuf_loader_write(loader, data, length, nullptr);
  read = gdk_pixbuf_loader_close(loader, nullptr) && read;
  GdkPixbuf* pixbuf = read ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  if (pixbuf != nullptr) g_object_ref(pixbuf);
  g_object_unref(loader);
  return pixbuf;
}

// Each square picture of the icon file. A picture is PNG data, read as it
// stands, or bitmap data, read by the image library's icon reader from a
// one-picture copy of the file (that reader takes no PNG pictures).
std::vector<Picture> ReadPictures(const std::vector<uint8_t>& file) {
  std::vector<Picture> pictures;
  if (file.size() < kHeaderSize || Read16(file, 0) != 0 || Read16(file, 2) != 1) return pictures;
  size_t count = Read16(file, 4);
  if (file.size() < kHeaderSize + count * kEntrySize) return pictures;
  static const uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G'};
  for (size_t i = 0; i < count; ++i) {
    size_t entry = kHeaderSize + i * kEntrySize;
    uint32_t length = Read32(file, entry + 8), offset = Read32(file, entry + 12);
    if (offset > file.size() || length > file.size() - offset) continue;
    GdkPixbuf* pixbuf = nullptr;
    if (length >= sizeof kPngSignature && std::equal(std::begin(kPngSignature), std::end(kPngSignature),
                                                     file.begin() + offset)) {
      pixbuf = Decode("png", file.data() + offset, length);
    } else {
      std::vector<uint8_t> single{0, 0, 1, 0, 1, 0};
      single.insert(single.end(), file.begin() + entry, file.begin() + entry + 12);
      uint32_t data_offset = kHeaderSize + kEntrySize;
      for (int b = 0; b < 4; ++b) single.push_back(static_cast<uint8_t>(data_offset >> (8 * b)));
      single.insert(single.end(), file.begin() + offset, file.begin() + offset + length);
      pixbuf = Decode("ico", single.data(), single.size());
    }
    if (pixbuf == nullptr) continue;
    if (gdk_pixbuf_get_width(pixbuf) == gdk_pixbuf_get_height(pixbuf)) {
      pictures.push_back({gdk_pixbuf_get_width(pixbuf), pixbuf});
    } else {
      g_object_unref(pixbuf);
    }
  }
  return pictures;
}

// The picture to draw `size` from: the same size, else the smallest larger
// one, else the largest.
const Picture* SourceFor(const std::vector<Picture>& pictures, int size) {
  const Picture* larger = nullptr;   // the smallest of those at least `size` wide
  const Picture* largest = nullptr;
  for (const Picture& p : pictures) {
    if (p.size >= size && (larger == nullptr || p.size < larger->size)) larger = &p;
    if (largest == nullptr || p.size > largest->size) largest = &p;
  }
  return larger != nullptr ? larger : largest;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    fprintf(stderr, "usage: %s <icon.ico> <theme folder> <name> <size>...\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<Picture> pictures = ReadPictures(file);
  if (pictures.empty()) {
    fprintf(stderr, "%s: no pictures in %s\n", argv[0], argv[1]);
    return 1;
  }
  int failures = 0;
  for (int i = 4; i < argc; ++i) {
    int size = atoi(argv[i]);
    const Picture* source = SourceFor(pictures, size);
    if (size <= 0 || source == nullptr) {
      fprintf(stderr, "%s: bad size %s\n", argv[0], argv[i]);
      ++failures;
      continue;
    }
    std::string folder = std::string(argv[2]) + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
    std::string path = folder + "/" + argv[3] + ".png";
    GdkPixbuf* scaled = source->size == size
                            ? GDK_PIXBUF(g_object_ref(source->pixbuf))
                            : gdk_pixbuf_scale_simple(source->pixbuf, size, size, GDK_INTERP_HYPER);
    GError* error = nullptr;
    if (scaled == nullptr || g_mkdir_with_parents(folder.c_str(), 0755) != 0 ||
        !gdk_pixbuf_save(scaled, path.c_str(), "png", &error, nullptr)) {
      fprintf(stderr, "%s: cannot write %s: %s\n", argv[0], path.c_str(), error ? error->message : "no picture");
      ++failures;
    }
    if (error != nullptr) g_error_free(error);
    if (scaled != nullptr) g_object_unref(scaled);
  }
  for (Picture& p : pictures) g_object_unref(p.pixbuf);
  return failures == 0 ? 0 : 1;
}

/*
 * Packs square surfaces into an ICO file whose entries hold PNG data. WriteIco first encodes every
 * image into memory through cairo's stream callback, so a size or encoding error stops it before
 * the file is opened. It then writes the 6-byte header, one 16-byte directory entry per image, and
 * the PNGs in the same order.
 */
#include "ico_writer.h"

#include <fstream>

namespace Orvane::Skin {
namespace {

// Stream callback that appends each chunk cairo produces to the std::string passed as closure, and
// reports success every time.
cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Little-endian fields, as the icon format stores them.
void Put16(std::string& out, uint32_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void Put32(std::string& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

}  // namespace

bool WriteIco(const std::string& path, const std::vector<SurfacePtr>& images, std::string& error) {
  std::vector<std::string> pngs;
  for (const SurfacePtr& image : images) {
    int size = cairo_image_surface_get_width(image.get());
    if (size < 1 || size > 256 || cairo_image_surface_get_height(image.get()) != size) {
      error = path + ": icon images must be square, 1 to 256 pixels";
      return false;
    }
    std::string png;
    if (cairo_surface_write_to_png_stream(image.get(), Append, &png) != CAIRO_STATUS_SUCCESS) {
      error = path + ": cannot encode an icon image";
      return false;
    }
    pngs.push_back(std::move(png));
  }
  std::string out;
  Put16(out, 0);  // reserved
  Put16(out, 1);  // icon
  Put16(out, static_cast<uint32_t>(pngs.size()));
  // Image data follows the header and the directory, e.g. 4 images start at 6 + 64 = 70; each
  // entry's offset then advances by the length of the PNG before it.
  uint32_t offset = 6 + 16 * static_cast<uint32_t>(pngs.size());
  for (size_t i = 0; i < pngs.size(); ++i) {
    int size = cairo_image_surface_get_width(images[i].get());
    // The width and height bytes hold only 0 to 255, so 256 is stored as 0.
    out.push_back(static_cast<char>(size == 256 ? 0 : size));  // 0 means 256
    out.push_back(static_cast<char>(size == 256 ? 0 : size));
    out.push_back(0);  // no palette
    out.push_back(0);
    Put16(out, 1);   // colour planes
    Put16(out, 32);  // bits per pixel
    Put32(out, static_cast<uint32_t>(pngs[i].size()));
    Put32(out, offset);
    offset += static_cast<uint32_t>(pngs[i].size());
  }
  for (const std::string& png : pngs) out += png;
  std::ofstream file(path, std::ios::binary);
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  if (!file) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace Orvane::Skin

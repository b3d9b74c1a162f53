// orvane_skin_generator <source folder> <contact sheet.png>
//
// Draws every image that tools/skin/manifest.txt lists into assets/skins/theme1
// of the source folder, the keyboard pictures of the layouts it names, and a
// contact sheet of all of them for review. Run through tools/skin/generate.
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "animation.h"
#include "contact_sheet.h"
#include "gif_writer.h"
#include "ico_writer.h"
#include "keyboard_picture.h"
#include "manifest.h"
#include "recipes.h"

namespace Orvane::Skin {
namespace {

// Pixel sizes drawn for the entries of each .ico file, smallest first.
constexpr int kIconSizes[] = {16, 32, 48, 256};

// Creates every parent folder of file by cutting at each '/' after the first character, so a
// leading '/' is never tried as a folder. mkdir failures, such as a folder that already exists,
// are ignored, and the file's own name is never created.
void MakeFolders(const std::string& file) {
  for (size_t slash = file.find('/', 1); slash != std::string::npos; slash = file.find('/', slash + 1))
    mkdir(file.substr(0, slash).c_str(), 0755);
}

// Copies the w x h block that starts at column x, row 0, by painting the source shifted left by x
// onto a new surface.
SurfacePtr Crop(cairo_surface_t* source, int x, int w, int h) {
  SurfacePtr out = NewSurface(w, h);
  cairo_t* cr = cairo_create(out.get());
  cairo_set_source_surface(cr, source, -x, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  return out;
}

SurfacePtr Copy(cairo_surface_t* source) {
  return Crop(source, 0, cairo_image_surface_get_width(source), cairo_image_surface_get_height(source));
}

SurfacePtr DrawStrip(const ManifestImage& image, const Recipe& recipe, int width, int height, int frames) {
  SurfacePtr surface = NewSurface(width, height);
  cairo_t* cr = cairo_create(surface.get());
  // Each frame gets width / frames columns; e.g. 100 wide with 3 frames gives 33 each and leaves
  // the last column blank.
  int frame_w = width / frames;
  for (int i = 0; i < frames; ++i) {
    cairo_save(cr);
    cairo_translate(cr, i * frame_w, 0);
    cairo_rectangle(cr, 0, 0, frame_w, height);
    // The clip stops a recipe from painting into neighbouring frames; restore removes both clip
    // and offset before the next frame.
    cairo_clip(cr);
    recipe(cr, FrameInfo{i, frames, static_cast<double>(frame_w), static_cast<double>(height), image.detail});
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface.get());
  return surface;
}

// The title is the path, two spaces, width and height joined by a separator, and the frame count
// only when it is above 1.
std::string Facts(const std::string& path, int frames, int width, int height) {
  std::string facts = path + "  " + std::to_string(width) + "\xc3\x97" + std::to_string(height);
  if (frames > 1) facts += ", " + std::to_string(frames) + " frames";
  return facts;
}

bool Generate(const ManifestImage& image, const std::string& skin, std::vector<SheetItem>& sheet, std::string& error) {
  std::string file = skin + image.path;
  MakeFolders(file);
  SheetItem item;
  item.title = Facts(image.path, image.frames, image.width, image.height);
  // Animated recipes are checked first: a non-empty result means a GIF is written and the ordinary
  // recipe lookup below is skipped.
  std::vector<SurfacePtr> animation = AnimationFrames(image.recipe, image.width, image.height);
  if (!animation.empty()) {
    if (!WriteGif(file, animation, AnimationDelay(image.recipe), error)) return false;
    // This title counts the animation's own steps, not the manifest's frame count.
    item.title = image.path + "  " + std::to_string(image.width) + "\xc3\x97" + std::to_string(image.height) + ", " +
                 std::to_string(animation.size()) + " steps";
    for (size_t i = 0; i < animation.size(); ++i) item.labels.push_back(std::to_string(i));
    item.frames = std::move(animation);
    sheet.push_back(std::move(item));
    return true;
  }
  const Recipe* recipe = FindRecipe(image.recipe);
  if (!recipe) {
    error = "manifest line " + std::to_string(image.line) + ": no recipe \"" + image.recipe + "\"";
    return false;
  }
  // Paths ending in ".ico" draw the recipe once for each icon size as a single square frame,
  // ignoring the manifest's width, height and frames.
  if (image.path.size() > 4 && image.path.compare(image.path.size() - 4, 4, ".ico") == 0) {
    std::vector<SurfacePtr> sizes;
    for (int size : kIconSizes) {
      sizes.push_back(DrawStrip(image, *recipe, size, size, 1));
      // The sheet keeps its own copy of each drawn size.
      item.frames.push_back(Copy(sizes.back().get()));
      item.labels.push_back(std::to_string(size));
    }
    item.title = image.path + "  16, 32, 48, 256";
    if (!WriteIco(file, sizes, error)) return false;
    sheet.push_back(std::move(item));
    return true;
  }
  SurfacePtr strip = DrawStrip(image, *recipe, image.width, image.height, image.frames);
  if (cairo_surface_write_to_png(strip.get(), file.c_str()) != CAIRO_STATUS_SUCCESS) {
    error = "cannot write " + file;
    return false;
  }
  // Uses the same integer frame width as DrawStrip, so the crops line up with what it painted.
  int frame_w = image.width / image.frames;
  for (int i = 0; i < image.frames; ++i) {
    item.frames.push_back(Crop(strip.get(), i * frame_w, frame_w, image.height));
    // A single-frame image gets an empty label; the others show the index and the recipe's label
    // for that frame.
    item.labels.push_back(image.frames > 1 ? std::to_string(i) + " " + FrameLabel(image.recipe, i, image.frames) : "");
  }
  sheet.push_back(std::move(item));
  return true;
}

bool GenerateKeyboard(const std::string& source, const std::string& layout_name, const std::string& skin,
                      std::vector<SheetItem>& sheet, std::string& error) {
  KeyboardLayout layout;
  if (!ReadKeyboardLayout(source + "/assets/layouts/" + layout_name + ".xml", layout, error)) return false;
  // The image attribute is taken relative to keyboard/; backslashes become '/' so MakeFolders,
  // which splits only at '/', sees every folder.
  std::string path = "keyboard/" + layout.image;
  for (char& c : path)
    if (c == '\\') c = '/';
  std::string file = skin + path;
  MakeFolders(file);
  SurfacePtr picture = DrawKeyboard(layout);
  if (cairo_surface_write_to_png(picture.get(), file.c_str()) != CAIRO_STATUS_SUCCESS) {
    error = "cannot write " + file;
    return false;
  }
  SheetItem item;
  item.title = Facts(path, 1, layout.width, layout.height) + " (layout " + layout_name + ", " +
               std::to_string(layout.keys.size()) + " keys)";
  item.frames.push_back(std::move(picture));
  sheet.push_back(std::move(item));
  return true;
}

}  // namespace
}  // namespace Orvane::Skin

// Exits with 2 on wrong arguments and 1 at the first failure. Images written before a failure stay
// on disk, and the contact sheet is written only when every image and keyboard has succeeded.
int main(int argc, char** argv) {
  using namespace Orvane::Skin;
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <source folder> <contact sheet.png>\n", argv[0]);
    return 2;
  }
  std::string source = argv[1];
  std::string skin = source + "/assets/skins/theme1/";
  Manifest manifest;
  std::string error;
  if (!ReadManifest(source + "/tools/skin/manifest.txt", manifest, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::vector<SheetItem> sheet;
  for (const ManifestImage& image : manifest.images)
    if (!Generate(image, skin, sheet, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  for (const std::string& layout : manifest.layouts)
    if (!GenerateKeyboard(source, layout, skin, sheet, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  if (!WriteContactSheet(argv[2], sheet, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  // The count is of sheet items: one per manifest image and one per layout.
  std::printf("%zu images written to %s\ncontact sheet: %s\n", sheet.size(), skin.c_str(), argv[2]);
  return 0;
}

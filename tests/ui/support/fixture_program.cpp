/*
 * Gives toolkit tests a program folder of their own. The constructor makes skins/theme1 inside a
 * scratch folder and points the toolkit's program folder at it, and the destructor points it back
 * at an empty path. Strip draws solid colour frames into PNG files in that skin. ProgramFolderTest
 * makes the same switch around each test for a folder it is given, and ShippedSkinTest gives it
 * the build tree's folder.
 */
#include "ui/support/fixture_program.h"

#include <cairo.h>

#include <filesystem>

#include "ui/manager.h"
#include "ui/text.h"

namespace VelumTest {

FixtureProgram::FixtureProgram() {
  // The skin folder exists from the start, so the toolkit finds skins/theme1 even before any
  // picture is written into it.
  std::filesystem::create_directories(folder_.path() / "skins" / "theme1");
  // The trailing '/' is appended here; callers of ProgramFolderTest supply it themselves, as
  // ShippedSkinTest does.
  Velum::Manager::SetProgramFolder(Velum::Utf8ToUtf16(folder_.str() + "/"));
}

FixtureProgram::~FixtureProgram() { Velum::Manager::SetProgramFolder(u""); }

void FixtureProgram::Strip(const std::string& name, int frame_width, int height,
                           std::initializer_list<uint32_t> colours) const {
  int frames = static_cast<int>(colours.size());
  // The strip is frame_width times the number of colours wide: for frame_width 16 and three
  // colours it is 48 by height, with frame i covering x from 16 * i.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, frame_width * frames, height);
  cairo_t* cr = cairo_create(s);
  int i = 0;
  for (uint32_t c : colours) {
    // Each colour is 0xAARRGGBB unpacked into 0..1 channels, so 0x80FF0000 gives red 1.0 and alpha
    // 128/255; cairo stores the filled pixels premultiplied.
    cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                          ((c >> 24) & 0xFF) / 255.0);
    cairo_rectangle(cr, i * frame_width, 0, frame_width, height);
    cairo_fill(cr);
    ++i;
  }
  cairo_destroy(cr);
  // A name that contains directories, such as "icons/x.png", has them created under the skin
  // before the file is written.
  std::filesystem::path path = folder_.path() / "skins" / "theme1" / name;
  std::filesystem::create_directories(path.parent_path());
  cairo_surface_write_to_png(s, path.c_str());
  cairo_surface_destroy(s);
}

void ProgramFolderTest::SetUp() { Velum::Manager::SetProgramFolder(Velum::Utf8ToUtf16(folder_)); }
void ProgramFolderTest::TearDown() { Velum::Manager::SetProgramFolder(u""); }

// ORVANE_PROGRAM_DIR is joined with "/" as adjacent string literals, which gives the trailing
// slash ProgramFolderTest expects.
ShippedSkinTest::ShippedSkinTest() : ProgramFolderTest(ORVANE_PROGRAM_DIR "/") {}

}  // namespace VelumTest

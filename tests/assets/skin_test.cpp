// The shipped skin: every image the manifest lists and every image the code
// loads exists in skins/theme1 (source and program folder) with the size and
// frame count its control needs, and the keyboard pictures fit their layouts.
#include <gtest/gtest.h>

// GCC 12 reports std::regex internals as maybe uninitialized under the sanitizers.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "assets/asset_scan.h"

namespace Orvane::Testing {
namespace {

namespace fs = std::filesystem;

// Each image is checked in the source skin, then compared byte for byte with its program folder
// copy.
const fs::path kSource = ORVANE_SOURCE_DIR;
const fs::path kSkin = kSource / "assets/skins/theme1";
const fs::path kProgramSkin = fs::path(ORVANE_PROGRAM_DIR) / "skins/theme1";

// One manifest line: a skin-relative path, the frame count the skin draws, the full image size,
// and the line number for traces.
struct Entry {
  std::string path;
  int frames = 1, width = 0, height = 0;
  int line = 0;
};

struct Manifest {
  std::vector<Entry> images;
  std::vector<std::string> layouts;
};

// Lines are cut at '#' and split on whitespace, and blank ones are skipped. layout NAME lines fill
// layouts, and other lines read PATH FRAMES WIDTH HEIGHT: btn_x.png 4 120 30 gives frames 4, width
// 120, height 30.
Manifest ReadManifest() {
  Manifest manifest;
  std::ifstream in(kSource / "tools/skin/manifest.txt");
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    text = text.substr(0, text.find('#'));
    std::istringstream fields(text);
    std::string first;
    if (!(fields >> first)) continue;
    if (first == "layout") {
      std::string name;
      fields >> name;
      manifest.layouts.push_back(name);
      continue;
    }
    // Frames start at 0, not the default 1, so a line missing its numbers fails the frame-count
    // assertion.
    Entry entry{first, 0, 0, 0, line};
    fields >> entry.frames >> entry.width >> entry.height;
    manifest.images.push_back(entry);
  }
  return manifest;
}

struct KeyboardPicture {
  std::string path;  // skin-relative
  int width = 0, height = 0;
  std::vector<std::array<int, 4>> keys;  // left, top, width, height
};

// The name must follow whitespace, so it cannot match the tail of a longer attribute name. The
// first match wins, and a missing attribute gives an empty string; name enters the regex as is.
std::string Attribute(const std::string& tag, const std::string& name) {
  std::smatch m;
  if (std::regex_search(tag, m, std::regex("\\s" + name + "\\s*=\\s*\"([^\"]*)\""))) return m[1];
  return "";
}

KeyboardPicture ReadLayout(const std::string& name) {
  KeyboardPicture picture;
  std::string xml = ReadFileBytes(kSource / "assets/layouts" / (name + ".xml"));
  std::smatch m;
  // Only the first Keyboard tag is read; without one the picture has no keys, which
  // KeyboardPicturesMatchTheirLayouts reports.
  if (!std::regex_search(xml, m, std::regex("<Keyboard\\s[^>]*>"))) return picture;
  std::string keyboard = m[0];
  // The image attribute is relative to the skin's keyboard folder.
  picture.path = SkinPath("keyboard/" + Attribute(keyboard, "image"));
  picture.width = std::atoi(Attribute(keyboard, "width").c_str());
  picture.height = std::atoi(Attribute(keyboard, "height").c_str());
  std::regex key("<key\\s[^>]*>");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), key); it != std::sregex_iterator(); ++it) {
    std::array<int, 4> r{};
    // rect reads left#top#width#height; a key whose rect does not parse into four integers is left
    // out.
    if (std::sscanf(Attribute(it->str(), "rect").c_str(), "%d#%d#%d#%d", &r[0], &r[1], &r[2], &r[3]) == 4)
      picture.keys.push_back(r);
  }
  return picture;
}

// An image name the code uses, with the frame count its call passes (0: none).
struct CodeUse {
  std::string path;
  int frames = 0;
  std::string where;
};

// Every image name in one file's code (comments removed).
std::vector<CodeUse> ImagesNamedIn(const std::string& code, const std::string& name) {
  // A literal ending in an image extension, and the calls whose argument after
  // the file name is the frame count. MTabCtrl::InsertItem passes it two
  // arguments later, with -1 meaning its default of 3.
  static const std::regex literal(R"re((?:u8|u|U|L)?"((?:[^"\\\n]|\\.)*\.(?:png|gif|ico|PNG|GIF|ICO))")re");
  static const std::regex counted(
      R"re(\b(?:SetImage|AddImgResInfo|SetEditImage|SetIconImage|SetPhotoFrame)\s*\(\s*(?:u8|u|U|L)?"((?:[^"\\\n]|\\.)*)"\s*,\s*(-?\d+)\s*[,)])re");
  static const std::regex tab(
      R"re(\bInsertItem\s*\([^;]*?(?:u8|u|U|L)?"((?:[^"\\\n]|\\.)*\.png)"\s*,\s*[^,;()]+\s*,\s*(-?\d+)\s*[,)])re");
  // Counts are keyed by the offset where the file name's contents start, the same offset the
  // literal pattern captures at below, so each literal picks up the count of its call. In
  // SetImage(u"btn_apply.png", 4) both capture at the b of btn_apply, and the use gets 4.
  std::map<size_t, int> counts;  // literal offset -> frames
  for (const std::regex* pattern : {&counted, &tab})
    for (auto it = std::sregex_iterator(code.begin(), code.end(), *pattern); it != std::sregex_iterator(); ++it) {
      int frames = std::atoi((*it)[2].str().c_str());
      if (pattern == &tab && frames == -1) frames = 3;
      counts[static_cast<size_t>(it->position(1))] = frames;
    }
  std::vector<CodeUse> uses;
  for (auto it = std::sregex_iterator(code.begin(), code.end(), literal); it != std::sregex_iterator(); ++it) {
    std::string text = (*it)[1];
    if (text.find('%') != std::string::npos || text.front() == '/') continue;  // formats, absolute paths
    // Literals found by neither call pattern get 0 frames.
    size_t at = static_cast<size_t>(it->position(1));
    auto count = counts.find(at);
    // The line comes from the comment-free text, whose line breaks match the file's.
    uses.push_back(
        {SkinPath(text), count == counts.end() ? 0 : count->second, name + ":" + std::to_string(LineAt(code, at))});
  }
  return uses;
}

// Every occurrence is kept, so a name used many times is checked at each place.
std::vector<CodeUse> ImagesNamedByCode() {
  std::vector<CodeUse> uses;
  for (const fs::path& file : ProgramSourceFiles(kSource)) {
    std::vector<CodeUse> found =
        ImagesNamedIn(CodeWithoutComments(ReadFileBytes(file)), file.lexically_relative(kSource).string());
    uses.insert(uses.end(), found.begin(), found.end());
  }
  return uses;
}

// What is wrong with one use: the file is missing, or its width does not split
// into the frames the call asks for, or the skin draws another number of frames
// (the image cache keeps the count of the first load, so code and strip must
// agree; GIFs are animated in time and their count only splits the width).
std::string Problem(const CodeUse& use, const std::map<std::string, int>& drawn_frames) {
  ImageFacts facts = ReadImageFacts(kSkin / use.path);
  if (!facts.ok)
    return "the skin has no such image (" + facts.error +
           "); add it to tools/skin/manifest.txt and run tools/skin/generate";
  // A use without a count only needs the image to exist.
  if (use.frames <= 0) return "";
  if (facts.width % use.frames != 0)
    return "width " + std::to_string(facts.width) + " does not divide into " + std::to_string(use.frames) + " frames";
  auto drawn = drawn_frames.find(use.path);
  // Only manifest-listed images are held to its count; other images pass once their width divides.
  if (drawn != drawn_frames.end() && fs::path(use.path).extension() != ".gif" && drawn->second != use.frames)
    return "the code asks for " + std::to_string(use.frames) + " frames, the skin draws " +
           std::to_string(drawn->second);
  return "";
}

std::map<std::string, int> DrawnFrames(const Manifest& manifest) {
  std::map<std::string, int> frames;
  // A path listed twice keeps its last count; EveryManifestImageIsDrawnWithItsSizeAndFrames
  // reports the duplicate.
  for (const Entry& e : manifest.images) frames[e.path] = e.frames;
  return frames;
}

void ExpectSameFile(const fs::path& a, const fs::path& b) {
  EXPECT_TRUE(fs::exists(b)) << b << " is missing from the program folder (assets copy step)";
  // A missing copy is one failure and skips the byte comparison.
  if (fs::exists(b)) {
    EXPECT_EQ(ReadFileBytes(a), ReadFileBytes(b)) << b << " differs from " << a;
  }
}

TEST(Skin, EveryManifestImageIsDrawnWithItsSizeAndFrames) {
  Manifest manifest = ReadManifest();
  ASSERT_GT(manifest.images.size(), 50u) << "tools/skin/manifest.txt unreadable";
  std::set<std::string> seen;
  for (const Entry& e : manifest.images) {
    SCOPED_TRACE("manifest line " + std::to_string(e.line) + ": " + e.path);
    EXPECT_TRUE(seen.insert(e.path).second) << "listed twice";
    // ASSERT stops this entry before the modulo below, so a frame count of zero never divides.
    ASSERT_GE(e.frames, 1);
    EXPECT_EQ(e.width % e.frames, 0) << "width must divide by the frame count";
    ImageFacts facts = ReadImageFacts(kSkin / e.path);
    ASSERT_TRUE(facts.ok) << facts.error;
    EXPECT_EQ(facts.width, e.width);
    EXPECT_EQ(facts.height, e.height);
    std::string ext = fs::path(e.path).extension().string();
    if (ext == ".gif") {
      // time_frames counts GIF image descriptors, unlike the manifest's frames, which split the
      // width.
      EXPECT_GE(facts.time_frames, 2) << "an animation needs at least two images";
      EXPECT_TRUE(facts.loops) << "an animation must loop";
    }
    if (ext == ".ico") {
      // The entries must have exactly these sides, in this order.
      EXPECT_EQ(facts.icon_sizes, (std::vector<int>{16, 32, 48, 256}));
    }
    ExpectSameFile(kSkin / e.path, kProgramSkin / e.path);
  }
}

TEST(Skin, KeyboardPicturesMatchTheirLayouts) {
  Manifest manifest = ReadManifest();
  ASSERT_FALSE(manifest.layouts.empty());
  for (const std::string& name : manifest.layouts) {
    SCOPED_TRACE("layout " + name);
    KeyboardPicture layout = ReadLayout(name);
    ASSERT_FALSE(layout.keys.empty()) << "assets/layouts/" << name << ".xml has no Keyboard with keys";
    ImageFacts facts = ReadImageFacts(kSkin / layout.path);
    ASSERT_TRUE(facts.ok) << layout.path << ": " << facts.error;
    EXPECT_EQ(facts.width, layout.width) << layout.path;
    EXPECT_EQ(facts.height, layout.height) << layout.path;
    for (const auto& r : layout.keys)
      EXPECT_TRUE(r[0] >= 0 && r[1] >= 0 && r[2] > 0 && r[3] > 0 && r[0] + r[2] <= layout.width &&
                  r[1] + r[3] <= layout.height)
          << "key rect " << r[0] << "#" << r[1] << "#" << r[2] << "#" << r[3] << " leaves the picture";
    ExpectSameFile(kSkin / layout.path, kProgramSkin / layout.path);
  }
}

TEST(Skin, HoldsNoImageTheManifestDoesNotList) {
  Manifest manifest = ReadManifest();
  std::set<std::string> listed;
  for (const Entry& e : manifest.images) listed.insert(e.path);
  // Keyboard pictures count as listed through their layouts rather than through image lines.
  for (const std::string& name : manifest.layouts) listed.insert(ReadLayout(name).path);
  for (const auto& entry : fs::recursive_directory_iterator(kSkin))
    if (entry.is_regular_file()) {
      // generic_string uses '/' separators, matching manifest paths and SkinPath output.
      EXPECT_TRUE(listed.count(entry.path().lexically_relative(kSkin).generic_string()))
          << entry.path() << " is not in tools/skin/manifest.txt (stale, or drawn by hand)";
    }
}

TEST(Skin, EveryImageTheCodeLoadsIsInTheSkinWithItsFrameCount) {
  // A missing image, a width that does not split, or a count mismatch fails with the use's
  // file:line.
  std::map<std::string, int> frames = DrawnFrames(ReadManifest());
  for (const CodeUse& use : ImagesNamedByCode())
    EXPECT_EQ(Problem(use, frames), "") << use.where << ": \"" << use.path << "\"";
}

TEST(Skin, SourceScanFindsNamesAndCountsInCalls) {
  // The scanned text writes icon\\tab_home.png as a source literal would; the string assigned to s
  // keeps its // because it lies inside quotes.
  std::string code = CodeWithoutComments(
      "// SetImage(u\"commented.png\", 9)\n"
      "button->SetImage(u\"icon\\\\tab_home.png\", 3); /* \"gone.png\" */ s = \"a // b\";\n");
  EXPECT_EQ(code.find("commented.png"), std::string::npos);
  EXPECT_EQ(code.find("gone.png"), std::string::npos);
  EXPECT_NE(code.find("\"a // b\""), std::string::npos) << "comment markers inside strings are text";
  EXPECT_NE(code.find("tab_home.png\", 3"), std::string::npos);
  // SkinPath gets literal contents, so a doubled backslash is one escaped backslash, which then
  // becomes '/'.
  EXPECT_EQ(SkinPath("icon\\\\tab_home.png"), "icon/tab_home.png");
  EXPECT_EQ(SkinPath("icon//icon_circle.png"), "icon/icon_circle.png");
  EXPECT_EQ(SkinPath("skins\\\\theme1\\\\Orvane.ico"), "Orvane.ico");

  // Four uses remain: the %s format is skipped, the commented SetImage is blanked, and LoadBKImage
  // is no counted call, so its frames stay 0.
  std::vector<CodeUse> uses = ImagesNamedIn(
      CodeWithoutComments(
          "ok->SetImage(u\"btn_apply.png\", 4);\n"
          "tabs->InsertItem(1, GetText(u\"KB.DIALOG\", 51), u\"icon\\\\tab_customkey.png\", page, -1, 0);\n"
          "list->SetImage(L\"icon//icon_circle.png\", 2); dlg->LoadBKImage(u\"bk_prompt.png\");\n"
          "Format(u\"%s.png\", name); // SetImage(u\"old.png\", 9)\n"),
      "x.cpp");
  ASSERT_EQ(uses.size(), 4u);
  EXPECT_EQ(uses[0].path, "btn_apply.png");
  EXPECT_EQ(uses[0].frames, 4);
  EXPECT_EQ(uses[1].path, "icon/tab_customkey.png");
  // InsertItem passes -1 two arguments after the name, which is read as the default of 3.
  EXPECT_EQ(uses[1].frames, 3);
  EXPECT_EQ(uses[1].where, "x.cpp:2");
  EXPECT_EQ(uses[2].path, "icon/icon_circle.png");
  EXPECT_EQ(uses[2].frames, 2);
  EXPECT_EQ(uses[3].path, "bk_prompt.png");
  EXPECT_EQ(uses[3].frames, 0);
}

TEST(Skin, FaultsInTheCodesUseAreReported) {
  std::map<std::string, int> frames = DrawnFrames(ReadManifest());
  // These cases use the real manifest and skin: btn_apply.png must pass with 4 frames and fail
  // with 7, btn_checkbox.png must be listed with other than 4 frames, and loading.gif skips the
  // count match.
  EXPECT_EQ(Problem({"btn_apply.png", 4, "ok"}, frames), "");
  EXPECT_NE(Problem({"no_such_image.png", 0, "missing"}, frames), "");
  EXPECT_NE(Problem({"btn_apply.png", 7, "does not divide"}, frames), "");
  EXPECT_NE(Problem({"btn_checkbox.png", 4, "divides, but the strip has 8"}, frames), "");
  EXPECT_EQ(Problem({"loading.gif", 1, "animation"}, frames), "");
}

}  // namespace
}  // namespace Orvane::Testing

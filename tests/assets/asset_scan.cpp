/*
 * Scans the program's own C++ sources and the skin's image files for the asset tests.
 * ProgramSourceFiles gives a sorted file list. Callers read each file with ReadFileBytes, blank
 * its comments with CodeWithoutComments and search the result with regexes. They then report
 * places through LineAt and names through SkinPath. ReadImageFacts reads only the headers of PNG,
 * GIF and ICO files, through the byte readers in the unnamed namespace, which check no bounds, so
 * every caller checks the length first.
 */
#include "assets/asset_scan.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace Orvane::Testing {
namespace fs = std::filesystem;

// Only these top-level folders of root are searched, recursively; a folder that does not exist is
// skipped rather than failing.
std::vector<fs::path> ProgramSourceFiles(const fs::path& root) {
  static const char* const kFolders[] = {"app",    "device",   "store",  "files", "keys",
                                         "macros", "lighting", "update", "ui",    "platform"};
  std::vector<fs::path> files;
  for (const char* folder : kFolders) {
    fs::path dir = root / folder;
    if (!fs::is_directory(dir)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      if (!entry.is_regular_file()) continue;
      std::string ext = entry.path().extension().string();
      // Extensions compare case-sensitively, so a file named X.CPP is not scanned.
      if (ext != ".cpp" && ext != ".h" && ext != ".cc" && ext != ".hpp") continue;
      // The toolkit's embedded resources are not skin images.
      if (entry.path().lexically_relative(root).string().rfind("ui/resources", 0) == 0) continue;
      files.push_back(entry.path());
    }
  }
  // Sorting removes the directory iteration order, so callers that keep the first file where an
  // item appears report the same file on every run.
  std::sort(files.begin(), files.end());
  return files;
}

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty string, which
// ReadImageFacts reports as missing or empty.
std::string ReadFileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string CodeWithoutComments(const std::string& text) {
  std::string out = text;
  // One pass with one state: kLine and kBlock overwrite characters with spaces, while strings,
  // character literals and raw strings are copied unchanged, so comment markers inside them stay
  // text. out keeps text's length, so an offset in one is the same offset in the other.
  enum { kCode, kLine, kBlock, kString, kChar, kRaw } state = kCode;
  std::string raw_end;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i], next = i + 1 < text.size() ? text[i + 1] : '\0';
    switch (state) {
      case kCode:
        if (c == '/' && next == '/') {
          state = kLine;
          out[i] = ' ';
        } else if (c == '/' && next == '*') {
          state = kBlock;
          out[i] = out[i + 1] = ' ';
          ++i;
        } else if (c == 'R' && next == '"') {
          // In R"delim(...)delim" the delimiter is the text between the quote and '('. For
          // R"re(x)re", raw_end becomes )re" and i jumps to the '(', so the body is searched only
          // for that closer. With no '(' the R stays ordinary code.
          size_t open = text.find('(', i + 2);
          if (open != std::string::npos) {
            raw_end = ")" + text.substr(i + 2, open - i - 2) + "\"";
            state = kRaw;
            i = open;
          }
        } else if (c == '"') {
          state = kString;
        } else if (c == '\'') {
          state = kChar;
        }
        break;
      case kLine:
        // The newline is kept and ends the comment, so line numbers stay.
        if (c == '\n')
          state = kCode;
        else
          out[i] = ' ';
        break;
      case kBlock:
        if (c == '*' && next == '/') {
          out[i] = out[i + 1] = ' ';
          ++i;
          state = kCode;
        } else if (c != '\n') {
          out[i] = ' ';
        }
        break;
      case kString:
      case kChar:
        // A backslash skips the escaped character, so an escaped quote does not end the literal. A
        // newline also returns to kCode, so an unclosed quote cannot swallow the rest of the file.
        if (c == '\\')
          ++i;
        else if ((state == kString && c == '"') || (state == kChar && c == '\'') || c == '\n')
          state = kCode;
        break;
      case kRaw:
        if (text.compare(i, raw_end.size(), raw_end) == 0) {
          // This lands i on the closing quote, and the loop's ++i resumes after it.
          i += raw_end.size() - 1;
          state = kCode;
        }
        break;
    }
  }
  return out;
}

int LineAt(const std::string& text, size_t offset) {
  return 1 + static_cast<int>(
                 std::count(text.begin(), text.begin() + static_cast<long>(std::min(offset, text.size())), '\n'));
}

std::string SkinPath(const std::string& literal) {
  std::string unescaped;
  for (size_t i = 0; i < literal.size(); ++i) {
    // Undoes escapes by keeping the character after each backslash, so \n becomes the letter n; a
    // lone trailing backslash is kept.
    if (literal[i] == '\\' && i + 1 < literal.size()) ++i;
    unescaped += literal[i];
  }
  std::string path;
  for (char c : unescaped) {
    // Backslashes become '/' and a '/' right after another is dropped: contents icon\\tab_home.png
    // unescape to icon\tab_home.png and end as icon/tab_home.png.
    if (c == '\\') c = '/';
    if (c == '/' && !path.empty() && path.back() == '/') continue;
    path += c;
  }
  const std::string prefix = "skins/theme1/";
  // Contents skins\\theme1\\Orvane.ico thus reduce to Orvane.ico, the same form as the
  // skin-relative names.
  if (path.rfind(prefix, 0) == 0) path.erase(0, prefix.size());
  return path;
}

namespace {

uint32_t Be32(const std::string& b, size_t at) {
  // The unsigned char casts keep bytes of 0x80 and above from sign-extending before the shifts.
  return (static_cast<uint32_t>(static_cast<unsigned char>(b[at])) << 24) |
         (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16) |
         (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

uint32_t Le16(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
         (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8);
}

uint32_t Le32(const std::string& b, size_t at) { return Le16(b, at) | (Le16(b, at + 2) << 16); }

bool PngSize(const std::string& bytes, size_t at, int& width, int& height) {
  static const std::string kSignature("\x89PNG\r\n\x1a\n", 8);
  // Besides the signature, the first chunk's type must be IHDR, at offset 12 after its four-byte
  // length; width and height follow big-endian at 16 and 20. The offset at lets ICO entries point
  // into the file.
  if (bytes.size() < at + 24 || bytes.compare(at, 8, kSignature) != 0 || bytes.compare(at + 12, 4, "IHDR") != 0)
    return false;
  width = static_cast<int>(Be32(bytes, at + 16));
  height = static_cast<int>(Be32(bytes, at + 20));
  return true;
}

// Walks the GIF's blocks: counts images and finds the loop extension.
bool WalkGif(const std::string& b, ImageFacts& facts) {
  if (b.size() < 13 || (b.compare(0, 6, "GIF89a") != 0 && b.compare(0, 6, "GIF87a") != 0)) return false;
  facts.width = static_cast<int>(Le16(b, 6));
  facts.height = static_cast<int>(Le16(b, 8));
  size_t pos = 13;
  unsigned char flags = static_cast<unsigned char>(b[10]);
  // A global color table of 3 * 2^(n+1) bytes follows when bit 0x80 is set, n being the low three
  // bits: n = 7 skips 3 << 8 = 768 bytes.
  if (flags & 0x80) pos += 3u << ((flags & 7) + 1);
  // Skips length-prefixed data sub-blocks up to the zero-length terminator; returns false if the
  // data ends first.
  auto skip_blocks = [&]() {
    while (pos < b.size()) {
      size_t n = static_cast<unsigned char>(b[pos++]);
      if (n == 0) return true;
      pos += n;
    }
    return false;
  };
  // Resets the struct's default of 1, so only image descriptors found below are counted.
  facts.time_frames = 0;
  while (pos < b.size()) {
    unsigned char kind = static_cast<unsigned char>(b[pos++]);
    // The trailer byte 0x3B is the only way to succeed; running out of bytes falls through to
    // false.
    if (kind == 0x3B) return true;
    if (kind == 0x21) {
      if (pos + 1 >= b.size()) return false;
      unsigned char label = static_cast<unsigned char>(b[pos++]);
      // For an application extension the byte at pos is the block length, so the identifier starts
      // at pos + 1.
      if (label == 0xFF && pos + 12 <= b.size() && b.compare(pos + 1, 11, "NETSCAPE2.0") == 0) facts.loops = true;
      if (!skip_blocks()) return false;
    } else if (kind == 0x2C) {
      if (pos + 9 > b.size()) return false;
      // The ninth descriptor byte holds the local color table flag and size, coded like the global
      // ones.
      unsigned char image_flags = static_cast<unsigned char>(b[pos + 8]);
      pos += 9;
      if (image_flags & 0x80) pos += 3u << ((image_flags & 7) + 1);
      ++pos;  // LZW minimum code size
      if (!skip_blocks()) return false;
      ++facts.time_frames;
    } else {
      return false;
    }
  }
  return false;
}

}  // namespace

ImageFacts ReadImageFacts(const fs::path& path) {
  ImageFacts facts;
  std::string bytes = ReadFileBytes(path);
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  // Emptiness is checked first, so an empty file of any extension reports missing or empty.
  if (bytes.empty()) {
    facts.error = "missing or empty";
  } else if (ext == ".png") {
    facts.ok = PngSize(bytes, 0, facts.width, facts.height);
    if (!facts.ok) facts.error = "not a PNG file";
  } else if (ext == ".gif") {
    facts.ok = WalkGif(bytes, facts);
    if (!facts.ok) facts.error = "not a well-formed GIF file";
  } else if (ext == ".ico") {
    // An ICO header is reserved 0, type 1, then the entry count, each a little-endian 16-bit
    // value.
    if (bytes.size() < 6 || Le16(bytes, 0) != 0 || Le16(bytes, 2) != 1) {
      facts.error = "not an ICO file";
      return facts;
    }
    size_t count = Le16(bytes, 4);
    // Zero entries fail too, with the same error text as a bad entry.
    facts.ok = count > 0;
    for (size_t i = 0; i < count && facts.ok; ++i) {
      // Each 16-byte directory entry holds its image's offset at byte 12; every image must be a
      // square PNG. Width and height become the largest entry's.
      size_t entry = 6 + 16 * i;
      if (bytes.size() < entry + 16) {
        facts.ok = false;
        break;
      }
      int w = 0, h = 0;
      if (!PngSize(bytes, Le32(bytes, entry + 12), w, h) || w != h) {
        facts.ok = false;
        break;
      }
      facts.icon_sizes.push_back(w);
      facts.width = std::max(facts.width, w);
      facts.height = std::max(facts.height, h);
    }
    if (!facts.ok) facts.error = "an icon entry is not a square PNG";
  } else {
    facts.error = "not an image type of the skin";
  }
  return facts;
}

}  // namespace Orvane::Testing

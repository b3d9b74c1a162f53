// Loads a generated 10 MB layout-like document with XmlDocument and with
// pugixml and prints both speeds (median of several runs, reading the file
// included) and their ratio.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <pugixml.hpp>

#include "files/xml_document.h"
#include "ui/text.h"

namespace {

constexpr size_t kTargetBytes = 10 * 1000 * 1000;
constexpr int kRuns = 9;

// Keyboard layouts as the program ships them: pages, lighting limits with an
// effect list, and the keys with geometry, codes and nested label lists.
std::string MakeDocument() {
  static const char* const kLabels[] = {"Esc", "F1", "A", "&amp;", "Shift", "\xE4\xB8\xAD", "Caf\xC3\xA9", "Enter"};
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<layouts>\r\n";
  char line[512];
  for (int layout = 0; out.size() < kTargetBytes; ++layout) {
    std::snprintf(line, sizeof line, "<layout name=\"T%d\" device_type=\"201\" version=\"1.0.%d\">\r\n", layout, layout);
    out += line;
    out += "  <pages>\r\n    <page id=\"1\" name=\"home\"/>\r\n    <page id=\"2\" name=\"custom key\"/>\r\n"
           "    <page id=\"3\" name=\"macro\"/>\r\n    <page id=\"4\" name=\"light\"/>\r\n  </pages>\r\n";
    out += "  <light max_brightness=\"4\" max_speed=\"4\" directions=\"2\">\r\n";
    for (int e = 0; e < 14; ++e) {
      std::snprintf(line, sizeof line,
                    "    <effect id=\"%d\" name=\"Effect %d\" brightness=\"4\" speed=\"2\" direction=\"0\" "
                    "color=\"0x%06X\" colorful=\"%d\"/>\r\n",
                    e, e, e * 0x10203, e % 2);
      out += line;
    }
    out += "  </light>\r\n  <keys>\r\n";
    for (int k = 0; k < 104; ++k) {
      std::snprintf(line, sizeof line,
                    "    <key index=\"%d\" code=\"%02X\" x=\"%d\" y=\"%d\" width=\"54\" height=\"54\" "
                    "label=\"%s\" fn=\"0\" area=\"%d\">\r\n      <labels>\r\n"
                    "        <label lang=\"1033\" text=\"%s\"/>\r\n        <label lang=\"2052\" text=\"%s\"/>\r\n"
                    "      </labels>\r\n    </key>\r\n",
                    k, 4 + k, 12 + (k % 21) * 58, 40 + (k / 21) * 58, kLabels[k % 8], k % 6, kLabels[(k + 1) % 8],
                    kLabels[(k + 5) % 8]);
      out += line;
    }
    out += "  </keys>\r\n</layout>\r\n";
  }
  out += "</layouts>\r\n";
  return out;
}

// Each run loads into a new document, as the program does with every file;
// making and dropping the document stay outside the timing.
template <typename Document, typename Load>
double MedianSeconds(Load load) {
  std::vector<double> times;
  for (int run = 0; run < kRuns; ++run) {
    auto doc = std::make_unique<Document>();
    auto start = std::chrono::steady_clock::now();
    if (!load(*doc)) return -1;
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// Counts the keys through navigation, to make sure the document was read whole.
int CountKeys(Orvane::XmlDocument& doc) {
  int keys = 0;
  if (!doc.FindElement(u"layouts") || !doc.IntoElement()) return -1;
  while (doc.FindElement(u"layout")) {
    doc.IntoElement();
    if (doc.FindElement(u"keys") && doc.IntoElement()) {
      while (doc.FindElement(u"key")) ++keys;
      doc.OutOfElement();
    }
    doc.OutOfElement();
  }
  return keys;
}

}  // namespace

int main() {
  const std::string text = MakeDocument();
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("xml_parse_bench_" + std::to_string(::getpid()) + ".xml");
  std::ofstream(path, std::ios::binary) << text;
  const double megabytes = static_cast<double>(text.size()) / 1e6;
  const std::u16string upath = Velum::Utf8ToUtf16(path.string());

  double ours = MedianSeconds<Orvane::XmlDocument>([&](Orvane::XmlDocument& doc) { return doc.LoadFile(upath); });
  double theirs = MedianSeconds<pugi::xml_document>(
      [&](pugi::xml_document& doc) { return static_cast<bool>(doc.load_file(path.c_str())); });
  Orvane::XmlDocument doc;
  int keys = doc.LoadFile(upath) ? CountKeys(doc) : -1;
  std::filesystem::remove(path);
  if (ours <= 0 || theirs <= 0 || keys <= 0) {
    std::fprintf(stderr, "xml_parse: a document failed to load\n");
    return 1;
  }
  std::printf("document: %.1f MB, %d keys, median of %d loads\n", megabytes, keys, kRuns);
  std::printf("xmldocument: %.0f MB/s\n", megabytes / ours);
  std::printf("pugixml: %.0f MB/s\n", megabytes / theirs);
  std::printf("ratio: %.2f\n", theirs / ours);
  return 0;
}

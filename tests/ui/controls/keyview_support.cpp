/*
 * Reads a shipped layout file with regular expressions instead of an XML parser. The first
 * Keyboard element gives the view rectangle and picture name. Each key element gives a name, a
 * description, a hex code and a rect written as left#top#width#height. FillView replays that
 * layout into a KeyboardCtrl in file order, and ExpectGolden fixes the suite's golden folder.
 */
#include "keyview_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "ui/text.h"

namespace KeyviewTest {

namespace {

const std::string kData = ORVANE_SOURCE_DIR "/tests/ui/controls/data/keyview/";

std::string Attribute(const std::string& element, const std::string& name) {
  std::smatch m;
  // The leading word boundary keeps a name like "code" from matching the end of a longer attribute
  // name; a missing attribute yields an empty string, which atoi reads as 0.
  std::regex re("\\b" + name + "=\"([^\"]*)\"");
  return std::regex_search(element, m, re) ? m[1].str() : std::string();
}

}  // namespace

Layout ReadLayout(const std::string& name) {
  Layout layout;
  // A missing file leaves xml empty, so nothing matches and an empty layout comes back.
  std::ifstream in(ORVANE_SOURCE_DIR "/assets/layouts/" + name + ".xml");
  std::stringstream text;
  text << in.rdbuf();
  std::string xml = text.str();
  std::smatch m;
  if (std::regex_search(xml, m, std::regex("<Keyboard [^>]*>"))) {
    std::string k = m[0].str();
    int x = std::atoi(Attribute(k, "xpos").c_str());
    int y = std::atoi(Attribute(k, "ypos").c_str());
    layout.view = CRect(x, y, x + std::atoi(Attribute(k, "width").c_str()),
                        y + std::atoi(Attribute(k, "height").c_str()));
    layout.image = Velum::Utf8ToUtf16(Attribute(k, "image"));
  }
  std::regex key_re("<key [^>]*>");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), key_re); it != std::sregex_iterator(); ++it) {
    std::string k = it->str();
    LayoutKey key;
    key.name = Velum::Utf8ToUtf16(Attribute(k, "name"));
    key.desc = Velum::Utf8ToUtf16(Attribute(k, "desc"));
    // Codes are hex, so "29" gives 0x29.
    key.code = static_cast<uint32_t>(std::strtoul(Attribute(k, "code").c_str(), nullptr, 16));
    int l = 0, t = 0, w = 0, h = 0;
    // Fields that fail to parse stay 0; "5#6#10#20" gives CRect(5, 6, 15, 26).
    std::sscanf(Attribute(k, "rect").c_str(), "%d#%d#%d#%d", &l, &t, &w, &h);
    key.rect = CRect(l, t, l + w, t + h);
    layout.keys.push_back(key);
  }
  return layout;
}

void FillView(Velum::KeyboardCtrl& view, const Layout& layout) {
  view.ClearItem();
  view.SetRect(layout.view);
  // Picture names are looked up under the keyboard folder.
  view.SetKeyboardImage(u"keyboard\\" + layout.image);
  view.SetWidthAndHeight(layout.view.Width(), layout.view.Height());
  for (const LayoutKey& key : layout.keys) view.AddKeyItem(key.name, key.desc, key.code, key.rect, u"");
}

void ExpectGolden(HWND hwnd, const std::string& name) { VelumTest::ExpectGolden(kData + "golden", hwnd, name); }

}  // namespace KeyviewTest

// Loads documents full of stray and mismatched end tags, and well-formed ones,
// of 1 MB and of 4 MB, and prints the median load time of each. Loading must
// stay linear in the size of the file: four times the bytes, four times the time.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "files/xml_document.h"

namespace {

constexpr int kRuns = 7;

std::string Repeat(const std::string& unit, size_t bytes) {
  std::string out;
  out.reserve(bytes + unit.size());
  while (out.size() < bytes) out += unit;
  return out;
}

// Open elements, then end tags of a name whose simple rolling hash collides with theirs.
std::string CollidingEndTags(size_t bytes) { return Repeat("<ab>", bytes / 2) + Repeat("</bC>", bytes / 2); }

// Many distinct colliding open names, then end tags of one that is not open.
std::string CollidingNames(size_t bytes) {
  std::string out;
  for (unsigned n = 0; n < 8192; ++n) {
    out += "<";
    for (int bit = 0; bit < 14; ++bit) out += (n >> bit) & 1 ? "bC" : "ab";
    out += ">";
  }
  std::string lone = "</";
  for (int bit = 0; bit < 13; ++bit) lone += "ab";
  return out + Repeat(lone + "bC>", bytes - out.size());
}

// End tags that each close the outermost of eight open elements.
std::string OuterEndTags(size_t bytes) { return Repeat("<r>", 16) + Repeat("<a><b><c><d><e><f><g><h></r>", bytes); }

std::string WellFormed(size_t bytes) {
  return "<layout>" +
         Repeat("<key code=\"1E\" name=\"A\" rect=\"10#20#30#40\"><label text=\"a\"/></key>\r\n", bytes) +
         "</layout>";
}

double MedianMilliseconds(const std::string& bytes) {
  std::vector<double> times;
  for (int run = 0; run < kRuns; ++run) {
    Orvane::XmlDocument doc;
    const auto start = std::chrono::steady_clock::now();
    doc.LoadBytes(bytes);
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main() {
  const struct {
    const char* name;
    std::string (*make)(size_t bytes);
  } cases[] = {
      {"well-formed", WellFormed},
      {"colliding end tags", CollidingEndTags},
      {"colliding names", CollidingNames},
      {"outer end tags", OuterEndTags},
  };
  std::printf("median of %d loads\n", kRuns);
  for (const auto& c : cases) {
    const double small = MedianMilliseconds(c.make(1 << 20));
    const double large = MedianMilliseconds(c.make(4 << 20));
    std::printf("%s: 1 MB %.1f ms, 4 MB %.1f ms (x%.1f)\n", c.name, small, large, large / small);
  }
  return 0;
}

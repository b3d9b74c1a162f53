// The shipped language files: their format, their agreement with the source
// table, and a text in every language for every id the program shows.
#include <gtest/gtest.h>

// GCC 12 reports std::regex internals as maybe uninitialized under the sanitizers.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "assets/asset_scan.h"
#include "files/ini_file.h"
#include "ui/text.h"

namespace Orvane::Testing {
namespace {

namespace fs = std::filesystem;

// Both roots come from build definitions; texts are read from the program folder copies, which the
// first test compares with the source copies.
const fs::path kSource = ORVANE_SOURCE_DIR;
const fs::path kProgram = ORVANE_PROGRAM_DIR;
// Order matters: index i is table column i in ReadTable rows and the i-th prefix in
// DefaultPrefixesAreTheOnesNamesAreMatchedWith.
const char* const kLanguages[] = {"1033", "2052", "1046"};
const std::u16string kSection = u"KB.DIALOG";

// Ids the windows of the program show, whether or not their code exists yet.
std::set<int> RequiredIds() {
  // Each pair is an inclusive range, so {20, 33} adds the fourteen ids 20 to 33.
  const std::pair<int, int> ranges[] = {{1, 5},     {10, 11},   {20, 33},   {50, 61},   {65, 65},   {82, 91},
                                        {100, 101}, {106, 121}, {150, 181}, {201, 236}, {252, 252}, {270, 279},
                                        {290, 295}, {300, 331}, {365, 366}, {540, 546}, {600, 621}, {701, 715}};
  std::set<int> ids;
  for (auto [first, last] : ranges)
    for (int id = first; id <= last; ++id) ids.insert(id);
  return ids;
}

// Text ids in code: the section literal followed by a number, as in
// GetText(u"KB.DIALOG", 60), or a one-argument GetText(60).
std::set<int> TextIdsIn(const std::string& code) {
  // The literal's prefix lies outside the match, and the number must be followed by ')', so an id
  // computed as 700 + v yields nothing.
  static const std::regex sectioned(R"re("KB\.DIALOG"\s*,\s*(\d+)\s*\))re");
  static const std::regex bare(R"re(\bGetText\s*\(\s*(\d+)\s*\))re");
  std::set<int> ids;
  for (const std::regex* pattern : {&sectioned, &bare})
    for (auto it = std::sregex_iterator(code.begin(), code.end(), *pattern); it != std::sregex_iterator(); ++it)
      ids.insert(std::atoi((*it)[1].str().c_str()));
  return ids;
}

std::map<int, std::string> IdsUsedByCode() {
  std::map<int, std::string> ids;  // id -> first place
  for (const fs::path& file : ProgramSourceFiles(kSource)) {
    std::string code = CodeWithoutComments(ReadFileBytes(file));
    // emplace keeps the first file, and the files come sorted, so the place shown is the first
    // file in path order.
    for (int id : TextIdsIn(code)) ids.emplace(id, file.lexically_relative(kSource).string());
  }
  return ids;
}

// Effect names of the shipped layouts are text ids too.
std::map<int, std::string> IdsNamedByLayouts() {
  std::map<int, std::string> ids;
  // Only an all-digit name attribute of an info tag counts. Layouts are read one folder deep, and
  // for an id found twice, emplace keeps whichever file directory iteration meets first.
  static const std::regex info(R"re(<info\s[^>]*\bname\s*=\s*"(\d+)")re");
  fs::path layouts = kSource / "assets/layouts";
  // Without the folder the map stays empty, which EveryIdTheProgramShowsHasATextInEveryLanguage
  // reports.
  if (!fs::is_directory(layouts)) return ids;
  for (const auto& entry : fs::directory_iterator(layouts)) {
    if (entry.path().extension() != ".xml") continue;
    std::string xml = ReadFileBytes(entry.path());
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), info); it != std::sregex_iterator(); ++it)
      ids.emplace(std::atoi((*it)[1].str().c_str()), "layouts/" + entry.path().filename().string());
  }
  return ids;
}

struct TableRow {
  int id = 0;
  std::string texts[3];
};

std::vector<TableRow> ReadTable() {
  std::vector<TableRow> rows;
  std::ifstream in(kSource / "tools/language/texts.tsv");
  std::string line;
  bool header = true;
  // Blank and '#' lines are skipped before the header too, so the first other line is the header.
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (header) {
      header = false;
      continue;
    }
    std::vector<std::string> fields;
    std::stringstream split(line);
    // getline yields no trailing empty field, so a line whose last text is empty has three fields
    // and is skipped below. Extra fields are ignored, and atoi turns a non-numeric id into 0.
    for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
    if (fields.size() < 4) continue;
    rows.push_back({std::atoi(fields[0].c_str()), {fields[1], fields[2], fields[3]}});
  }
  return rows;
}

std::u16string FileOf(const fs::path& folder, const char* language) {
  return Velum::Utf8ToUtf16((folder / "language" / (std::string(language) + ".lan")).string());
}

TEST(Language, FilesAreUtf16WithMarkCrLfAndOneSection) {
  for (const char* language : kLanguages) {
    SCOPED_TRACE(language);
    fs::path file = kSource / "assets/language" / (std::string(language) + ".lan");
    std::string bytes = ReadFileBytes(file);
    // Four bytes are the mark plus one UTF-16 unit; the even-size check guards the pairwise
    // decoding.
    ASSERT_GE(bytes.size(), 4u) << file;
    EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE", 2)) << "UTF-16LE byte-order mark";
    ASSERT_EQ(bytes.size() % 2, 0u);
    std::u16string text;
    // Little-endian pairs after the mark; surrogates stay as two units, which is enough to count
    // line breaks and brackets.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
      text +=
          static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
    size_t sections = 0, lone_feeds = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r')) ++lone_feeds;
      // A section is a '[' at a line start. With the find below, the single section must be
      // KB.DIALOG and follow a CR LF, so it cannot open the file.
      if (text[i] == u'[' && (i == 0 || text[i - 1] == u'\n')) ++sections;
    }
    EXPECT_EQ(lone_feeds, 0u) << "lines end in CR LF";
    EXPECT_EQ(sections, 1u);
    EXPECT_NE(text.find(u"\r\n[KB.DIALOG]\r\n"), std::u16string::npos);
    EXPECT_EQ(bytes, ReadFileBytes(kProgram / "language" / (std::string(language) + ".lan")))
        << "the program folder holds another copy (assets copy step)";
  }
}

TEST(Language, FilesSayWhatTheTableSays) {
  std::vector<TableRow> rows = ReadTable();
  // The row minimum catches an unreadable table, which would otherwise compare nothing and pass.
  ASSERT_GT(rows.size(), 200u) << "tools/language/texts.tsv unreadable";
  for (int column = 0; column < 3; ++column) {
    IniFile file;
    ASSERT_TRUE(file.Load(FileOf(kProgram, kLanguages[column]))) << kLanguages[column];
    for (const TableRow& row : rows)
      EXPECT_EQ(Velum::Utf16ToUtf8(file.Get(kSection, Velum::ToU16(row.id))), row.texts[column])
          << kLanguages[column] << " text " << row.id << ": run tools/language/make_lan";
  }
}

TEST(Language, EveryIdTheProgramShowsHasATextInEveryLanguage) {
  std::map<int, std::string> ids;
  // Required ids go in first; emplace and insert never overwrite, so later sources only label ids
  // not yet present.
  for (int id : RequiredIds()) ids.emplace(id, "the windows of the program");
  for (auto& [id, where] : IdsUsedByCode()) ids.emplace(id, where);
  std::map<int, std::string> layout_ids = IdsNamedByLayouts();
  EXPECT_FALSE(layout_ids.empty()) << "the shipped layouts name their effects by text id";
  ids.insert(layout_ids.begin(), layout_ids.end());
  for (const char* language : kLanguages) {
    std::u16string path = FileOf(kProgram, language);
    for (auto& [id, where] : ids)
      EXPECT_FALSE(ReadProfileString(kSection, Velum::ToU16(id), path).empty())
          << language << ".lan has no text " << id << " (used by " << where << ")";
  }
}

TEST(Language, DefaultPrefixesAreTheOnesNamesAreMatchedWith) {
  const std::u16string profile[] = {u"Profile", u"配置方案", u"Perfil"};
  const std::u16string macro[] = {u"Macro", u"宏", u"Macro"};
  for (int i = 0; i < 3; ++i) {
    std::u16string path = FileOf(kProgram, kLanguages[i]);
    // Ids 65 and 331 must hold exactly these profile and macro prefixes in each language.
    EXPECT_EQ(ReadProfileString(kSection, u"65", path), profile[i]) << kLanguages[i];
    EXPECT_EQ(ReadProfileString(kSection, u"331", path), macro[i]) << kLanguages[i];
  }
}

TEST(Language, TranslationsAreNotLeftInEnglish) {
  // Texts that may read the same in every language: names, numbers, shortcuts.
  const std::set<int> same = {20, 22, 23, 180, 181, 206, 207, 271, 331, 1103, 1104, 1513};
  // Chinese texts may never equal the English ones; at most three Portuguese texts may.
  int copied_zh = 0, copied_pt = 0;
  std::vector<TableRow> rows = ReadTable();
  for (const TableRow& row : rows) {
    if (same.count(row.id)) continue;
    if (row.texts[1] == row.texts[0]) ++copied_zh;
    if (row.texts[2] == row.texts[0]) ++copied_pt;
  }
  EXPECT_EQ(copied_zh, 0) << "Chinese texts equal to the English ones";
  EXPECT_LE(copied_pt, 3) << "Portuguese texts equal to the English ones";
}

TEST(Language, CodeScanFindsTextLookups) {
  // Covers a u and an L prefix, the bare form, a commented call, a call without a number and a
  // computed id; only 5, 60 and 172 qualify.
  std::string code = CodeWithoutComments(
      "title->SetTitle(GetText(u\"KB.DIALOG\", 60));\n"
      "box->SetTooltip(GetText(L\"KB.DIALOG\",5)); Say(GetText(172));\n"
      "// GetText(u\"KB.DIALOG\", 999)\n"
      "doc.GetText(); x = GetText(u\"KB.DIALOG\", 700 + v);\n");
  EXPECT_EQ(TextIdsIn(code), (std::set<int>{5, 60, 172}));
}

}  // namespace
}  // namespace Orvane::Testing

/*
 * Maps a declared encoding name to a code page number through a fixed table of lower-case names. A
 * name's bucket is the sum of its lower-cased UTF-16 units modulo kXmlEncodingBuckets. On the
 * first lookup, GetBuckets fills one list of table indexes per bucket. XmlEncodingCodePage hashes
 * the name, then compares it unit by unit against only that bucket's entries, folding ASCII case.
 * Because the same sum places both the table names and the names looked up, the two hash
 * computations must stay identical, or known names would land in the wrong bucket and be reported
 * as unknown.
 */
#include "files/xml_encodings.h"

#include <array>
#include <iterator>
#include <vector>

namespace Orvane {
namespace {

// Charset names (IANA names, their aliases and the names Windows programs
// write) grouped by code page.
constexpr XmlEncodingName kNames[] = {
    {"ansi_x3.4-1968", 20127}, {"ansi_x3.4-1986", 20127}, {"ascii", 20127}, {"cp367", 20127},
    {"csascii", 20127}, {"ibm367", 20127}, {"iso-ir-6", 20127}, {"iso646-us", 20127},
    {"iso_646.irv:1991", 20127}, {"us", 20127}, {"us-ascii", 20127},
    {"cp819", 28591}, {"csisolatin1", 28591}, {"ibm819", 28591}, {"iso-8859-1", 28591}, {"iso-ir-100", 28591},
    {"iso8859-1", 28591}, {"iso_8859-1", 28591}, {"iso_8859-1:1987", 28591}, {"l1", 28591}, {"latin1", 28591},
    {"csisolatin2", 28592}, {"iso-8859-2", 28592}, {"iso-ir-101", 28592}, {"iso8859-2", 28592},
    {"iso_8859-2", 28592}, {"iso_8859-2:1987", 28592}, {"l2", 28592}, {"latin2", 28592},
    {"csisolatin3", 28593}, {"iso-8859-3", 28593}, {"iso-ir-109", 28593}, {"iso_8859-3", 28593},
    {"iso_8859-3:1988", 28593}, {"l3", 28593}, {"latin3", 28593},
    {"csisolatin4", 28594}, {"iso-8859-4", 28594}, {"iso-ir-110", 28594}, {"iso_8859-4", 28594},
    {"iso_8859-4:1988", 28594}, {"l4", 28594}, {"latin4", 28594},
    {"csisolatincyrillic", 28595}, {"cyrillic", 28595}, {"iso-8859-5", 28595}, {"iso-ir-144", 28595},
    {"iso_8859-5", 28595}, {"iso_8859-5:1988", 28595},
    {"arabic", 28596}, {"csisolatinarabic", 28596}, {"ecma-114", 28596}, {"iso-8859-6", 28596},
    {"iso-ir-127", 28596}, {"iso_8859-6", 28596}, {"iso_8859-6:1987", 28596},
    {"csisolatingreek", 28597}, {"ecma-118", 28597}, {"elot_928", 28597}, {"greek", 28597}, {"greek8", 28597},
    {"iso-8859-7", 28597}, {"iso-ir-126", 28597}, {"iso_8859-7", 28597}, {"iso_8859-7:1987", 28597},
    {"csisolatinhebrew", 28598}, {"hebrew", 28598}, {"iso-8859-8", 28598}, {"iso-8859-8 visual", 28598},
    {"iso-ir-138", 28598}, {"iso_8859-8", 28598}, {"iso_8859-8:1988", 28598}, {"logical", 28598},
    {"visual", 28598},
    {"iso-8859-8-i", 38598},
    {"csisolatin5", 28599}, {"iso-8859-9", 28599}, {"iso-ir-148", 28599}, {"iso_8859-9", 28599},
    {"iso_8859-9:1989", 28599}, {"l5", 28599}, {"latin5", 28599},
    {"iso-8859-13", 28603},
    {"csisolatin9", 28605}, {"iso-8859-15", 28605}, {"iso_8859-15", 28605}, {"l9", 28605}, {"latin9", 28605},
    {"csunicode11utf7", 65000}, {"unicode-1-1-utf-7", 65000}, {"unicode-2-0-utf-7", 65000}, {"utf-7", 65000},
    {"x-unicode-1-1-utf-7", 65000}, {"x-unicode-2-0-utf-7", 65000},
    {"unicode-1-1-utf-8", 65001}, {"unicode-2-0-utf-8", 65001}, {"utf-8", 65001},
    {"x-unicode-1-1-utf-8", 65001}, {"x-unicode-2-0-utf-8", 65001},
    {"iso-10646-ucs-2", 1200}, {"ucs-2", 1200}, {"unicode", 1200}, {"utf-16", 1200}, {"utf-16le", 1200},
    {"unicodefffe", 1201}, {"utf-16be", 1201},
    {"utf-32", 12000}, {"utf-32le", 12000},
    {"utf-32be", 12001},
    {"437", 437}, {"cp437", 437}, {"cspc8codepage437", 437}, {"ibm437", 437},
    {"asmo-708", 708},
    {"dos-720", 720},
    {"ibm737", 737},
    {"ibm775", 775},
    {"cp850", 850}, {"ibm850", 850},
    {"cp852", 852}, {"ibm852", 852},
    {"cp855", 855}, {"ibm855", 855},
    {"cp857", 857}, {"ibm857", 857},
    {"cp858", 858}, {"ibm00858", 858}, {"pc-multilingual-850+euro", 858},
    {"cp860", 860}, {"ibm860", 860},
    {"cp861", 861}, {"ibm861", 861},
    {"cp862", 862}, {"dos-862", 862}, {"ibm862", 862},
    {"cp863", 863}, {"ibm863", 863},
    {"cp864", 864}, {"ibm864", 864},
    {"cp865", 865}, {"ibm865", 865},
    {"cp866", 866}, {"ibm866", 866},
    {"cp869", 869}, {"ibm869", 869},
    {"dos-874", 874}, {"iso-8859-11", 874}, {"tis-620", 874}, {"windows-874", 874},
    {"csshiftjis", 932}, {"cswindows31j", 932}, {"ms_kanji", 932}, {"shift-jis", 932}, {"shift_jis", 932},
    {"sjis", 932}, {"x-ms-cp932", 932}, {"x-sjis", 932},
    {"chinese", 936}, {"cn-gb", 936}, {"csgb2312", 936}, {"csgb231280", 936}, {"csiso58gb231280", 936},
    {"gb2312", 936}, {"gb2312-80", 936}, {"gb231280", 936}, {"gb_2312-80", 936}, {"gbk", 936},
    {"iso-ir-58", 936},
    {"csksc56011987", 949}, {"iso-ir-149", 949}, {"korean", 949}, {"ks-c-5601", 949}, {"ks-c5601", 949},
    {"ks_c_5601", 949}, {"ks_c_5601-1987", 949}, {"ks_c_5601-1989", 949}, {"ks_c_5601_1987", 949},
    {"ksc5601", 949}, {"ksc_5601", 949},
    {"big5", 950}, {"big5-hkscs", 950}, {"cn-big5", 950}, {"csbig5", 950}, {"x-x-big5", 950},
    {"johab", 1361},
    {"gb18030", 54936},
    {"hz-gb-2312", 52936},
    {"cseucpkdfmtjapanese", 51932}, {"euc-jp", 51932},
    {"extended_unix_code_packed_format_for_japanese", 51932}, {"iso-2022-jpeuc", 51932}, {"x-euc", 51932},
    {"x-euc-jp", 51932},
    {"euc-cn", 51936}, {"x-euc-cn", 51936},
    {"cseuckr", 51949}, {"euc-kr", 51949}, {"iso-2022-kr-8", 51949}, {"iso-2022-kr-8bit", 51949},
    {"iso-2022-jp", 50220},
    {"csiso2022jp", 50221},
    {"csiso2022kr", 50225}, {"iso-2022-kr", 50225}, {"iso-2022-kr-7", 50225}, {"iso-2022-kr-7bit", 50225},
    {"cp50227", 50227}, {"x-cp50227", 50227},
    {"cskoi8r", 20866}, {"koi", 20866}, {"koi8", 20866}, {"koi8-r", 20866}, {"koi8r", 20866},
    {"koi8-ru", 21866}, {"koi8-u", 21866},
    {"windows-1250", 1250}, {"x-cp1250", 1250},
    {"windows-1251", 1251}, {"x-cp1251", 1251},
    {"windows-1252", 1252}, {"x-ansi", 1252},
    {"windows-1253", 1253},
    {"windows-1254", 1254},
    {"windows-1255", 1255},
    {"cp1256", 1256}, {"windows-1256", 1256},
    {"windows-1257", 1257},
    {"windows-1258", 1258},
    {"cp037", 37}, {"csibm037", 37}, {"ebcdic-cp-ca", 37}, {"ebcdic-cp-nl", 37}, {"ebcdic-cp-us", 37},
    {"ebcdic-cp-wt", 37}, {"ibm037", 37},
    {"cp500", 500}, {"csibm500", 500}, {"ebcdic-cp-be", 500}, {"ebcdic-cp-ch", 500}, {"ibm500", 500},
    {"cp870", 870}, {"csibm870", 870}, {"ebcdic-cp-roece", 870}, {"ebcdic-cp-yu", 870}, {"ibm870", 870},
    {"cp875", 875},
    {"cp1026", 1026}, {"csibm1026", 1026}, {"ibm1026", 1026},
    {"ibm01047", 1047},
    {"ebcdic-us-37+euro", 1140}, {"ibm01140", 1140},
    {"ebcdic-de-273+euro", 1141}, {"ibm01141", 1141},
    {"ebcdic-dk-277+euro", 1142}, {"ebcdic-no-277+euro", 1142}, {"ibm01142", 1142},
    {"ebcdic-fi-278+euro", 1143}, {"ebcdic-se-278+euro", 1143}, {"ibm01143", 1143},
    {"ebcdic-it-280+euro", 1144}, {"ibm01144", 1144},
    {"ebcdic-es-284+euro", 1145}, {"ibm01145", 1145},
    {"ebcdic-gb-285+euro", 1146}, {"ibm01146", 1146},
    {"ebcdic-fr-297+euro", 1147}, {"ibm01147", 1147},
    {"ebcdic-international-500+euro", 1148}, {"ibm01148", 1148},
    {"ebcdic-is-871+euro", 1149}, {"ibm01149", 1149},
    {"cp273", 20273}, {"csibm273", 20273}, {"ibm273", 20273},
    {"csibm277", 20277}, {"ebcdic-cp-dk", 20277}, {"ebcdic-cp-no", 20277}, {"ibm277", 20277},
    {"cp278", 20278}, {"csibm278", 20278}, {"ebcdic-cp-fi", 20278}, {"ebcdic-cp-se", 20278},
    {"ibm278", 20278},
    {"cp280", 20280}, {"csibm280", 20280}, {"ebcdic-cp-it", 20280}, {"ibm280", 20280},
    {"cp284", 20284}, {"csibm284", 20284}, {"ebcdic-cp-es", 20284}, {"ibm284", 20284},
    {"cp285", 20285}, {"csibm285", 20285}, {"ebcdic-cp-gb", 20285}, {"ibm285", 20285},
    {"cp290", 20290}, {"csibm290", 20290}, {"ebcdic-jp-kana", 20290}, {"ibm290", 20290},
    {"cp297", 20297}, {"csibm297", 20297}, {"ebcdic-cp-fr", 20297}, {"ibm297", 20297},
    {"cp420", 20420}, {"csibm420", 20420}, {"ebcdic-cp-ar1", 20420}, {"ibm420", 20420},
    {"cp423", 20423}, {"csibm423", 20423}, {"ebcdic-cp-gr", 20423}, {"ibm423", 20423},
    {"cp424", 20424}, {"csibm424", 20424}, {"ebcdic-cp-he", 20424}, {"ibm424", 20424},
    {"x-ebcdic-koreanextended", 20833},
    {"csibmthai", 20838}, {"ibm-thai", 20838},
    {"cp871", 20871}, {"csibm871", 20871}, {"ebcdic-cp-is", 20871}, {"ibm871", 20871},
    {"cp880", 20880}, {"csibm880", 20880}, {"ebcdic-cyrillic", 20880}, {"ibm880", 20880},
    {"cp905", 20905}, {"csibm905", 20905}, {"ebcdic-cp-tr", 20905}, {"ibm905", 20905},
    {"ebcdic-latin9--euro", 20924}, {"ibm00924", 20924},
    {"cp1025", 21025},
    {"irv", 20105}, {"x-ia5", 20105},
    {"din_66003", 20106}, {"german", 20106}, {"x-ia5-german", 20106},
    {"sen_850200_b", 20107}, {"swedish", 20107}, {"x-ia5-swedish", 20107},
    {"norwegian", 20108}, {"ns_4551-1", 20108}, {"x-ia5-norwegian", 20108},
    {"x-chinese-cns", 20000},
    {"x-chinese-eten", 20002},
    {"x-cp20936", 20936},
    {"x-cp20949", 20949},
    {"x-europa", 29001},
    {"macintosh", 10000},
    {"x-mac-japanese", 10001},
    {"x-mac-chinesetrad", 10002},
    {"x-mac-korean", 10003},
    {"x-mac-arabic", 10004},
    {"x-mac-hebrew", 10005},
    {"x-mac-greek", 10006},
    {"x-mac-cyrillic", 10007},
    {"x-mac-chinesesimp", 10008},
    {"x-mac-romanian", 10010},
    {"x-mac-ukrainian", 10017},
    {"x-mac-thai", 10021},
    {"x-mac-ce", 10029},
    {"x-mac-icelandic", 10079},
    {"x-mac-turkish", 10081},
    {"x-mac-croatian", 10082},
};

// Ties the table to the count stated in the header. Adding or removing a name means updating both.
// Indexes are stored as unsigned short, so the table must stay within that range.
static_assert(std::size(kNames) == 365, "the encoding table holds 365 names");

// Only 'A' to 'Z' are folded; every other unit, including non-ASCII letters, passes through
// unchanged. 'Q' becomes 'q'.
constexpr char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// Bucket lists of indexes into kNames, built once.
struct Buckets {
  // One list per bucket of indexes into kNames, each in table order. If a name were listed twice,
  // the first occurrence would be the one found.
  std::array<std::vector<unsigned short>, kXmlEncodingBuckets> lists;
  Buckets() {
    for (size_t i = 0; i < std::size(kNames); ++i) {
      size_t sum = 0;
      // The cast keeps a byte above 127 from turning negative before it is added. Example: "us"
      // sums 'u' (117) and 's' (115) to 232, and 232 modulo 155 puts it in bucket 77, the same
      // bucket "US" hashes to.
      for (const char* p = kNames[i].name; *p; ++p) sum += Lower(static_cast<unsigned char>(*p));
      // The bucket must come from exactly the sum and modulus of XmlEncodingBucket.
      lists[sum % kXmlEncodingBuckets].push_back(static_cast<unsigned short>(i));
    }
  }
};

const Buckets& GetBuckets() {
  // The language runs this constructor once, on the first call, even when the first calls come
  // from several threads at once. Later calls return the same lists.
  static const Buckets buckets;
  return buckets;
}

// Only the name side is lowered, so this relies on every table entry being written in lower case.
bool SameName(const char* entry, std::u16string_view name) {
  size_t i = 0;
  for (; entry[i]; ++i)
    if (i >= name.size() || Lower(name[i]) != static_cast<unsigned char>(entry[i])) return false;
  // Catches a name longer than the entry. Example: "utf-8x" matches every byte of "utf-8" but
  // leaves a unit over.
  return i == name.size();
}

}  // namespace

size_t XmlEncodingBucket(std::u16string_view name) {
  size_t sum = 0;
  // An empty name sums to 0 and lands in bucket 0.
  for (char16_t c : name) sum += Lower(c);
  return sum % kXmlEncodingBuckets;
}

int XmlEncodingCodePage(std::u16string_view name) {
  // Returns before GetBuckets, so an empty name never causes the lists to be built.
  if (name.empty()) return 0;
  // Example: "Latin1" lowers to units summing to 585, which lands in bucket 120. There SameName
  // finds "latin1", whose own sum is 585 as well, and the lookup returns its code page.
  for (unsigned short i : GetBuckets().lists[XmlEncodingBucket(name)])
    if (SameName(kNames[i].name, name)) return kNames[i].code_page;
  // The result for a name in no bucket list; callers cannot tell it apart from an empty name.
  return 0;
}

const XmlEncodingName* XmlEncodingNames(size_t* count) {
  *count = std::size(kNames);
  return kNames;
}

}  // namespace Orvane

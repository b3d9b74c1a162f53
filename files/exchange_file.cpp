/*
 * Loads exchange XML files under fixed limits and moves macro records in and out of them.
 * LoadExchangeDocument reads the file with a size bound, decodes it, refuses too much markup or
 * nesting, checks for the expected root element and leaves the document at its start.
 * ExchangeAttributes reads one element's attributes with range and text checks and records only
 * the first failure in a shared ExchangeResult, so a reader can fetch every field and test the
 * result once. The event and macro-info readers and writers use the same attribute names in both
 * directions.
 */
#include "files/exchange_file.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "files/xml_document.h"
#include "files/xml_result_log.h"
#include "files/xml_text_codec.h"
#include "ui/text.h"

namespace Orvane {
namespace {

namespace fs = std::filesystem;

// At most kFileBytes + 1 bytes: one more tells that the file is too large,
// however large it claims to be or grows while it is read.
ExchangeStatus ReadBounded(const std::u16string& path, std::string& bytes) {
  const fs::path native(Velum::NativePath(path));
  std::error_code error;
  // A pipe or a device would block the read or never end: only plain files.
  if (!fs::is_regular_file(native, error)) return ExchangeStatus::kUnreadable;
  // An error from file_size, like a failed type check, is reported as kUnreadable.
  const std::uintmax_t size = fs::file_size(native, error);
  if (error) return ExchangeStatus::kUnreadable;
  if (size > ExchangeLimit::kFileBytes) return ExchangeStatus::kTooLarge;
  std::ifstream in(native, std::ios::binary);
  if (!in) return ExchangeStatus::kUnreadable;
  // One byte more than the file says it has: a file that grew meanwhile shows.
  bytes.resize(static_cast<size_t>(size) + 1);
  // A read shorter than requested sets failbit but not badbit, so only bad() counts as failure and
  // gcount() gives what arrived.
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) return ExchangeStatus::kUnreadable;
  bytes.resize(static_cast<size_t>(in.gcount()));
  // E.g. a file of 100 bytes that grew reads 101 bytes here; the loop then appends 4096-byte
  // blocks until the file ends or the bound is passed.
  if (bytes.size() > size) {
    // It grew: what is there now is read with the same bound.
    char extra[4096];
    while (bytes.size() <= ExchangeLimit::kFileBytes && in.read(extra, sizeof extra).gcount() > 0) {
      bytes.append(extra, static_cast<size_t>(in.gcount()));
    }
  }
  if (bytes.size() > ExchangeLimit::kFileBytes) return ExchangeStatus::kTooLarge;
  return ExchangeStatus::kOk;
}

// Takes the greatest level among the index records from 1 onward; that is the depth compared with
// kDepth.
uint32_t DeepestLevel(const XmlDocument& doc) {
  const XmlElementIndex& index = doc.index();
  uint32_t deepest = 0;
  for (uint32_t r = 1; r < index.size(); ++r) deepest = std::max(deepest, index[r].level());
  return deepest;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

ExchangeResult LoadExchangeDocument(const std::u16string& path, std::u16string_view root, XmlDocument& doc) {
  ExchangeResult result;
  std::string bytes;
  result.status = ReadBounded(path, bytes);
  if (!result.ok()) return result;

  uint32_t flags = 0;
  XmlResultLog log;
  // DecodeXmlFile fills flags and log, but neither is examined here.
  std::u16string text = DecodeXmlFile(std::move(bytes), &flags, &log);
  // Every element costs an index record: a file of nothing but tiny elements
  // would take far more memory than its size.
  if (static_cast<size_t>(std::count(text.begin(), text.end(), u'<')) > ExchangeLimit::kMarkup) {
    result.status = ExchangeStatus::kTooMany;
    result.where = u"markup";
    return result;
  }
  if (!doc.SetText(text)) {
    result.status = ExchangeStatus::kNotExchangeFile;
    return result;
  }
  // The decoded text is not used once SetText has succeeded, so its memory is released before the
  // depth walk.
  text.clear();
  text.shrink_to_fit();
  if (DeepestLevel(doc) > ExchangeLimit::kDepth) {
    result.status = ExchangeStatus::kTooDeep;
    return result;
  }
  // The root is searched for from the start; when it is missing, where names the root that was
  // expected.
  doc.ResetPos();
  if (!doc.FindElement(std::u16string(root))) {
    result.status = ExchangeStatus::kNotExchangeFile;
    result.where = std::u16string(root);
  }
  // The position is reset again so that callers start their own searches at the top.
  doc.ResetPos();
  return result;
}

// A failed save is reported as kUnreadable, with where left empty.
ExchangeResult SaveExchangeDocument(XmlDocument& doc, const std::u16string& path) {
  ExchangeResult result;
  if (!doc.SaveFile(path)) result.status = ExchangeStatus::kUnreadable;
  return result;
}

// lines admits only tab, line feed and carriage return beyond printable text. C0 and C1 controls,
// DEL, line and paragraph separators, bidi controls and unpaired surrogates are refused; a lead
// surrogate must be followed by a trail, and the pair is stepped over together.
bool IsUsableExchangeText(std::u16string_view text, bool lines) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (lines && (c == u'\t' || c == u'\n' || c == u'\r')) continue;
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
    if (c == 0x2028 || c == 0x2029) return false;                      // line and paragraph separators
    if ((c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)) return false;  // bidi controls
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
      ++i;
      continue;
    }
    if (c >= 0xDC00 && c <= 0xDFFF) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Attributes
// ---------------------------------------------------------------------------

void ExchangeAttributes::Fail(ExchangeStatus status, const std::u16string& name) {
  if (!result_.ok()) return;  // the first fault is the one reported
  result_.status = status;
  // where names the element and the attribute, e.g. "macroinfo/@times".
  result_.where = std::u16string(element_) + u"/@" + name;
}

// An attribute that is present but empty counts as missing.
bool ExchangeAttributes::Has(const std::u16string& name) const { return !doc_.GetAttribute(name).empty(); }

// A missing attribute yields missing, which is still checked against min and max; any failure
// returns 0. E.g. "007" reads 7, "-12" fails the range 0..255, "+5" and "-" fail as not digits,
// and "99999999999" reads exactly and then fails the range check.
int32_t ExchangeAttributes::Number(const std::u16string& name, int64_t min, int64_t max, int32_t missing) {
  const std::u16string text = doc_.GetAttribute(name);
  int64_t value = missing;
  if (!text.empty()) {
    // "%d" writes an optional minus and digits; eleven digits already pass
    // every 32-bit number, so longer texts need no arithmetic.
    size_t first = text[0] == u'-' ? 1 : 0;
    bool digits = text.size() > first && text.size() - first <= 11 &&
                  std::all_of(text.begin() + static_cast<long>(first), text.end(), IsDigit);
    if (!digits) {
      Fail(ExchangeStatus::kOutOfRange, name);
      return 0;
    }
    value = 0;
    for (size_t i = first; i < text.size(); ++i) value = value * 10 + (text[i] - u'0');
    if (first == 1) value = -value;
  }
  if (value < min || value > max) {
    Fail(ExchangeStatus::kOutOfRange, name);
    return 0;
  }
  return static_cast<int32_t>(value);
}

// Name refuses tabs and line breaks, while Text below allows them; both return empty and record
// kBadText for text that is too long or unusable.
std::u16string ExchangeAttributes::Name(const std::u16string& name, size_t max_length) {
  std::u16string text = doc_.GetAttribute(name);
  if (text.size() > max_length || !IsUsableExchangeText(text)) {
    Fail(ExchangeStatus::kBadText, name);
    return {};
  }
  return text;
}

std::u16string ExchangeAttributes::Text(const std::u16string& name, size_t max_length) {
  std::u16string text = doc_.GetAttribute(name);
  if (text.size() > max_length || !IsUsableExchangeText(text, true)) {
    Fail(ExchangeStatus::kBadText, name);
    return {};
  }
  return text;
}

// ---------------------------------------------------------------------------
// Events
// ---------------------------------------------------------------------------

void ReadExchangeEvents(XmlDocument& doc, std::vector<ExchangeEvent>& events, size_t& events_left,
                        ExchangeResult& result) {
  // Reads items from the current position until none is left or a fault was recorded. events_left
  // is shared across macros, so it bounds the file's total as well as each macro's.
  while (result.ok() && doc.FindElement(u"item")) {
    if (events.size() >= ExchangeLimit::kEventsPerMacro || events_left == 0) {
      result.status = ExchangeStatus::kTooMany;
      result.where = u"macroitems/item";
      return;
    }
    --events_left;
    ExchangeAttributes a(doc, u"macroitems/item", result);
    ExchangeEvent event;
    // A fault inside an item is recorded in result; the item is still appended, and the loop stops
    // before the next one.
    event.desc = a.Name(u"desc");
    event.type = a.Number(u"type", 0, 255);
    event.value = a.Number(u"value", 0, 0xFFFF);  // a virtual key; 666 stands for the non-US # key
    event.delay_time = a.Number(u"delay_time", 0, ExchangeLimit::kMaxDelay);
    events.push_back(std::move(event));
  }
}

void ReadExchangeMacroInfo(const XmlDocument& doc, bool with_id, ExchangeMacro& macro, ExchangeResult& result) {
  ExchangeAttributes a(doc, u"macroinfo", result);
  macro.name = a.Name(u"name");
  // The macro id is read only when with_id is set and may be any 32-bit value; times and type
  // default to 1 when missing.
  if (with_id) macro.macro_id = a.Number(u"macro_id", INT32_MIN, INT32_MAX);
  macro.play_times = a.Number(u"times", 1, ExchangeLimit::kMaxPlayTimes, 1);
  macro.delay_type = a.Number(u"type", 1, 3, 1);
  macro.delay_time = a.Number(u"delaytime", 0, ExchangeLimit::kMaxDelay);
}

// Writes the same attribute names that ReadExchangeMacroInfo reads, with numbers written through
// ExchangeNumber.
void WriteExchangeMacroInfo(XmlDocument& doc, bool with_id, const ExchangeMacro& macro) {
  doc.AddElement(u"macroinfo");
  doc.SetAttribute(u"name", macro.name);
  if (with_id) doc.SetAttribute(u"macro_id", ExchangeNumber(macro.macro_id));
  doc.SetAttribute(u"times", ExchangeNumber(macro.play_times));
  doc.SetAttribute(u"type", ExchangeNumber(macro.delay_type));
  doc.SetAttribute(u"delaytime", ExchangeNumber(macro.delay_time));
}

// Items are added inside macroitems; OutOfElement then returns the cursor to macroitems' level so
// that later elements become its siblings.
void WriteExchangeEvents(XmlDocument& doc, const std::vector<ExchangeEvent>& events) {
  doc.AddElement(u"macroitems");
  doc.IntoElement();
  for (const ExchangeEvent& event : events) {
    doc.AddElement(u"item");
    doc.SetAttribute(u"desc", event.desc);
    doc.SetAttribute(u"type", ExchangeNumber(event.type));
    doc.SetAttribute(u"value", ExchangeNumber(event.value));
    doc.SetAttribute(u"delay_time", ExchangeNumber(event.delay_time));
  }
  doc.OutOfElement();
}

std::u16string ExchangeNumber(int64_t value) { return Velum::ToU16(value); }

}  // namespace Orvane

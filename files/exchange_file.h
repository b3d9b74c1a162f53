// What the profile and macro exchange files share: the limits a file that is
// read must keep, the result of reading one, a macro with its events, and the
// checked reading of attributes.
//
// Exchange files come from anywhere, so a file is read whole and checked
// before anything of it is used: a file beyond a limit, with a number out of
// its range or a name that cannot be shown is refused as a whole, with a
// status the caller turns into a message. Files are written as UTF-8 with the
// declaration line, every element on a line of its own, CR LF line ends and
// numbers in decimal. Any thread; one file per object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Orvane {

class XmlDocument;

// The declaration every written file starts with.
inline constexpr char16_t kExchangeDeclaration[] = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

namespace ExchangeLimit {
inline constexpr uint64_t kFileBytes = 16u << 20;   // 16 MB
inline constexpr size_t kMarkup = 200000;           // '<' in the text: elements, comments, declarations
inline constexpr uint32_t kDepth = 8;               // element level below the root (profile files use 3)
inline constexpr size_t kKeyItems = 1024;
inline constexpr size_t kMacros = 256;
inline constexpr size_t kEventsPerMacro = 10000;
inline constexpr size_t kEvents = 20000;            // of all macros of one file together
inline constexpr size_t kNameLength = 259;          // characters of a name or description
inline constexpr size_t kPayloadLength = 4096;      // characters of a key's program, address or text
// Playback values: the macro page keeps play counts in 1..99 and delays in
// five digits; a larger value would keep the worker playing for days.
inline constexpr int32_t kMaxPlayTimes = 99;
inline constexpr int32_t kMaxDelay = 99999;         // milliseconds
}  // namespace ExchangeLimit

enum class ExchangeStatus {
  kOk,
  kUnreadable,       // missing, not a regular file, or it cannot be read (also: cannot be written)
  kTooLarge,         // more than ExchangeLimit::kFileBytes
  kNotExchangeFile,  // not well-formed XML, or not the expected root element
  kTooDeep,          // elements nested below ExchangeLimit::kDepth
  kTooMany,          // more markup, keys, macros or events than the limits allow
  kOutOfRange,       // a number that is not a decimal integer or lies outside its range
  kBadText,          // a name or text with control characters, or longer than its limit
};

struct ExchangeResult {
  ExchangeStatus status = ExchangeStatus::kOk;
  std::u16string where;  // the element and attribute at fault, for diagnostics

  bool ok() const { return status == ExchangeStatus::kOk; }
};

// One event of a macro (the columns of t_macrorecord without the ids and the
// index, which is the event's place in the list).
struct ExchangeEvent {
  int32_t type = 0;        // 2 key down, 3 key up (1 a delay)
  std::u16string desc;     // the key's event name
  int32_t value = 0;       // virtual key
  int32_t delay_time = 0;  // milliseconds after the event
  bool operator==(const ExchangeEvent&) const = default;
};

struct ExchangeMacro {
  std::u16string name;
  int32_t macro_id = 0;    // in the exporting database; profile files only
  int32_t play_times = 1;
  int32_t delay_type = 1;
  int32_t delay_time = 0;
  std::vector<ExchangeEvent> events;
  bool operator==(const ExchangeMacro&) const = default;
};

// Reads `path` into `doc` and checks it: a regular file of at most
// kFileBytes, no more markup than kMarkup, well formed, its root element
// named `root` and no element deeper than kDepth. The position is left at the
// top (ResetPos).
ExchangeResult LoadExchangeDocument(const std::u16string& path, std::u16string_view root, XmlDocument& doc);
// Writes a built document; kUnreadable when the file cannot be written (the
// old file, if any, is then left whole).
ExchangeResult SaveExchangeDocument(XmlDocument& doc, const std::u16string& path);

// Whether a name may be shown and stored: no control characters (C0, DEL,
// C1), no line or paragraph separators, no bidirectional embedding, override
// or isolate marks, no unpaired surrogates. With `lines`, tabs and line
// breaks are allowed (texts a key types).
bool IsUsableExchangeText(std::u16string_view text, bool lines = false);

// Checked reading of the current element's attributes. The first fault is
// kept in the result; later reads still return values, which the caller
// drops with the whole file.
class ExchangeAttributes {
 public:
  ExchangeAttributes(const XmlDocument& doc, std::u16string_view element, ExchangeResult& result)
      : doc_(doc), element_(element), result_(result) {}

  // A decimal integer within [min, max]; a missing or empty attribute reads
  // as `missing`, which must lie in the range as well.
  int32_t Number(const std::u16string& name, int64_t min, int64_t max, int32_t missing = 0);
  // A name of at most `max_length` characters that passes IsUsableExchangeText.
  std::u16string Name(const std::u16string& name, size_t max_length = ExchangeLimit::kNameLength);
  // The same, allowing tabs and line breaks.
  std::u16string Text(const std::u16string& name, size_t max_length);
  // Whether the attribute is there at all.
  bool Has(const std::u16string& name) const;

 private:
  void Fail(ExchangeStatus status, const std::u16string& name);

  const XmlDocument& doc_;
  std::u16string_view element_;
  ExchangeResult& result_;
};

// The attributes of `macroinfo` in both files: name, (profile files only)
// macro_id, times, type, delaytime. The reader stands on the element; the
// writer adds it after the current element and stays on it.
void ReadExchangeMacroInfo(const XmlDocument& doc, bool with_id, ExchangeMacro& macro, ExchangeResult& result);
void WriteExchangeMacroInfo(XmlDocument& doc, bool with_id, const ExchangeMacro& macro);

// The macro list element of both files: `macroitems` with one `item` per
// event (desc, type, value, delay_time). The reader stands inside
// `macroitems`; `events_left` is what the whole file may still hold and is
// counted down.
void ReadExchangeEvents(XmlDocument& doc, std::vector<ExchangeEvent>& events, size_t& events_left,
                        ExchangeResult& result);
// Adds `macroitems` after the current element and its items inside it; the
// position ends on `macroitems`.
void WriteExchangeEvents(XmlDocument& doc, const std::vector<ExchangeEvent>& events);

// The decimal text of a number, as every number of the files is written.
std::u16string ExchangeNumber(int64_t value);

}  // namespace Orvane

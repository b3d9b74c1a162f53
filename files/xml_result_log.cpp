/*
 * Appends each event as a self-closing pseudo-element with escaped attribute values. The fullness
 * check comes before appending, so the last accepted event can carry the text past kLimit.
 */
#include "files/xml_result_log.h"

#include "files/xml_attributes.h"
#include "ui/text.h"

namespace Orvane {

void XmlResultLog::Add(std::u16string_view event, std::initializer_list<Attribute> attributes) {
  if (Full()) return;
  text_ += u'<';
  text_ += event;
  for (const Attribute& a : attributes) {
    text_ += u' ';
    text_ += a.name;
    text_ += u"=\"";
    text_ += EscapeXmlValue(a.value);
    text_ += u'"';
  }
  text_ += u"/>";
}

std::u16string XmlResultLog::Number(long long value) { return Velum::ToU16(value); }

}  // namespace Orvane

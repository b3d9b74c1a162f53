// Builds the element index of an XML text in one left-to-right pass, logging
// every parse error it meets.
#pragma once

#include <cstddef>
#include <string_view>

namespace Orvane {

class XmlElementIndex;
class XmlResultLog;

// Replaces the contents of `index` with the elements of `text`. Errors that
// make the document ill-formed set kXmlIllFormed on record 0; "no_root_element"
// and "root_has_sibling" are logged without it.
void IndexXmlText(std::u16string_view text, XmlElementIndex* index, XmlResultLog* log);

// Where a tag ends as the indexer sees it: the first '>' from `from` that
// stands outside a quoted value, or text.size() when there is none.
size_t FindXmlTagEnd(std::u16string_view text, size_t from);

}  // namespace Orvane

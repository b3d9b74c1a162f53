/*
 * Reads and writes a profile's key assignments and macros as an XML exchange document. Read loads
 * the document and walks the profile's children twice: first it collects every macroinfo with its
 * nested events, then it resets the cursor and reads the profileinfo name and the keyitems. One
 * ExchangeResult is threaded through every reader, so the first fault stops the loops and all
 * three members are emptied. BuildProfileDocument produces the one document that both Text and
 * Write use.
 */
#include "files/profile_exchange_file.h"

#include <climits>

#include "files/xml_document.h"

namespace Orvane {
namespace {

// The largest main value a function type's table knows; ids and codes of the
// other types may be any non-negative number.
int64_t MaxMainValue(int32_t type) {
  switch (type) {
    case ExchangeKeyType::kDisabled:
      return 1;
    case ExchangeKeyType::kKey:
      return 255;  // key codes and the internal consumer codes 232..249
    case ExchangeKeyType::kMouse:
      return 8;
    case ExchangeKeyType::kMedia:
      return 7;
    case ExchangeKeyType::kShortcut:
      return 15;
    default:
      // Macros, picker items and the payload types 8..11 land here; with Number's lower bound of 0
      // their main value only has to be non-negative.
      return INT32_MAX;
  }
}

ExchangeKeyItem ReadKeyItem(const XmlDocument& doc, ExchangeResult& result) {
  ExchangeAttributes a(doc, u"keyitems/item", result);
  ExchangeKeyItem item;
  item.fn_layer = a.Number(u"fn_layer", 0, 15);
  item.key_code = a.Number(u"key_code", 0, 255);
  item.layout_value = a.Number(u"layout_value", INT32_MIN, INT32_MAX);
  item.layout_desc = a.Name(u"layout_desc");
  item.macro_type = a.Number(u"macro_type", 0, ExchangeKeyType::kPickerItem);
  // This bound depends on macro_type, so macro_type must be read first; for example, type 5
  // (mouse) accepts 0..8 and rejects 9.
  item.macro_value = a.Number(u"macro_value", 0, MaxMainValue(item.macro_type));
  item.macro_value2 = a.Number(u"macro_value2", INT32_MIN, INT32_MAX);
  item.macro_value3 = a.Number(u"macro_value3", INT32_MIN, INT32_MAX);
  item.macro_desc = a.Name(u"macro_desc");
  // Payload attributes are read only for types 8..11 that carry payload_type; has_payload then
  // makes the writer emit them again.
  if (ExchangeKeyType::HasPayload(item.macro_type) && a.Has(u"payload_type")) {
    item.has_payload = true;
    item.payload_type = a.Number(u"payload_type", INT32_MIN, INT32_MAX);
    item.payload_desc = a.Text(u"payload_desc", ExchangeLimit::kPayloadLength);
    item.payload_param = a.Text(u"payload_param", ExchangeLimit::kPayloadLength);
  }
  return item;
}

// A macro's events are nested inside its macroinfo here.
ExchangeMacro ReadMacroInfo(XmlDocument& doc, size_t& events_left, ExchangeResult& result) {
  ExchangeMacro macro;
  ReadExchangeMacroInfo(doc, true, macro, result);
  // The two OutOfElement calls bring the cursor back to this macroinfo, so the caller's next
  // FindElement continues with its following siblings.
  doc.IntoElement();
  if (doc.FindElement(u"macroitems")) {
    doc.IntoElement();
    ReadExchangeEvents(doc, macro.events, events_left, result);
    doc.OutOfElement();
  }
  doc.OutOfElement();
  return macro;
}

}  // namespace

ExchangeResult ProfileExchangeFile::Read(const std::u16string& path) {
  name.clear();
  keys.clear();
  macros.clear();
  XmlDocument doc;
  ExchangeResult result = LoadExchangeDocument(path, u"profile", doc);
  if (!result.ok()) return result;

  // The macros first, wherever they stand among the profile's children.
  doc.FindElement(u"profile");
  doc.IntoElement();
  // This is one counter shared by every macro's read and never reset between macros.
  size_t events_left = ExchangeLimit::kEvents;
  while (result.ok() && doc.FindElement(u"macroinfo")) {
    // The check comes before push_back, so kMacros macros are accepted and the one after them
    // fails with kTooMany.
    if (macros.size() >= ExchangeLimit::kMacros) {
      result = {ExchangeStatus::kTooMany, u"macroinfo"};
      break;
    }
    macros.push_back(ReadMacroInfo(doc, events_left, result));
  }

  // Then the profile: its information, and the key items after it.
  doc.ResetPos();
  doc.FindElement(u"profile");
  doc.IntoElement();
  if (result.ok() && doc.FindElement(u"profileinfo")) {
    // Not used by an import (the file's name names the profile), so a name
    // that could not be shown is dropped rather than refusing the file.
    std::u16string info = doc.GetAttribute(u"name");
    // A name that is too long or not usable leaves name empty rather than failing the read.
    if (info.size() <= ExchangeLimit::kNameLength && IsUsableExchangeText(info)) name = std::move(info);
  }
  if (result.ok() && doc.FindElement(u"keyitems")) {
    doc.IntoElement();
    while (result.ok() && doc.FindElement(u"item")) {
      if (keys.size() >= ExchangeLimit::kKeyItems) {
        result = {ExchangeStatus::kTooMany, u"keyitems/item"};
        break;
      }
      keys.push_back(ReadKeyItem(doc, result));
    }
  }

  // Entries read before the fault are discarded too, so a failed read never leaves a partial
  // profile.
  if (!result.ok()) {
    name.clear();
    keys.clear();
    macros.clear();
  }
  return result;
}

namespace {

void BuildProfileDocument(const ProfileExchangeFile& file, XmlDocument& doc) {
  const std::u16string& name = file.name;
  const std::vector<ExchangeKeyItem>& keys = file.keys;
  const std::vector<ExchangeMacro>& macros = file.macros;
  doc.SetText(kExchangeDeclaration);
  doc.AddElement(u"profile");
  doc.IntoElement();
  doc.AddElement(u"profileinfo");
  doc.SetAttribute(u"name", name);
  doc.AddElement(u"keyitems");
  doc.IntoElement();
  for (const ExchangeKeyItem& item : keys) {
    doc.AddElement(u"item");
    doc.SetAttribute(u"fn_layer", ExchangeNumber(item.fn_layer));
    doc.SetAttribute(u"key_code", ExchangeNumber(item.key_code));
    doc.SetAttribute(u"layout_value", ExchangeNumber(item.layout_value));
    doc.SetAttribute(u"layout_desc", item.layout_desc);
    doc.SetAttribute(u"macro_type", ExchangeNumber(item.macro_type));
    doc.SetAttribute(u"macro_value", ExchangeNumber(item.macro_value));
    doc.SetAttribute(u"macro_value2", ExchangeNumber(item.macro_value2));
    doc.SetAttribute(u"macro_value3", ExchangeNumber(item.macro_value3));
    doc.SetAttribute(u"macro_desc", item.macro_desc);
    if (item.has_payload) {
      doc.SetAttribute(u"payload_type", ExchangeNumber(item.payload_type));
      doc.SetAttribute(u"payload_desc", item.payload_desc);
      doc.SetAttribute(u"payload_param", item.payload_param);
    }
  }
  // Stepping out of keyitems makes each macroinfo a sibling added after it.
  doc.OutOfElement();
  for (const ExchangeMacro& macro : macros) {
    WriteExchangeMacroInfo(doc, true, macro);
    // The events become children of the macroinfo, which is the nesting that ReadMacroInfo
    // expects.
    doc.IntoElement();
    WriteExchangeEvents(doc, macro.events);
    doc.OutOfElement();
  }
  doc.OutOfElement();
}

}  // namespace

// This builds the same document as Write, so the text equals what Write saves before encoding.
std::u16string ProfileExchangeFile::Text() const {
  XmlDocument doc;
  BuildProfileDocument(*this, doc);
  return doc.GetText();
}

ExchangeResult ProfileExchangeFile::Write(const std::u16string& path) const {
  XmlDocument doc;
  BuildProfileDocument(*this, doc);
  return SaveExchangeDocument(doc, path);
}

}  // namespace Orvane

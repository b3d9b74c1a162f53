#include "files/macro_exchange_file.h"

#include "files/xml_document.h"

namespace Orvane {
namespace {

void BuildMacroDocument(const ExchangeMacro& macro, XmlDocument& doc) {
  doc.SetText(kExchangeDeclaration);
  doc.AddElement(u"macro");
  doc.IntoElement();
  WriteExchangeMacroInfo(doc, false, macro);  // its events follow as a sibling
  WriteExchangeEvents(doc, macro.events);
  doc.OutOfElement();
}

}  // namespace

ExchangeResult MacroExchangeFile::Read(const std::u16string& path) {
  macro = ExchangeMacro{};
  XmlDocument doc;
  ExchangeResult result = LoadExchangeDocument(path, u"macro", doc);
  if (!result.ok()) return result;

  doc.FindElement(u"macro");
  doc.IntoElement();
  if (!doc.FindElement(u"macroinfo")) return {ExchangeStatus::kNotExchangeFile, u"macroinfo"};
  // The name an import gives is the file's; this one is checked all the
  // same, as every text of the file is.
  ReadExchangeMacroInfo(doc, false, macro, result);
  if (result.ok() && doc.FindElement(u"macroitems")) {
    doc.IntoElement();
    size_t events_left = ExchangeLimit::kEvents;
    ReadExchangeEvents(doc, macro.events, events_left, result);
  }
  if (!result.ok()) macro = ExchangeMacro{};
  return result;
}

std::u16string MacroExchangeFile::Text() const {
  XmlDocument doc;
  BuildMacroDocument(macro, doc);
  return doc.GetText();
}

ExchangeResult MacroExchangeFile::Write(const std::u16string& path) const {
  XmlDocument doc;
  BuildMacroDocument(macro, doc);
  return SaveExchangeDocument(doc, path);
}

}  // namespace Orvane

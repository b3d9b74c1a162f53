#include "files/macro_exchange_file.h"

#include "files/xml_document.h"

namespace Orvane {
namespace {

void BuildMacroDocument(const ExchangeMacro& macro, XmlDocument& doc) {
  doc.SetText(kExchangeDeclaration);
  doc.AddElement(u"macro");
  doc.IntoElement();
  doc.AddElement(u"macroinfo");
  doc.SetAttribute(u"name", macro.name);
  doc.SetAttribute(u"times", ExchangeNumber(macro.play_times));
  doc.SetAttribute(u"type", ExchangeNumber(macro.delay_type));
  doc.SetAttribute(u"delaytime", ExchangeNumber(macro.delay_time));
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
  ExchangeAttributes a(doc, u"macroinfo", result);
  // The name is the file's; this one is checked all the same, as every text of the file is.
  macro.name = a.Name(u"name");
  macro.play_times = a.Number(u"times", 1, ExchangeLimit::kMaxPlayTimes, 1);
  macro.delay_type = a.Number(u"type", 1, 3, 1);
  macro.delay_time = a.Number(u"delaytime", 0, ExchangeLimit::kMaxDelay);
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

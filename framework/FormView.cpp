// What the module form shows a host of its query.
#include "framework/ModuleForm.h"

namespace kestrin {

const TMenuEntryList* TModuleForm::MenuEntries() const {
  return MenuEntryList.get();
}

TModuleFormState TModuleForm::State() const {
  TModuleFormState s;
  s.Query = Query;
  s.EntryCode = EntryCode;
  s.FreqCode = FreqCode;
  s.DateFormat = DATEFMT;
  s.NaFormat = NA;
  s.Decimals = DEC;
  s.Comma = COM;
  s.DefaultWidth = GDEFW;
  s.AutoWidth = GAUTO;
  s.StartRow = SROW;
  s.StartCol = SCOL;
  s.LocalPort = LocalPort;
  s.DataFolder = GsDbfPath;
  s.ClientFolder = GsSetupini;
  return s;
}

void TModuleForm::SetLanguage(const std::string& langCode) {
  if (closed_ || langCode == Query.LangCode) return;
  Query.LangCode = langCode;
  ApplyLanguage();
}

}  // namespace kestrin

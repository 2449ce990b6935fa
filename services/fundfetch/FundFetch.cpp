// The fund fetcher package. The data store keeps every table in one form
// (code, item, date, value), so the fetchers are the one writer of FetchKit;
// the table's catalogue entry says whether it has dates. The frequency code
// is the entry's; the table's own frequency in the catalogue is the one that
// counts.
#include "services/fundfetch/FundFetch.h"

#include <exception>
#include <memory>

#include "platform/Dialogs.h"
#include "services/datastore/DataStore.h"
#include "services/dialogkit/PluginDialog.h"
#include "services/fetchkit/FetchKit.h"

namespace kestrin {
inline namespace fundfetch {

namespace {

constexpr const char* kLinkMark = "FTT";

// The announcement window: the text in a read-only memo and an OK button.
class TMemoWindow : public dialogkit::TPluginDialog {
 public:
  TMemoWindow(const std::string& title, const std::string& text) : TPluginDialog("C") {
    Name = "frmMemo";
    Caption = title;
    Sizeable = true;
    SetClientSize(560, 420);
    BitCancel->Visible = false;
    memText = Make<TMemo>(this, "memText", 10, 10, 540, 352);
    memText->ReadOnly = true;
    memText->WordWrap = true;
    memText->ScrollBars = 2;
    memText->Lines.SetText(text);
  }
  const char* ClassName() const override { return "TMemoWindow"; }
  TMemo* memText;  // owned by the form

 protected:
  bool Accept() override { return true; }
};

}  // namespace

void PUTNODBDE(const TFetchRequest& request, TFetchSink& sink, const std::string& table) {
  fetch::FetchTable(request, sink, table, kLinkMark);
}

void PUTNODMUL(const TFetchRequest& request, TFetchSink& sink, const std::string& table) {
  fetch::FetchTable(request, sink, table, kLinkMark, fetch::TFetchShape::Lines);
}

void PUTFSHLRBDE(const TFetchRequest& request, TFetchSink& sink, const std::string& table,
                 const std::string& freq) {
  fetch::FetchTable(request, sink, table, kLinkMark);
}

void PUTEXKBXBDE(const TFetchRequest& request, TFetchSink& sink, const std::string& table,
                 const std::string& freq) {
  fetch::FetchTable(request, sink, table, kLinkMark);
}

void ShowMenoText(const std::string& dataFolder, const std::string& table,
                  const std::string& memoField, const std::string& title, int recordNumber) {
  std::optional<std::string> text;
  try {
    text = TDataStore::OpenFolder(dataFolder)->MemoText(table, memoField, recordNumber);
  } catch (const std::exception& e) {
    ShowDataStoreError(e);
    return;
  }
  if (!text) {
    ShowMessage("尚無資料!");
    return;
  }
  auto window = std::make_unique<TMemoWindow>(title, *text);
  window->ShowModal();
}

}  // namespace fundfetch
}  // namespace kestrin

// pkLayout: the table layout dialog. It offers the layout codes that make sense
// for the entry's data shape, each described by what goes onto the page
// selector, down the rows and across the columns, and answers the chosen code
// (the current one when the user cancels).
#include <string>
#include <vector>

#include "contracts/Plugins.h"
#include "platform/Classes.h"
#include "platform/SysUtils.h"
#include "services/coreutil/CoreUtil.h"
#include "services/dialogkit/PluginDialog.h"

namespace kestrin {
namespace {

struct TLayoutInfo {
  int code;
  const char* pageC;
  const char* rowsC;
  const char* colsC;
  const char* pageE;
  const char* rowsE;
  const char* colsE;
};

// Codes 0 to 21 put one of the three dimensions on the page selector and lay
// the other two over rows and columns; 30 and 31 put a further dimension of
// the data (four or more) on the page selector.
constexpr TLayoutInfo kLayouts[] = {
    {0, "代碼", "日期", "項目", "codes", "dates", "items"},
    {1, "代碼", "項目", "日期", "codes", "items", "dates"},
    {10, "項目", "日期", "代碼", "items", "dates", "codes"},
    {11, "項目", "代碼", "日期", "items", "codes", "dates"},
    {20, "日期", "代碼", "項目", "dates", "codes", "items"},
    {21, "日期", "項目", "代碼", "dates", "items", "codes"},
    {30, "其他維度", "日期", "項目", "further dimension", "dates", "items"},
    {31, "其他維度", "項目", "日期", "further dimension", "items", "dates"},
};

// The codes offered for a dimension code. Two-dimensional data has one fixed
// page dimension, so only the swap within the current family makes sense.
std::vector<int> OfferedCodes(const std::string& dimCode, int current) {
  int dim = StrToIntDef(dimCode, 3);
  if (dim == 2) return current < 10 ? std::vector<int>{0, 1} : std::vector<int>{10, 11};
  if (dim >= 4) return {0, 1, 10, 11, 20, 21, 30, 31};
  return {0, 1, 10, 11, 20, 21};
}

const TLayoutInfo* Info(int code) {
  for (const TLayoutInfo& l : kLayouts)
    if (l.code == code) return &l;
  return nullptr;
}

class TLayoutDialog : public dialogkit::TPluginDialog {
 public:
  TLayoutDialog(const std::string& lang, int current, const std::string& dimCode,
                const std::string& dataFolder, const std::string& freqAndEntry)
      : TPluginDialog(lang), codes_(OfferedCodes(dimCode, current)) {
    Caption = Tr("表格轉置", "Table Layout");
    int rows = static_cast<int>(codes_.size());
    SetClientSize(420, 110 + rows * 24);
    auto* lab = Make<TLabel>(this, "labEntry", 12, 10, 396, 20);
    lab->Caption = Tr("資料項: ", "Entry: ") + EntryCaption(dataFolder, freqAndEntry);
    rdoLayout = Make<TRadioGroup>(this, "rdoLayout", 12, 34, 396, 30 + rows * 24);
    rdoLayout->Caption = Tr("分頁 / 列 / 行", "Page / rows / columns");
    for (int code : codes_) rdoLayout->Items.Add(Describe(*Info(code)));
    for (size_t i = 0; i < codes_.size(); ++i)
      if (codes_[i] == current) rdoLayout->SetItemIndex(static_cast<int>(i));
  }
  const char* ClassName() const override { return "TLayoutDialog"; }

  int Chosen = -1;         // the code after OK
  TRadioGroup* rdoLayout;  // owned by the form

 protected:
  bool Accept() override {
    int i = rdoLayout->ItemIndex();
    if (i < 0 || i >= static_cast<int>(codes_.size())) {
      Refuse(Tr("請選擇表格的排列方式", "Please choose a layout"));
      return false;
    }
    Chosen = codes_[static_cast<size_t>(i)];
    return true;
  }

 private:
  // The entry's caption from the modules' menu definitions in the data
  // folder, found by its entry code (what follows the frequency letter);
  // the code itself when no definition lists it.
  std::string EntryCaption(const std::string& dataFolder, const std::string& freqAndEntry) const {
    const std::string code = freqAndEntry.size() > 1 ? freqAndEntry.substr(1) : freqAndEntry;
    for (const char* module : {"SGP", "SFU", "CEI"}) {
      const std::string file = MenuDefinitionFileName(module, dataFolder);
      if (!FileExists(file)) continue;
      TMenuGroupList groups;
      TMenuEntryList entries;
      try {
        ParseMenuDefinition(ReadFileText(file), file, groups, entries);
      } catch (const std::exception&) {
        continue;
      }
      for (const TsysMenu& e : entries)
        if (e.EntryCode() == code) return Chinese() ? e.CaptionC() : e.CaptionE();
    }
    return code;
  }

  std::string Describe(const TLayoutInfo& l) const {
    if (Chinese())
      return IntToStr(l.code) + "  分頁: " + l.pageC + "  列: " + l.rowsC + "  行: " + l.colsC;
    return IntToStr(l.code) + "  page: " + l.pageE + ", rows: " + l.rowsE + ", columns: " + l.colsE;
  }
  std::vector<int> codes_;
};

class TSetup3DClass : public TS3DClass {
 public:
  using TS3DClass::TS3DClass;
  const char* ClassName() const override { return "TSetup3DClass"; }

  int PickLayout(const std::string& lang, int layout, const std::string& dimCode,
                 const std::string& dataFolder, const std::string& freqAndEntry) override {
    TLayoutDialog dialog(lang, layout, dimCode, dataFolder, freqAndEntry);
    if (dialog.ShowModal() != mrOk) return layout;
    return dialog.Chosen;
  }
};

KESTRIN_REGISTER_CLASS(TSetup3DClass, "TSetup3DClass")

}  // namespace
}  // namespace kestrin

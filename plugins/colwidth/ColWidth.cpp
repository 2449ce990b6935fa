// pkColWidth: the column-width dialog. The user sets GAUTO (fitted widths are
// not capped) with a check box and GDEFW (the default column width in pixels,
// also the smallest cap for fitted widths) in an edit box; both are changed in
// place, and the answer says whether either changed.
#include <string>

#include "contracts/Plugins.h"
#include "platform/Classes.h"
#include "platform/SysUtils.h"
#include "services/dialogkit/PluginDialog.h"

namespace kestrin {
namespace {

// Sensible bounds for a column width in pixels.
constexpr int kMinWidth = 20;
constexpr int kMaxWidth = 1000;

class TColWidthDialog : public dialogkit::TPluginDialog {
 public:
  TColWidthDialog(const std::string& lang, bool gauto, int gdefw) : TPluginDialog(lang) {
    Caption = Tr("欄寬設定", "Column Width");
    SetClientSize(320, 170);
    chkAuto = Make<TCheckBox>(this, "chkAuto", 16, 16, 290, 22);
    chkAuto->Caption =
        Tr("自動欄寬 (依內容放寬, 不設上限)", "Auto width (fit to contents, no cap)");
    chkAuto->Checked = gauto;
    auto* lab = Make<TLabel>(this, "labWidth", 16, 56, 150, 20);
    lab->Caption = Tr("預設欄寬 (像素):", "Default width (pixels):");
    edtWidth = Make<TEdit>(this, "edtWidth", 170, 52, 80, 22);
    edtWidth->Text = IntToStr(gdefw);
    auto* range = Make<TLabel>(this, "labRange", 16, 86, 290, 20);
    range->Caption = Tr("範圍 20 到 1000", "From 20 to 1000");
  }
  const char* ClassName() const override { return "TColWidthDialog"; }

  // The settings after OK.
  bool AutoWidth = false;
  int DefaultWidth = 0;

  TCheckBox* chkAuto;  // owned by the form
  TEdit* edtWidth;     // owned by the form

 protected:
  bool Accept() override {
    int w = 0;
    if (!TryStrToInt(edtWidth->Text, w) || w < kMinWidth || w > kMaxWidth) {
      Refuse(Tr("欄寬請輸入 20 到 1000 之間的整數", "Please enter a column width from 20 to 1000"));
      edtWidth->SetFocus();
      edtWidth->SelectAll();
      return false;
    }
    AutoWidth = chkAuto->Checked;
    DefaultWidth = w;
    return true;
  }
};

class TSGDWClass : public TSGDWCls {
 public:
  using TSGDWCls::TSGDWCls;
  const char* ClassName() const override { return "TSGDWClass"; }

  bool EditColumnWidths(const std::string& lang, bool& gauto, int& gdefw) override {
    TColWidthDialog dialog(lang, gauto, gdefw);
    if (dialog.ShowModal() != mrOk) return false;
    bool changed = dialog.AutoWidth != gauto || dialog.DefaultWidth != gdefw;
    gauto = dialog.AutoWidth;
    gdefw = dialog.DefaultWidth;
    return changed;
  }
};

KESTRIN_REGISTER_CLASS(TSGDWClass, "TSGDWClass")

}  // namespace
}  // namespace kestrin

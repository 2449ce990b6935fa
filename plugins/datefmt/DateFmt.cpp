// pkDateFmt: the date display format dialog. It lists every date format code
// of the utility library with its name and an example, previews the selected
// one on a day, a month and a year, and answers the chosen code (the current
// one when the user cancels).
#include <string>
#include <vector>

#include "contracts/Plugins.h"
#include "platform/Classes.h"
#include "services/coreutil/TextUtil.h"
#include "services/dialogkit/ListChoice.h"

namespace kestrin {
namespace {

std::vector<dialogkit::TChoice> DateFormatChoices(bool chinese) {
  std::vector<dialogkit::TChoice> v;
  for (const TDateFormatInfo& f : DateFormatCodes()) {
    std::string name = chinese ? f.NameC : f.NameE;
    std::string preview = GetDateFormat("20240102", f.Code) + "    " +
                          GetDateFormat("202401", f.Code) + "    " + GetDateFormat("2024", f.Code);
    v.push_back({f.Code, f.Code + "  " + name + "  " + f.Example,
                 (chinese ? "預覽: " : "Preview: ") + preview});
  }
  return v;
}

class TBoxDateFmtClass : public TBoxDCls {
 public:
  using TBoxDCls::TBoxDCls;
  const char* ClassName() const override { return "TBoxDateFmtClass"; }

  // The modules always pass 1 and 0; the dialog needs neither.
  std::string PickDateFormat(const std::string& lang, const std::string& current, int,
                             int) override {
    bool chinese = dialogkit::IsChinese(lang);
    dialogkit::TListChoiceDialog dialog(lang, chinese ? "日期格式" : "Date Format",
                                        DateFormatChoices(chinese), current);
    if (dialog.ShowModal() != mrOk) return current;
    return dialog.Chosen;
  }
};

KESTRIN_REGISTER_CLASS(TBoxDateFmtClass, "TBoxDateFmtClass")

}  // namespace
}  // namespace kestrin

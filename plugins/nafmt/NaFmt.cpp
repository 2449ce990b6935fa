// pkNaFmt: the NA display format dialog. It lists every NA format of the
// utility library with its name and what an empty data cell shows under it,
// and answers the chosen format (the current one when the user cancels).
#include <string>
#include <vector>

#include "contracts/Plugins.h"
#include "platform/Classes.h"
#include "services/coreutil/CoreUtil.h"
#include "services/dialogkit/ListChoice.h"

namespace kestrin {
namespace {

std::vector<dialogkit::TChoice> NaChoices(bool chinese) {
  std::vector<dialogkit::TChoice> v;
  for (const TNaFormatInfo& f : NaFormats()) {
    std::string shown = GetNaSing(f.Format);
    if (shown.empty()) shown = chinese ? "(空白)" : "(blank)";
    std::string name = chinese ? f.NameC : f.NameE;
    v.push_back({f.Format, name + "  →  " + shown,
                 (chinese ? "空白資料顯示為: " : "Empty cells show: ") + shown});
  }
  return v;
}

class TNaBoxClass : public TNaBoxCls {
 public:
  using TNaBoxCls::TNaBoxCls;
  const char* ClassName() const override { return "TNaBoxClass"; }

  std::string PickNaFormat(const std::string& lang, const std::string& current) override {
    bool chinese = dialogkit::IsChinese(lang);
    dialogkit::TListChoiceDialog dialog(lang, chinese ? "NA格式" : "NA Format", NaChoices(chinese),
                                        current);
    if (dialog.ShowModal() != mrOk) return current;
    return dialog.Chosen;
  }
};

KESTRIN_REGISTER_CLASS(TNaBoxClass, "TNaBoxClass")

}  // namespace
}  // namespace kestrin

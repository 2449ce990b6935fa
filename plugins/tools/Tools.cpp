// pkTools: the quick-tool menu editor. The module describes the commands of its
// four drop-down menus in the menu catalogue ("header,9999;" then
// "caption,code;" per command, a tab after each menu); the user picks which
// commands, and where separators ("XXXX"), the grid's pop-up menu copies. The
// menu code list NENU (four-character codes, each followed by ";") is edited
// in place; the answer says whether it changed.
#include <algorithm>
#include <string>
#include <vector>

#include "contracts/Plugins.h"
#include "platform/Classes.h"
#include "platform/SysUtils.h"
#include "services/dialogkit/PluginDialog.h"

namespace kestrin {
namespace {

constexpr const char* kSeparator = "XXXX";
constexpr const char* kHeaderCode = "9999";

struct TCommand {
  std::string Caption;
  std::string Code;
};
struct TMenu {
  std::string Header;
  std::vector<TCommand> Commands;
};

// Reads the catalogue. The code is what follows the last comma of an entry,
// so captions may hold commas; entries without a comma are skipped.
std::vector<TMenu> ParseCatalogue(const std::string& catalogue) {
  std::vector<TMenu> menus;
  size_t start = 0;
  while (start < catalogue.size()) {
    size_t tab = catalogue.find('\t', start);
    std::string part =
        catalogue.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
    start = tab == std::string::npos ? catalogue.size() : tab + 1;
    TMenu menu;
    size_t p = 0;
    while (p < part.size()) {
      size_t semi = part.find(';', p);
      std::string entry = part.substr(p, semi == std::string::npos ? std::string::npos : semi - p);
      p = semi == std::string::npos ? part.size() : semi + 1;
      size_t comma = entry.rfind(',');
      if (comma == std::string::npos) continue;
      TCommand c{entry.substr(0, comma), Trim(entry.substr(comma + 1))};
      if (c.Code == kHeaderCode)
        menu.Header = c.Caption;
      else
        menu.Commands.push_back(c);
    }
    if (!menu.Header.empty() || !menu.Commands.empty()) menus.push_back(std::move(menu));
  }
  return menus;
}

// The codes of a menu code list; pieces that are not four characters are dropped.
std::vector<std::string> ParseCodeList(const std::string& nenu) {
  std::vector<std::string> codes;
  size_t p = 0;
  while (p < nenu.size()) {
    size_t semi = nenu.find(';', p);
    std::string piece =
        Trim(nenu.substr(p, semi == std::string::npos ? std::string::npos : semi - p));
    p = semi == std::string::npos ? nenu.size() : semi + 1;
    if (piece.size() == 4) codes.push_back(piece);
  }
  return codes;
}

std::string JoinCodeList(const std::vector<std::string>& codes) {
  std::string s;
  for (const auto& c : codes) s += c + ";";
  return s;
}

class TToolsDialog : public dialogkit::TPluginDialog {
 public:
  TToolsDialog(const std::string& lang, const std::string& nenu, const std::string& catalogue)
      : TPluginDialog(lang), menus_(ParseCatalogue(catalogue)), codes_(ParseCodeList(nenu)) {
    Caption = Tr("編輯工具選單", "Edit Tools Menu");
    SetClientSize(560, 400);
    auto* labMenu = Make<TLabel>(this, "labMenu", 12, 10, 220, 20);
    labMenu->Caption = Tr("選單指令", "Menu commands");
    cmbMenu = Make<TComboBox>(this, "cmbMenu", 12, 32, 220, 22);
    cmbMenu->Style = TComboBoxStyle::csDropDownList;
    for (const auto& m : menus_) cmbMenu->Items.Add(m.Header);
    cmbMenu->OnClick = [this](TObject*) { FillCommands(); };
    lstCommand = Make<TListBox>(this, "lstCommand", 12, 60, 220, 280);
    auto* labTools = Make<TLabel>(this, "labTools", 328, 10, 220, 20);
    labTools->Caption = Tr("工具選單", "Tools menu");
    lstTools = Make<TListBox>(this, "lstTools", 328, 32, 220, 308);

    BitAdd = Make<TButton>(this, "BitAdd", 242, 60, 76, 28);
    BitAdd->Caption = Tr("加入 →", "Add →");
    BitAdd->OnClick = [this](TObject*) { AddSelected(); };
    BitRemove = Make<TButton>(this, "BitRemove", 242, 96, 76, 28);
    BitRemove->Caption = Tr("← 移除", "← Remove");
    BitRemove->OnClick = [this](TObject*) { RemoveSelected(); };
    BitSeparator = Make<TButton>(this, "BitSeparator", 242, 132, 76, 28);
    BitSeparator->Caption = Tr("分隔線", "Separator");
    BitSeparator->OnClick = [this](TObject*) { Insert(kSeparator); };
    BitUp = Make<TButton>(this, "BitUp", 242, 188, 76, 28);
    BitUp->Caption = Tr("上移", "Up");
    BitUp->OnClick = [this](TObject*) { Move(-1); };
    BitDown = Make<TButton>(this, "BitDown", 242, 224, 76, 28);
    BitDown->Caption = Tr("下移", "Down");
    BitDown->OnClick = [this](TObject*) { Move(+1); };

    if (!menus_.empty()) cmbMenu->Choose(0);
    FillTools(-1);
  }
  const char* ClassName() const override { return "TToolsDialog"; }

  std::string Result;  // the menu code list after OK

  // Owned by the form. The lines of both lists are keyed with the command
  // codes (a separator with its code).
  TComboBox* cmbMenu;
  TListBox* lstCommand;
  TListBox* lstTools;
  TButton* BitAdd;
  TButton* BitRemove;
  TButton* BitSeparator;
  TButton* BitUp;
  TButton* BitDown;

 protected:
  bool Accept() override {
    Result = JoinCodeList(codes_);
    return true;
  }

 private:
  // What the tools menu shows for a code.
  std::string LineText(const std::string& code) const {
    if (code == kSeparator) return "────────";
    for (const auto& m : menus_)
      for (const auto& c : m.Commands)
        if (c.Code == code) return c.Caption + "  (" + m.Header + ")";
    return code + Tr("  (不在選單中)", "  (not in the menus)");
  }

  void FillCommands() {
    lstCommand->Items.Clear();
    int m = cmbMenu->ItemIndex;
    if (m < 0 || m >= static_cast<int>(menus_.size())) return;
    for (const auto& c : menus_[static_cast<size_t>(m)].Commands)
      lstCommand->Items.SetKey(lstCommand->Items.Add(c.Caption), c.Code);
  }

  void FillTools(int select) {
    lstTools->Items.Clear();
    for (const auto& code : codes_)
      lstTools->Items.SetKey(lstTools->Items.Add(LineText(code)), code);
    lstTools->ItemIndex = select;
  }

  // Adds the chosen command at the end of the tools menu; a command already
  // there is only selected.
  void AddSelected() {
    int m = cmbMenu->ItemIndex, c = lstCommand->ItemIndex;
    if (m < 0 || m >= static_cast<int>(menus_.size())) return;
    const auto& cmds = menus_[static_cast<size_t>(m)].Commands;
    if (c < 0 || c >= static_cast<int>(cmds.size())) return;
    const std::string& code = cmds[static_cast<size_t>(c)].Code;
    auto it = std::find(codes_.begin(), codes_.end(), code);
    if (it != codes_.end()) {
      lstTools->ItemIndex = static_cast<int>(it - codes_.begin());
      return;
    }
    Insert(code);
  }

  void Insert(const std::string& code) {
    codes_.push_back(code);
    FillTools(static_cast<int>(codes_.size()) - 1);
  }

  void RemoveSelected() {
    int i = lstTools->ItemIndex;
    if (i < 0 || i >= static_cast<int>(codes_.size())) return;
    codes_.erase(codes_.begin() + i);
    FillTools(std::min(i, static_cast<int>(codes_.size()) - 1));
  }

  void Move(int by) {
    int i = lstTools->ItemIndex, j = i + by;
    int n = static_cast<int>(codes_.size());
    if (i < 0 || i >= n || j < 0 || j >= n) return;
    std::swap(codes_[static_cast<size_t>(i)], codes_[static_cast<size_t>(j)]);
    FillTools(j);
  }

  std::vector<TMenu> menus_;
  std::vector<std::string> codes_;
};

class TUsrMuClass : public TUsrMu_Cls {
 public:
  using TUsrMu_Cls::TUsrMu_Cls;
  const char* ClassName() const override { return "TUsrMuClass"; }

  bool EditToolMenu(std::string& nenu, const std::string& lang,
                    const std::string& catalogue) override {
    TToolsDialog dialog(lang, nenu, catalogue);
    if (dialog.ShowModal() != mrOk || dialog.Result == nenu) return false;
    nenu = dialog.Result;
    return true;
  }
};

KESTRIN_REGISTER_CLASS(TUsrMuClass, "TUsrMuClass")

}  // namespace
}  // namespace kestrin

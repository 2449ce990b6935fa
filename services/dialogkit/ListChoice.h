// A dialog that lets the user choose one value from a list, each line with its
// own preview shown below the list when it is selected. The date-format and
// NA-format packages are built on it.
#pragma once

#include <string>
#include <vector>

#include "services/dialogkit/PluginDialog.h"

namespace kestrin::dialogkit {

struct TChoice {
  std::string Value;    // what the operation answers
  std::string Text;     // the line in the list
  std::string Preview;  // shown below the list while the line is selected
};

class TListChoiceDialog : public TPluginDialog {
 public:
  // current is selected when it is one of the values.
  TListChoiceDialog(const std::string& lang, const std::string& caption,
                    std::vector<TChoice> choices, const std::string& current);
  const char* ClassName() const override { return "TListChoiceDialog"; }

  std::string Chosen;  // the value after OK

  // Owned by the form. Each line of the list is keyed with its value.
  TListBox* lstChoice;
  TLabel* labPreview;

 protected:
  bool Accept() override;

 private:
  void ShowPreview();
  std::vector<TChoice> choices_;
};

}  // namespace kestrin::dialogkit

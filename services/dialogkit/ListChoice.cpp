// The list choice dialog.
#include "services/dialogkit/ListChoice.h"

#include "platform/SysUtils.h"

namespace kestrin::dialogkit {

TListChoiceDialog::TListChoiceDialog(const std::string& lang, const std::string& caption,
                                     std::vector<TChoice> choices, const std::string& current)
    : TPluginDialog(lang), choices_(std::move(choices)) {
  Caption = caption;
  SetClientSize(420, 330);
  lstChoice = Make<TListBox>(this, "lstChoice", 12, 12, 396, 220);
  std::vector<std::string> texts, values;
  // The texts and values are listed in choice order, so list index i always means choices_[i].
  for (const TChoice& c : choices_) {
    texts.push_back(c.Text);
    values.push_back(c.Value);
  }
  lstChoice->Items.Assign(texts, values);
  lstChoice->OnClick = [this](TObject*) { ShowPreview(); };
  labPreview = Make<TLabel>(this, "labPreview", 12, 242, 396, 24);
  // If current appears more than once, the last match is selected; with no match, ItemIndex is not
  // set here.
  for (size_t i = 0; i < choices_.size(); ++i)
    if (choices_[i].Value == current) lstChoice->ItemIndex = static_cast<int>(i);
  // Fills the preview for the initial selection before any click.
  ShowPreview();
}

void TListChoiceDialog::ShowPreview() {
  int i = lstChoice->ItemIndex;
  // Any index outside the choices, such as -1 when nothing is selected, shows an empty preview.
  labPreview->Caption = i >= 0 && i < static_cast<int>(choices_.size())
                            ? choices_[static_cast<size_t>(i)].Preview
                            : "";
}

bool TListChoiceDialog::Accept() {
  int i = lstChoice->ItemIndex;
  if (i < 0 || i >= static_cast<int>(choices_.size())) {
    Refuse(Tr("請先選擇一項", "Please choose one first"));
    return false;
  }
  // Chosen is written only when a line is selected; a refused OK leaves it unchanged.
  Chosen = choices_[static_cast<size_t>(i)].Value;
  return true;
}

}  // namespace kestrin::dialogkit

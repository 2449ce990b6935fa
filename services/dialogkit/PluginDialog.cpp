// The dialog frame of the plug-ins.
#include "services/dialogkit/PluginDialog.h"

#include "platform/Dialogs.h"
#include "platform/SysUtils.h"

namespace kestrin::dialogkit {

namespace {
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 28;
constexpr int kMargin = 10;
}  // namespace

TPluginDialog::TPluginDialog(const std::string& lang) : TForm(nullptr), chinese_(IsChinese(lang)) {
  Sizeable = false;
  BitOK = Make<TButton>(this, "BitOK", 0, 0, kButtonWidth, kButtonHeight);
  BitOK->Caption = Tr("確定", "OK");
  // No modal result of its own: OK closes the form only when the check passes.
  BitOK->OnClick = [this](TObject*) {
    if (Accept()) ModalResult = mrOk;
  };
  BitCancel = Make<TButton>(this, "BitCancel", 0, 0, kButtonWidth, kButtonHeight);
  BitCancel->Caption = Tr("取消", "Cancel");
  BitCancel->OnClick = [this](TObject*) { ModalResult = mrCancel; };
}

void TPluginDialog::SetClientSize(int width, int height) {
  Width = width;
  Height = height;
  int top = height - kMargin - kButtonHeight;
  BitCancel->SetBounds(width - kMargin - kButtonWidth, top, kButtonWidth, kButtonHeight);
  BitOK->SetBounds(width - 2 * (kMargin + kButtonWidth), top, kButtonWidth, kButtonHeight);
}

void TPluginDialog::Refuse(const std::string& text) {
  MessageDlg(text, TMsgDlgType::mtWarning, mbOK);
}

}  // namespace kestrin::dialogkit

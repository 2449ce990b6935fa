// How the desktop host shows modal windows, message boxes and the common
// dialogs. A modal form of the model runs as a Qt dialog holding the form's
// rendered controls until the form has a modal result. Message boxes show the
// system's text with its buttons and icon; the input, save, font and
// printer-setup dialogs are Qt's.
//
// Two presenters: the desktop one waits for the user; the script one answers
// from the script's queue (and records what was shown, so "print messages"
// works) while still showing every window, non-blocking, so a screenshot
// taken by the script shows it.
#pragma once

#include <QDialog>
#include <QPointer>
#include <vector>

#include "platform/Application.h"

class QMessageBox;

namespace kestrin::qt {

// A modal form shown as a Qt dialog. Its client area is the form's size; the
// close box and Escape run the form's close event.
class ModalWindow : public QDialog {
 public:
  ModalWindow(TCustomForm& form, QWidget* parent);
  ~ModalWindow() override;
  TCustomForm* Form() const { return form_; }

 protected:
  void reject() override;
  void closeEvent(QCloseEvent* e) override;

 private:
  TCustomForm* form_;
};

// The window dialogs are shown over: the newest modal window, else the main
// window named here.
void SetMainWindow(QWidget* w);
QWidget* DialogParent();

// The hourglass and hand pointers of the screen, as Qt's override cursor.
void ShowScreenCursor(int cursor);

// A message box as the system shows it: text, caption (a kind's own title
// when empty), icon of the kind, and the buttons asked for.
QMessageBox* MakeMessageBox(const std::string& text, const std::string& caption, TMsgDlgType type,
                            TMsgDlgButtons buttons, QWidget* parent);
// The modal result of a message box's pressed button.
int ModalResultOf(int standardButton);
// "Text|*.txt|All|*.*" as Qt name filters.
QStringList NameFilters(const std::string& filter);

class DesktopPresenter : public Presenter {
 public:
  DesktopPresenter();
  ~DesktopPresenter() override;
  int ShowModal(TCustomForm& form) override;
  int MessageBox(const std::string& text, const std::string& caption, TMsgDlgType type,
                 TMsgDlgButtons buttons) override;
  bool InputQuery(const std::string& caption, const std::string& prompt,
                  std::string& value) override;
  bool ExecuteSave(TSaveDialog& dialog) override;
  bool ExecuteFont(TFontDialog& dialog) override;
  bool ExecutePrinterSetup(TPrinterSetupDialog& dialog) override;
  void CursorChanged(int cursor) override { ShowScreenCursor(cursor); }
  void ShowChart(const TChartData& chart) override;
};

class ScriptPresenter : public ScriptedPresenter {
 public:
  ScriptPresenter();
  ~ScriptPresenter() override;
  int ShowModal(TCustomForm& form) override;
  int MessageBox(const std::string& text, const std::string& caption, TMsgDlgType type,
                 TMsgDlgButtons buttons) override;
  bool InputQuery(const std::string& caption, const std::string& prompt,
                  std::string& value) override;
  bool ExecuteSave(TSaveDialog& dialog) override;
  bool ExecuteFont(TFontDialog& dialog) override;
  bool ExecutePrinterSetup(TPrinterSetupDialog& dialog) override;
  void CursorChanged(int cursor) override;
  // Recorded like every scripted chart, and shown for screenshots.
  void ShowChart(const TChartData& chart) override;

  // The window a screenshot takes: the newest window still shown, else null.
  QWidget* ActiveWindow() const;
  // A script command has run: message boxes and dialogs answered during the
  // command before last are closed (each stays for one more command, so a
  // screenshot right after it shows it).
  void CommandDone();

 private:
  void Linger(QWidget* w);
  std::vector<std::pair<QPointer<QWidget>, int>>
      shown_;                             // lingering, with the command they came in
  std::vector<QPointer<QWidget>> order_;  // every window shown, newest last
  int commands_ = 0;
};

}  // namespace kestrin::qt

// The application object (owner of module forms, message queue, termination
// request), the screen pointer, the clipboard, and the presenter through which
// every modal window and message box is shown. The default presenter is
// scripted: it answers from a queue and records everything shown.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Chart.h"
#include "platform/Controls.h"
#include "platform/Export.h"
#include "platform/Screen.h"

namespace kestrin {

// How modal windows and common dialogs reach the user.
class KESTRIN_EXPORT Presenter {
 public:
  virtual ~Presenter() = default;
  virtual int ShowModal(TCustomForm& form) = 0;
  virtual int MessageBox(const std::string& text, const std::string& caption, TMsgDlgType type,
                         TMsgDlgButtons buttons) = 0;
  virtual bool InputQuery(const std::string& caption, const std::string& prompt,
                          std::string& value) = 0;
  virtual bool ExecuteSave(TSaveDialog& dialog) = 0;
  virtual bool ExecuteFont(TFontDialog& dialog) = 0;
  virtual bool ExecutePrinterSetup(TPrinterSetupDialog& dialog) = 0;
  virtual void CursorChanged(int cursor) {}
  // Hands a finished document to the desktop's program for it (see
  // OpenWithDesktop). False when this front end has no desktop to show it on;
  // the caller then lets the user save it instead.
  virtual bool OpenDocument(const std::string& path);
  // Shows a chart in a window of its own beside the form (not modal).
  virtual void ShowChart(const TChartData& chart) = 0;
};

// One shown message box, as recorded.
struct TShownMessage {
  std::string Text;
  std::string Caption;
  TMsgDlgType Type;
  TMsgDlgButtons Buttons;
  int Answer;
};

// Answers from a queue; records what was shown. With no answer queued a
// message box answers its first button (OK, or the only one), a modal form
// and every other dialog are cancelled.
class KESTRIN_EXPORT ScriptedPresenter : public Presenter {
 public:
  using ModalAnswer = std::function<int(TCustomForm&)>;
  struct Answer {
    enum Kind { Button, Input, Save, Font, Printer, Modal } kind;
    int button = mrOk;
    bool ok = true;
    std::string text;     // input text, save file name
    int filterIndex = 0;  // save dialog: 0 keeps the dialog's
    std::function<void(TFont&)> font;
    ModalAnswer modal;
    std::string source;  // who queued it (the script line), named when it is never used
  };

  void Queue(Answer a) { answers_.push_back(std::move(a)); }
  void QueueButton(int mr) { Queue({Answer::Button, mr}); }
  void QueueInput(bool ok, std::string text) { Queue({Answer::Input, mrOk, ok, std::move(text)}); }
  void QueueModal(ModalAnswer f) {
    Answer a{Answer::Modal};
    a.modal = std::move(f);
    Queue(std::move(a));
  }
  size_t Pending() const { return answers_.size(); }
  // The answers still waiting, oldest first.
  const std::deque<Answer>& PendingAnswers() const { return answers_; }
  void ClearQueue() { answers_.clear(); }

  const std::vector<TShownMessage>& Messages() const { return messages_; }
  void ClearMessages() { messages_.clear(); }
  // Every modal form shown, by class and caption, in order.
  const std::vector<std::string>& ModalLog() const { return modalLog_; }
  void ClearModalLog() { modalLog_.clear(); }
  int Cursor() const { return cursor_; }

  int ShowModal(TCustomForm& form) override;
  int MessageBox(const std::string& text, const std::string& caption, TMsgDlgType type,
                 TMsgDlgButtons buttons) override;
  bool InputQuery(const std::string& caption, const std::string& prompt,
                  std::string& value) override;
  bool ExecuteSave(TSaveDialog& dialog) override;
  bool ExecuteFont(TFontDialog& dialog) override;
  bool ExecutePrinterSetup(TPrinterSetupDialog& dialog) override;
  void CursorChanged(int cursor) override { cursor_ = cursor; }
  // Scripts and tests run without a desktop: documents are never opened.
  bool OpenDocument(const std::string& path) override;
  // Charts are recorded, not drawn.
  void ShowChart(const TChartData& chart) override { charts_.push_back(chart); }
  const std::vector<TChartData>& Charts() const { return charts_; }

 private:
  bool Take(Answer::Kind kind, Answer& out);
  std::deque<Answer> answers_;
  std::vector<TShownMessage> messages_;
  std::vector<std::string> modalLog_;
  std::vector<TChartData> charts_;
  int cursor_ = crDefault;
};

class KESTRIN_EXPORT TApplication : public TComponent {
 public:
  TApplication();
  const char* ClassName() const override { return "TApplication"; }

  // Delivers every posted message (also those posted while delivering).
  void ProcessMessages();
  // Asks the program to end once the creation sequence and the current
  // handler have run; code goes on.
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }
  void ResetTerminated() { terminated_ = false; }

  Presenter& GetPresenter() { return *presenter_; }
  // The scripted presenter when it is the one installed, else null.
  ScriptedPresenter* Scripted() { return dynamic_cast<ScriptedPresenter*>(presenter_.get()); }
  void SetPresenter(std::unique_ptr<Presenter> p);

  // Window handles.
  long NewHandle(TWinControl* c);
  void ReleaseHandle(long h);
  TWinControl* FindHandle(long h) const;
  bool PostMessage(long handle, unsigned msg, long wparam, long lparam);
  // Messages waiting, for tests and hosts.
  size_t PendingMessages() const { return queue_.size(); }
  std::vector<std::pair<long, TMessage>> PeekMessages() const {
    return {queue_.begin(), queue_.end()};
  }

  TWinControl* FocusedControl = nullptr;  // not owned
  // Runs between message deliveries (front ends pump their own events here).
  std::function<void()> OnIdle;

  // Long work the user may stop (a fetch of many codes): while it runs,
  // PollWork() lets the window repaint and take the user's input, so that a
  // Cancel button or Escape can call RequestCancel(). The work checks
  // CancelRequested() between its steps and stops there.
  bool WorkRunning() const { return workDepth_ > 0; }
  void RequestCancel() {
    if (WorkRunning()) cancelRequested_ = true;
  }
  bool CancelRequested() const { return cancelRequested_; }
  // Delivers pending messages and the user's input; true when the user has
  // asked the running work to stop.
  bool PollWork();
  // Runs inside PollWork: front ends deliver the user's input here (the
  // window keeps only its Cancel controls enabled meanwhile).
  std::function<void()> OnPollInput;
  // How far the running work has come, in its own steps (rows written, pages
  // printed). Work that lives outside the window that started it (a plug-in)
  // reports here; that window shows it through OnWorkProgress.
  void WorkProgress(int done, int total) {
    if (OnWorkProgress) OnWorkProgress(done, total);
  }
  std::function<void(int done, int total)> OnWorkProgress;
  // Runs when the outermost running work ends, stopped or not, so that the
  // window showing it is itself again before the work's last words (a
  // message box) appear.
  std::function<void()> OnWorkEnd;
  // The running work's progress in words, for the status line ("匯出中: 120 /
  // 500 列"); set by the window that shows the work, cleared when the work
  // ends. Empty leaves the status line to the form's own progress.
  std::string WorkStatus;

 private:
  friend class TCancellableWork;
  bool terminated_ = false;
  int workDepth_ = 0;
  bool cancelRequested_ = false;
  std::unique_ptr<Presenter> presenter_;
  std::map<long, TWinControl*> handles_;
  long nextHandle_ = 0x10000;
  std::deque<std::pair<long, TMessage>> queue_;
};

// The one application object of the process (made on first use, kept until
// exit; hosts call DestroyComponents() before they end).
TApplication* Application();

// The span of a piece of long work the user may stop: the cancel request is
// cleared when it starts; Cancelled() tells whether the user stopped it.
class KESTRIN_EXPORT TCancellableWork {
 public:
  TCancellableWork();
  ~TCancellableWork();
  TCancellableWork(const TCancellableWork&) = delete;
  TCancellableWork& operator=(const TCancellableWork&) = delete;
  bool Cancelled() const;
};

// The clipboard (plain text). Front ends may install the system clipboard.
class KESTRIN_EXPORT TClipboard {
 public:
  std::string AsText() const;
  void SetAsText(const std::string& s);
  std::function<void(const std::string&)> OnSet;
  std::function<std::string()> OnGet;

 private:
  std::string text_;
};
TClipboard* Clipboard();

// The first user message number.
constexpr unsigned WM_USER = 0x0400;
bool PostMessage(long handle, unsigned msg, long wparam, long lparam);

}  // namespace kestrin

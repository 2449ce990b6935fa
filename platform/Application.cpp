// The application object, screen, clipboard and the scripted presenter.
#include "platform/Application.h"

#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/SysUtils.h"

namespace kestrin {

// Starts with the scripted presenter, so scripts and tests can show dialogs before any front end
// installs its own.
TApplication::TApplication()
    : TComponent(nullptr), presenter_(std::make_unique<ScriptedPresenter>()) {
  Name = "Application";
}

// A function-local static is built once, on the first call, even when threads race to make that
// call.
TApplication* Application() {
  static TApplication* app = new TApplication();  // lives until the process ends
  return app;
}

// A null presenter puts back a fresh scripted one, so GetPresenter always has an object to return.
void TApplication::SetPresenter(std::unique_ptr<Presenter> p) {
  presenter_ = p ? std::move(p) : std::make_unique<ScriptedPresenter>();
}

// OnIdle runs once, before any delivery. The guard stops a handler that keeps posting to itself
// after 100000 deliveries; messages still queued wait for the next call.
void TApplication::ProcessMessages() {
  if (OnIdle) OnIdle();
  // Messages posted while delivering are delivered too, in order.
  size_t guard = 0;
  while (!queue_.empty() && guard++ < 100000) {
    auto [handle, msg] = queue_.front();
    queue_.pop_front();
    // A handle released after its message was queued finds no window here, and the message is
    // dropped.
    if (TWinControl* c = FindHandle(handle)) c->Dispatch(msg);
  }
}

// Messages are delivered before input is taken, so a Cancel control that was just repainted can
// set the request before the flag is read.
bool TApplication::PollWork() {
  ProcessMessages();
  if (OnPollInput) OnPollInput();
  return cancelRequested_;
}

// Work can nest. Only the outermost start clears an earlier request, so inner work still sees a
// cancel the user asked for during the outer work.
TCancellableWork::TCancellableWork() {
  TApplication& app = *Application();
  if (app.workDepth_++ == 0) app.cancelRequested_ = false;
}

TCancellableWork::~TCancellableWork() {
  TApplication& app = *Application();
  // Only the end of the outermost work resets the state and tells the window. OnWorkEnd runs last,
  // after the status text is cleared.
  if (--app.workDepth_ == 0) {
    app.cancelRequested_ = false;
    app.WorkStatus.clear();
    if (app.OnWorkEnd) app.OnWorkEnd();
  }
}

bool TCancellableWork::Cancelled() const {
  return Application()->CancelRequested();
}

// Handles count up from 0x10000, and a released number is not handed out again.
long TApplication::NewHandle(TWinControl* c) {
  long h = nextHandle_++;
  handles_[h] = c;
  return h;
}

void TApplication::ReleaseHandle(long h) {
  handles_.erase(h);
  // Messages for a window that is gone are dropped.
  std::erase_if(queue_, [h](const auto& m) { return m.first == h; });
}

TWinControl* TApplication::FindHandle(long h) const {
  auto it = handles_.find(h);
  return it == handles_.end() ? nullptr : it->second;
}

bool TApplication::PostMessage(long handle, unsigned msg, long wparam, long lparam) {
  // Nothing is queued for an unknown handle; the caller gets false.
  if (!FindHandle(handle)) return false;
  queue_.push_back({handle, TMessage{msg, wparam, lparam}});
  return true;
}

bool PostMessage(long handle, unsigned msg, long wparam, long lparam) {
  return Application()->PostMessage(handle, msg, wparam, lparam);
}

void TScreen::SetCursor(int c) {
  // The presenter hears only of real changes, so setting the same cursor again costs nothing.
  if (c == cursor_) return;
  cursor_ = c;
  Application()->GetPresenter().CursorChanged(c);
}

TScreen* Screen() {
  static TScreen screen;
  return &screen;
}

std::string TClipboard::AsText() const {
  // When OnGet is installed, it alone supplies the text; the local copy kept by SetAsText is then
  // not read.
  return OnGet ? OnGet() : text_;
}

void TClipboard::SetAsText(const std::string& s) {
  text_ = s;
  if (OnSet) OnSet(s);
}

TClipboard* Clipboard() {
  static TClipboard clipboard;
  return &clipboard;
}

// ---- scripted presenter -----------------------------------------------------

bool ScriptedPresenter::Take(Answer::Kind kind, Answer& out) {
  // Only the front of the queue is checked. An answer of another kind stays where it is, so a
  // script must queue its answers in the order the dialogs will appear.
  if (answers_.empty() || answers_.front().kind != kind) return false;
  out = std::move(answers_.front());
  answers_.pop_front();
  return true;
}

// Logs the form by class and caption first. A queued modal answer decides the result: when its
// function returns mrNone, the form's ModalResult is used, and mrCancel if that is mrNone too.
// With no matching answer, or one without a function, the form is cancelled.
int ScriptedPresenter::ShowModal(TCustomForm& form) {
  modalLog_.push_back(std::string(form.ClassName()) + " " + form.Caption());
  Answer a{Answer::Modal};
  if (Take(Answer::Modal, a) && a.modal) {
    int mr = a.modal(form);
    if (mr == mrNone) mr = form.ModalResult == mrNone ? mrCancel : form.ModalResult();
    return mr;
  }
  return mrCancel;
}

int ScriptedPresenter::MessageBox(const std::string& text, const std::string& caption,
                                  TMsgDlgType type, TMsgDlgButtons buttons) {
  // Example: buttons mbYes|mbNo give mrYes. The table order decides the answer, not the order of
  // the bits.
  int answer = mrOk;
  // The first button offered, unless an answer was queued.
  for (auto [bit, mr] : {std::pair{mbOK, mrOk},
                         {mbYes, mrYes},
                         {mbNo, mrNo},
                         {mbAbort, mrAbort},
                         {mbRetry, mrRetry},
                         {mbCancel, mrCancel},
                         {mbIgnore, mrIgnore}})
    if (buttons & bit) {
      answer = mr;
      break;
    }
  Answer a{Answer::Button};
  if (Take(Answer::Button, a)) answer = a.button;
  // The recorded entry holds the final answer, queued or default.
  messages_.push_back({text, caption, type, buttons, answer});
  return answer;
}

bool ScriptedPresenter::InputQuery(const std::string& caption, const std::string& prompt,
                                   std::string& value) {
  modalLog_.push_back("InputQuery " + caption + " " + prompt);
  Answer a{Answer::Input};
  // On cancel, or with no input answer queued, value keeps what the caller put in it.
  if (!Take(Answer::Input, a) || !a.ok) return false;
  value = a.text;
  return true;
}

bool ScriptedPresenter::ExecuteSave(TSaveDialog& dialog) {
  modalLog_.push_back("SaveDialog " + dialog.Title);
  Answer a{Answer::Save};
  if (!Take(Answer::Save, a) || !a.ok) return false;
  dialog.FileName = a.text;
  if (a.filterIndex > 0) dialog.FilterIndex = a.filterIndex;
  return true;
}

bool ScriptedPresenter::ExecuteFont(TFontDialog& dialog) {
  modalLog_.push_back("FontDialog");
  Answer a{Answer::Font};
  if (!Take(Answer::Font, a) || !a.ok) return false;
  if (a.font) a.font(dialog.Font);
  return true;
}

bool ScriptedPresenter::ExecutePrinterSetup(TPrinterSetupDialog& dialog) {
  modalLog_.push_back("PrinterSetupDialog");
  Answer a{Answer::Printer};
  if (!Take(Answer::Printer, a) || !a.ok) return false;
  // An empty text leaves the dialog's output file as it was.
  if (!a.text.empty()) dialog.OutputFile = a.text;
  return true;
}

bool ScriptedPresenter::OpenDocument(const std::string&) {
  return false;
}

bool Presenter::OpenDocument(const std::string& path) {
  return OpenWithDesktop(path);
}

// ---- dialogs ----------------------------------------------------------------

int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons,
               const std::string& caption) {
  return Application()->GetPresenter().MessageBox(text, caption, type, buttons);
}

void ShowMessage(const std::string& text) {
  // Only OK is offered, so the scripted presenter answers mrOk unless a button answer was queued.
  MessageDlg(text, TMsgDlgType::mtCustom, mbOK);
}

bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  return Application()->GetPresenter().InputQuery(caption, prompt, value);
}

}  // namespace kestrin

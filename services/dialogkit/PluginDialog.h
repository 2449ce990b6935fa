// The frame the dialog plug-ins and the services' own dialogs build their
// windows on: a modal form of the widget model with OK and Cancel at the
// bottom right, texts in the user's language, and the headless host's answer
// words. The words set the dialog's own controls and then press its buttons,
// so a scripted answer goes through the same checks as a user's click.
#pragma once

#include <string>
#include <vector>

#include "platform/Controls.h"

namespace kestrin::dialogkit {

// "C" selects Chinese texts, anything else English.
inline bool IsChinese(const std::string& lang) {
  return lang == "C";
}

// Words joined by single blanks (a file name the host's script split apart).
std::string JoinWords(const std::vector<std::string>& words, size_t from);

class TPluginDialog : public TForm {
 public:
  // A free-standing form: the operation that shows it deletes it.
  explicit TPluginDialog(const std::string& lang);

  bool Chinese() const { return chinese_; }
  // The text in the dialog's language.
  std::string Tr(const char* zh, const char* en) const { return chinese_ ? zh : en; }

  // Presses OK as the user would: the dialog's check runs, and the form ends
  // with mrOk only when it passes. Returns whether it passed.
  bool PressOK();
  void PressCancel();

  // "cancel"; "ok" followed by the dialog's own words (ApplyOkWords); or a
  // run of the dialog's other words (ApplyWords), optionally ending in "ok"
  // or "cancel". Returns false when the words make no sense here or OK was
  // refused (the dialog then stays open).
  bool ScriptAnswer(const std::vector<std::string>& words) override;

  // Owned by the form (component tree).
  TButton* BitOK = nullptr;
  TButton* BitCancel = nullptr;

 protected:
  // Called when OK is pressed: reads the controls, works out the answer and
  // returns true; or tells the user what is wrong and returns false, which
  // keeps the dialog open.
  virtual bool Accept() = 0;
  // Sets the controls from the words that follow "ok"; false when they make
  // no sense. The default accepts "ok" alone.
  virtual bool ApplyOkWords(const std::vector<std::string>& args) { return args.empty(); }
  // One of the dialog's other words at words[at]: does what the user would do
  // and returns how many words it used, 0 when it is not a word of this dialog.
  virtual size_t ApplyWord(const std::vector<std::string>& words, size_t at) { return 0; }

  // Sizes the form to a client area of width × height and puts OK and Cancel
  // in its bottom right corner.
  void SetClientSize(int width, int height);
  // A warning box with one OK button (a refused entry).
  void Refuse(const std::string& text);

  // Creates a control owned by the form, placed on parent.
  template <class T>
  T* Make(TWinControl* parent, const char* name, int left, int top, int width, int height) {
    T* c = new T(this);
    c->Name = std::string(name);
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
  }

 private:
  bool chinese_;
};

}  // namespace kestrin::dialogkit

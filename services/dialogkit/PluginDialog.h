// The frame the dialog plug-ins and the services' own dialogs build their
// windows on: a modal form of the widget model with OK and Cancel at the
// bottom right and texts in the user's language. OK closes the form only
// when the dialog's check passes.
#pragma once

#include <string>

#include "platform/Controls.h"

namespace kestrin::dialogkit {

// "C" selects Chinese texts, anything else English.
inline bool IsChinese(const std::string& lang) {
  return lang == "C";
}

class TPluginDialog : public TForm {
 public:
  // A free-standing form: the operation that shows it deletes it.
  explicit TPluginDialog(const std::string& lang);

  bool Chinese() const { return chinese_; }
  // The text in the dialog's language.
  std::string Tr(const char* zh, const char* en) const { return chinese_ ? zh : en; }

  // Owned by the form (component tree).
  TButton* BitOK = nullptr;
  TButton* BitCancel = nullptr;

 protected:
  // Called when OK is pressed: reads the controls, works out the answer and
  // returns true; or tells the user what is wrong and returns false, which
  // keeps the dialog open.
  virtual bool Accept() = 0;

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

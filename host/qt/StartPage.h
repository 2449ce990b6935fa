// The start page a module's tab shows in its view area until the first
// query: the module's menu groups with their entries as links (a link opens
// the entry as its menu item does), the recent setups as links, and one line
// on how a query goes. Everything comes from the module form's menus.
#pragma once

#include <QTextBrowser>

#include "platform/Controls.h"

namespace kestrin::qt {

class StartPage : public QTextBrowser {
 public:
  // The page speaks the form's language.
  StartPage(TCustomForm* form, QWidget* parent = nullptr);
  // Rebuilds the page from the form's menus (the recent setups change).
  void Refresh();
  // Whether the form has started a query: its query panel or a result table
  // is on screen. Once true the page is not shown again.
  bool QueryStarted() const;

 private:
  QString Html() const;
  void Open(const QUrl& link);
  TCustomForm* form_;
};

}  // namespace kestrin::qt

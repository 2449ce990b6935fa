// The renderer: shows controls of the widget model as Qt widgets and keeps
// them in step through the model's change hook. A root control is shown
// inside a Qt widget the caller lays out (a host scroll box, a module form's
// tool bars and caption panel, a modal form's client area); everything on it
// follows: a control has a widget exactly while its parent has one. Each
// widget carries its control's component name as objectName, sits at the
// position and size the model gives it (the model does the Align layout),
// and hands user actions back to the model (Click, KeyPress, Choose, …).
//
// Lifetimes: the model owns the controls; the renderer owns the widgets.
// A widget whose control goes away is detached at once and deleted later, so
// a control may free itself (or its form) from inside its own event.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/Controls.h"

class QMenu;

namespace kestrin::qt {

class BoundWidget;

class Renderer : public QObject {
 public:
  // Installs the change hook. One renderer at a time.
  Renderer();
  // Removes the hook and deletes every widget it made.
  ~Renderer() override;
  static Renderer* Instance();

  // Who decides a root's width and height: the host's layout (the size is
  // then written into the model, which lays out the children) or the model.
  struct RootFit {
    bool WidthFromHost = true;
    bool HeightFromHost = true;
    // Not from the host: the widget asks for the width it needs (its size
    // hint) and the host may give it less (a tool bar then offers what does
    // not fit behind its » button).
    bool MayNarrow = false;
  };
  // Shows control c inside host (c's model parent is not shown). Returns the
  // widget, which the caller places in host's layout.
  QWidget* AddRoot(TControl* c, QWidget* host, RootFit fit);
  void RemoveRoot(TControl* c);

  // The widget of a control, or null when it is not shown.
  QWidget* WidgetOf(const TComponent* c) const;
  // The width a control is shown with (a row strip may be wider than its model).
  int ShownWidth(const TControl* c) const;

  // Forms shown by the host itself, never as windows of their own.
  void ExcludeForm(const TCustomForm* form) { excluded_.insert(form); }

  // Fills a Qt menu from a model menu (visible items, separators, sub-menus,
  // check and radio marks, disabled items); choosing an item runs its Click.
  void FillMenu(QMenu* menu, TMenuItem* root);
  // Whether a component the Qt side refers to still exists.
  bool Alive(const TComponent* c) const { return live_.count(c) != 0; }

  // Runs a model action for a user's action: an exception becomes a warning
  // box with its message; then posted messages are delivered.
  void UserAction(const std::function<void()>& action);
  // Called after every user action (the host checks for a termination request).
  std::function<void()> AfterUserAction;
  // A modal form's result was set (the presenter ends its window).
  std::function<void(TCustomForm* form)> OnModalResult;

 private:
  struct Binding {
    TControl* Control = nullptr;
    QPointer<QWidget> Widget;
    TControl* Parent = nullptr;  // the bound parent, null for a root
    std::vector<TControl*> Children;
    bool Root = false;
    RootFit Fit;
  };
  void OnChange(TComponent* c, const char* property);
  QWidget* Realize(TControl* c, QWidget* parent, TControl* boundParent);
  void Unrealize(TControl* c);
  void SyncGeometry(Binding& b);
  // The strip a page scroller scrolls (a query panel's row of controls) is
  // laid out by the widgets' size hints: a control is never narrower or lower
  // than its contents need, the controls to its right move on by what it
  // grew, and the strip is as wide as its contents or its scroller.
  bool IsRowStrip(const TControl* c) const;
  void LayoutRow(TControl* strip);
  void SyncCommon(Binding& b, const std::string& property);
  void ShowTopForm(TCustomForm* form, bool show);
  bool eventFilter(QObject* watched, QEvent* event) override;

  std::unordered_map<const TComponent*, Binding> bindings_;
  std::unordered_set<const TComponent*> live_;  // menu items in built menus
  std::unordered_set<const TComponent*> excluded_;
  std::unordered_map<const TComponent*, QPointer<QWidget>> topForms_;
  int syncing_ = 0;
  std::unordered_map<const TControl*, int> rowWidths_;  // laid-out width of each row strip
};

// The part of every widget that knows its control.
class BoundWidget {
 public:
  virtual ~BoundWidget() = default;
  TControl* Model() const { return model_; }
  void Attach(TControl* c) { model_ = c; }
  // The control is going away: nothing may reach it any more.
  virtual void Detach() { model_ = nullptr; }
  // Brings the widget in step with a property of its control ("" for all).
  virtual void Sync(const std::string& property) {}
  // Where the control's children are placed.
  virtual QWidget* ChildArea() { return dynamic_cast<QWidget*>(this); }
  // Extra offset of a child (a page scroller's scrolled control).
  virtual QPoint ChildOffset(const TControl* child) const { return {}; }
  // A child's geometry changed (a scroll box sizes its content to it).
  virtual void ChildrenMoved() {}

 protected:
  TControl* model_ = nullptr;
};

// Makes the widget for a control by its kind.
QWidget* CreateWidgetFor(TControl* c);

}  // namespace kestrin::qt

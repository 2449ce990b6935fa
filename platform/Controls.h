// The controls of the widget model: a headless, retained model of windows with
// the behaviour the modules rely on and no drawing of its own. Controls are
// components (their Owner frees them) and sit in a parent chain (their Parent
// shows them). "Showing" means the control and all its parents are visible.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Export.h"
#include "platform/Graphics.h"
#include "platform/Strings.h"
#include "platform/Types.h"

namespace kestrin {

class TWinControl;
class TPopupMenu;
class TMenuItem;

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;

// A posted window message.
struct TMessage {
  unsigned Msg = 0;
  long WParam = 0;
  long LParam = 0;
};

class KESTRIN_EXPORT TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;
  const char* ClassName() const override { return "TControl"; }

  Prop<int> Left{this, "Left"};
  Prop<int> Top{this, "Top"};
  Prop<int> Width{this, "Width"};
  Prop<int> Height{this, "Height"};
  Prop<bool> Visible{this, "Visible", true};
  Prop<bool> Enabled{this, "Enabled", true};
  Prop<std::string> Caption{this, "Caption"};
  Prop<std::string> Hint{this, "Hint"};
  Prop<bool> ShowHint{this, "ShowHint"};
  Prop<TAlign> Align{this, "Align", TAlign::alNone};
  Prop<TColor> Color{this, "Color", clBtnFace};
  Prop<int> Cursor{this, "Cursor", crDefault};
  Prop<bool> ParentFont{this, "ParentFont", true};
  TFont Font;                       // changes report "Font"
  TPopupMenu* PopupMenu = nullptr;  // not owned

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;

  TWinControl* Parent() const { return parent_; }
  void SetParent(TWinControl* parent);
  void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const { return {Left, Top, Left + Width, Top + Height}; }
  // The control and every parent up to its top-level window are visible.
  bool Showing() const;
  void Show() { Visible = true; }
  void Hide() { Visible = false; }
  // Runs the click event (what a user's click does).
  virtual void Click();
  virtual void DblClick();

  void PropertyChanged(const char* property) override;

 private:
  TWinControl* parent_ = nullptr;
};

class KESTRIN_EXPORT TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;
  const char* ClassName() const override { return "TWinControl"; }

  Prop<int> TabOrder{this, "TabOrder"};
  TKeyPressEvent OnKeyPress;
  // Messages posted to this control's window handle.
  std::function<void(TMessage&)> OnMessage;

  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int i) const { return controls_.at(static_cast<size_t>(i)); }
  // The window handle: a unique number, made on first use.
  long Handle();
  bool HandleAllocated() const { return handle_ != 0; }
  void SetFocus();
  bool Focused() const;
  // Runs the key-press event; returns the key after the handler (0: dropped).
  virtual char KeyPress(char key);
  // Lays out the aligned children inside the client area.
  void Realign();
  virtual TRect ClientRect() const { return {0, 0, Width, Height}; }
  virtual void Dispatch(TMessage& msg);

 private:
  friend class TControl;
  std::vector<TControl*> controls_;  // not owned
  long handle_ = 0;
};

class TCustomForm;
// The top-level window that holds a control, or null.
TCustomForm* GetParentForm(const TControl* c);

enum class TCloseAction { caNone, caHide, caFree, caMinimize };

// The message a form posts to itself to be freed (Release).
constexpr unsigned CM_RELEASE = 0xB021;

class KESTRIN_EXPORT TCustomForm : public TWinControl {
 public:
  explicit TCustomForm(TComponent* owner);
  ~TCustomForm() override;
  const char* ClassName() const override { return "TForm"; }

  Prop<int> ModalResult{this, "ModalResult", mrNone};
  Prop<bool> ToolWindow{this, "ToolWindow"};
  Prop<bool> Sizeable{this, "Sizeable", true};
  TControl* ActiveControl = nullptr;  // not owned
  std::function<void(TObject* Sender, TCloseAction& Action)> OnClose;
  TNotifyEvent OnActivate;

  // Shows the form modally through the presenter; returns the modal result.
  virtual int ShowModal();
  bool Modal() const { return modal_; }
  // Runs the close event. A modal form ends (with mrCancel unless a result is
  // set); another form hides, and is freed soon after when the close event
  // asked for caFree.
  void Close();
  // Frees the form once the messages posted before are delivered.
  void Release();
  void Dispatch(TMessage& msg) override;

 private:
  bool modal_ = false;
};
using TForm = TCustomForm;

class KESTRIN_EXPORT TPanel : public TWinControl {
 public:
  using TWinControl::TWinControl;
  const char* ClassName() const override { return "TPanel"; }
  Prop<int> BevelOuter{this, "BevelOuter", 1};
};

class KESTRIN_EXPORT TScrollBox : public TWinControl {
 public:
  using TWinControl::TWinControl;
  const char* ClassName() const override { return "TScrollBox"; }
};

// Scrolls one control (Control) horizontally when it is wider than the scroller.
class KESTRIN_EXPORT TPageScroller : public TWinControl {
 public:
  using TWinControl::TWinControl;
  const char* ClassName() const override { return "TPageScroller"; }
  TWinControl* Control = nullptr;  // not owned
  Prop<int> Position{this, "Position"};
};

class TToolButton;
class KESTRIN_EXPORT TToolBar : public TWinControl {
 public:
  using TWinControl::TWinControl;
  const char* ClassName() const override { return "TToolBar"; }
  Prop<bool> AutoSize{this, "AutoSize"};
  int ButtonCount() const;
  TToolButton* Buttons(int i) const;
  // Sizes the bar to its buttons (AutoSize at work).
  void SizeToButtons();
};

enum class TToolButtonStyle { tbsButton, tbsDropDown, tbsSeparator, tbsCheck };

class KESTRIN_EXPORT TToolButton : public TControl {
 public:
  explicit TToolButton(TComponent* owner);
  const char* ClassName() const override { return "TToolButton"; }
  Prop<TToolButtonStyle> Style{this, "Style", TToolButtonStyle::tbsButton};
  Prop<bool> Grouped{this, "Grouped"};
  Prop<int> ImageIndex{this, "ImageIndex", -1};
  TPopupMenu* DropdownMenu = nullptr;  // not owned
  void SetDropdownMenu(TPopupMenu* m);
};

// A menu item. Its sub-items are listed in Items; deleting an item deletes its
// sub-items too (whoever owns them as components).
class KESTRIN_EXPORT TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* owner);
  ~TMenuItem() override;
  const char* ClassName() const override { return "TMenuItem"; }

  Prop<std::string> Caption{this, "Caption"};
  Prop<bool> Checked{this, "Checked"};
  Prop<bool> Enabled{this, "Enabled", true};
  Prop<bool> Visible{this, "Visible", true};
  Prop<bool> RadioItem{this, "RadioItem"};
  Prop<int> GroupIndex{this, "GroupIndex"};
  Prop<std::string> Hint{this, "Hint"};
  TNotifyEvent OnClick;

  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int i) const { return items_.at(static_cast<size_t>(i)); }
  TMenuItem* Parent() const { return parent_; }
  int MenuIndex() const;
  void Add(TMenuItem* item);
  void Insert(int index, TMenuItem* item);
  // Takes the item out of this menu without freeing it.
  void Remove(TMenuItem* item);
  // Frees every sub-item.
  void Clear();
  bool IsLine() const { return Caption() == "-"; }
  // What choosing the item does: runs OnClick (also for a disabled item;
  // front ends do not offer disabled items).
  void Click();

 private:
  std::vector<TMenuItem*> items_;  // freed with this item
  TMenuItem* parent_ = nullptr;
};

class KESTRIN_EXPORT TPopupMenu : public TComponent {
 public:
  explicit TPopupMenu(TComponent* owner);
  ~TPopupMenu() override;
  const char* ClassName() const override { return "TPopupMenu"; }
  TMenuItem* Items() const { return items_; }
  TNotifyEvent OnPopup;

 private:
  TMenuItem* items_;  // the root item, owned
};

class KESTRIN_EXPORT TButton : public TWinControl {
 public:
  using TWinControl::TWinControl;
  const char* ClassName() const override { return "TButton"; }
  // A button with a modal result closes its modal form with that result.
  Prop<int> ModalResult{this, "ModalResult", mrNone};
  Prop<std::string> Glyph{this, "Glyph"};  // picture name, drawn by the front end
  void Click() override;
};
class KESTRIN_EXPORT TBitBtn : public TButton {
 public:
  using TButton::TButton;
  const char* ClassName() const override { return "TBitBtn"; }
};

class KESTRIN_EXPORT TCheckBox : public TWinControl {
 public:
  using TWinControl::TWinControl;
  const char* ClassName() const override { return "TCheckBox"; }
  Prop<bool> Checked{this, "Checked"};
  void Click() override;  // toggles, then runs OnClick
};

class KESTRIN_EXPORT TEdit : public TWinControl {
 public:
  explicit TEdit(TComponent* owner);
  const char* ClassName() const override { return "TEdit"; }
  Prop<std::string> Text{this, "Text"};
  Prop<int> MaxLength{this, "MaxLength"};
  Prop<bool> ReadOnly{this, "ReadOnly"};
  Prop<int> SelStart{this, "SelStart"};
  Prop<int> SelLength{this, "SelLength"};
  TNotifyEvent OnChange;
  void SelectAll();
  // Key press: the handler may drop the key (0); otherwise a printable key
  // replaces the selection and Backspace deletes the last character.
  char KeyPress(char key) override;
  void SetText(const std::string& s);  // sets Text and runs OnChange
};

enum class TComboBoxStyle { csDropDown, csDropDownList };

class KESTRIN_EXPORT TComboBox : public TWinControl {
 public:
  explicit TComboBox(TComponent* owner);
  const char* ClassName() const override { return "TComboBox"; }
  TStringList Items;  // changes report "Items"
  Prop<int> ItemIndex{this, "ItemIndex", -1};
  Prop<std::string> Text{this, "Text"};
  Prop<TComboBoxStyle> Style{this, "Style", TComboBoxStyle::csDropDown};
  Prop<int> SelStart{this, "SelStart"};
  Prop<int> SelLength{this, "SelLength"};
  TNotifyEvent OnChange;
  void SelectAll();
  // Selects an item (and its text) without running OnClick.
  void SetItemIndex(int i);
  // What a user's choice of an item does: select it, then run OnClick.
  void Choose(int i);
  char KeyPress(char key) override;
  // The prefix search message: first item from start+1 (wrapping) that begins
  // with prefix, ignoring ASCII case; -1 when none.
  int FindStringPrefix(const std::string& prefix, int start) const;
};

class KESTRIN_EXPORT TListBox : public TWinControl {
 public:
  explicit TListBox(TComponent* owner);
  const char* ClassName() const override { return "TListBox"; }
  TStringList Items;
  Prop<bool> MultiSelect{this, "MultiSelect"};
  Prop<int> ItemIndex{this, "ItemIndex", -1};
  // The item shown at the top of the list (the list scrolls to show it).
  Prop<int> TopIndex{this, "TopIndex", 0};
  bool Selected(int i) const;
  void SetSelected(int i, bool v);
  int SelCount() const;
  void ClearSelection();

 private:
  std::vector<bool> selected_;
};

class KESTRIN_EXPORT TRadioGroup : public TWinControl {
 public:
  explicit TRadioGroup(TComponent* owner);
  const char* ClassName() const override { return "TRadioGroup"; }
  TStringList Items;
  Prop<int> Columns{this, "Columns", 1};
  // Setting the index runs OnClick when it changes, as the class library does.
  int ItemIndex() const { return index_; }
  void SetItemIndex(int i);

 private:
  int index_ = -1;
};

class KESTRIN_EXPORT TMemo : public TWinControl {
 public:
  explicit TMemo(TComponent* owner);
  const char* ClassName() const override { return "TMemo"; }
  TStringList Lines;
  Prop<bool> WordWrap{this, "WordWrap", true};
  Prop<bool> ReadOnly{this, "ReadOnly"};
  Prop<int> ScrollBars{this, "ScrollBars"};  // 0 none, 1 horizontal, 2 vertical, 3 both
};

class KESTRIN_EXPORT TLabel : public TControl {
 public:
  using TControl::TControl;
  const char* ClassName() const override { return "TLabel"; }
  Prop<bool> AutoSize{this, "AutoSize", true};
  // Where the text sits across the label: taLeftJustify, taRightJustify or taCenter.
  Prop<int> Alignment{this, "Alignment", taLeftJustify};
};

class KESTRIN_EXPORT TGauge : public TControl {
 public:
  using TControl::TControl;
  const char* ClassName() const override { return "TGauge"; }
  Prop<int> MinValue{this, "MinValue", 0};
  Prop<int> MaxValue{this, "MaxValue", 100};
  Prop<int> Progress{this, "Progress", 0};
  void AddProgress(int n) { Progress = Progress() + n; }
};

class KESTRIN_EXPORT TImage : public TControl {
 public:
  using TControl::TControl;
  const char* ClassName() const override { return "TImage"; }
  Prop<std::string> Picture{this, "Picture"};  // file path of the picture
  Prop<bool> Stretch{this, "Stretch"};
};

class KESTRIN_EXPORT TSplitter : public TControl {
 public:
  using TControl::TControl;
  const char* ClassName() const override { return "TSplitter"; }
};

// An image list: named pictures of the tool buttons, drawn by the front end.
class KESTRIN_EXPORT TImageList : public TComponent {
 public:
  using TComponent::TComponent;
  const char* ClassName() const override { return "TImageList"; }
  std::vector<std::string> Names;
};

// The common dialogs. Execute runs them through the presenter.
class KESTRIN_EXPORT TSaveDialog : public TComponent {
 public:
  using TComponent::TComponent;
  const char* ClassName() const override { return "TSaveDialog"; }
  std::string Filter;   // "Text|*.txt|All|*.*"
  int FilterIndex = 1;  // from 1
  std::string FileName;
  std::string Title;
  std::string DefaultExt;
  bool Execute();
};

class KESTRIN_EXPORT TFontDialog : public TComponent {
 public:
  using TComponent::TComponent;
  const char* ClassName() const override { return "TFontDialog"; }
  TFont Font;
  bool Execute();
};

// Printer choice. PrinterName empty: the default destination (a PDF file
// named by OutputFile, or the system's default printer where one is set up).
class KESTRIN_EXPORT TPrinterSetupDialog : public TComponent {
 public:
  using TComponent::TComponent;
  const char* ClassName() const override { return "TPrinterSetupDialog"; }
  std::string PrinterName;
  std::string OutputFile;
  bool Landscape = false;
  bool Execute();
};

// The do-nothing handler: lets pending messages be processed.
void DoNothing(TObject* Sender);

}  // namespace kestrin

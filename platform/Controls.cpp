// The controls of the widget model.
#include "platform/Controls.h"

#include <algorithm>

#include "platform/Application.h"
#include "platform/SysUtils.h"

namespace kestrin {

// ---- TControl ---------------------------------------------------------------

TControl::TControl(TComponent* owner) : TComponent(owner) {
  // A change of the font is reported as a "Font" property change of this control, as a Prop change
  // would be.
  Font.OnChange = [this] { Changed("Font"); };
}

TControl::~TControl() {
  // Detaching takes this control out of the parent's controls_ list and lays out the siblings
  // again, before the component destructor frees the owned components.
  SetParent(nullptr);
}

void TControl::SetParent(TWinControl* parent) {
  // Setting the same parent again does nothing and reports no "Parent" change.
  if (parent == parent_) return;
  if (parent_) {
    auto& v = parent_->controls_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    // The old parent lays out its remaining children again, so they take back the space this
    // control used.
    parent_->Realign();
  }
  parent_ = parent;
  if (parent_) {
    parent_->controls_.push_back(this);
    // The parent's font is copied once, on attaching; a later change of the parent's font is not
    // passed on here.
    if (ParentFont) Font.Assign(parent_->Font);
    parent_->Realign();
  }
  Changed("Parent");
}

void TControl::SetBounds(int left, int top, int width, int height) {
  // Each assignment is its own Prop change, so an aligned control can lay out its parent up to
  // four times here.
  Left = left;
  Top = top;
  Width = width;
  Height = height;
}

bool TControl::Showing() const {
  // The walk follows parent_ upward, so a hidden form makes every control on it not showing even
  // when the control's own Visible is true.
  for (const TControl* c = this; c; c = c->parent_)
    if (!c->Visible) return false;
  return true;
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::PropertyChanged(const char* property) {
  std::string p = property;
  // Only these properties affect layout; any other property change leaves layout alone.
  bool geometry =
      p == "Width" || p == "Height" || p == "Align" || p == "Visible" || p == "Left" || p == "Top";
  if (geometry) {
    // The parent lays out again when this child is aligned, because its size moves its siblings,
    // or when Align or Visible itself changed; the Align case includes a change back to alNone, so
    // the space is given back.
    if (parent_ && (Align != TAlign::alNone || p == "Align" || p == "Visible")) parent_->Realign();
    // A window control that changed size also lays out its own children inside the new client
    // rectangle.
    if (auto* w = dynamic_cast<TWinControl*>(this); w && (p == "Width" || p == "Height"))
      w->Realign();
  }
}

// ---- TWinControl ------------------------------------------------------------

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

// The children are detached, not deleted, because controls_ does not own them; each
// SetParent(nullptr) erases one entry, so the loop ends.
TWinControl::~TWinControl() {
  // Children that other owners hold lose their parent first.
  while (!controls_.empty()) controls_.back()->SetParent(nullptr);
  if (handle_) Application()->ReleaseHandle(handle_);
  // Focus is cleared so that it no longer names this control once it is freed.
  if (Application()->FocusedControl == this) Application()->FocusedControl = nullptr;
}

long TWinControl::Handle() {
  // The handle is made lazily on the first call; HandleAllocated tells whether there is one
  // without making it.
  if (!handle_) handle_ = Application()->NewHandle(this);
  return handle_;
}

void TWinControl::SetFocus() {
  // Focus is one application-wide pointer, so taking it here removes it from the previous control
  // without telling that control.
  Application()->FocusedControl = this;
  Changed("Focus");
}

bool TWinControl::Focused() const {
  return Application()->FocusedControl == this;
}

// The handler gets the key by reference and may change it, or set it to 0 to drop it.
char TWinControl::KeyPress(char key) {
  if (OnKeyPress) OnKeyPress(this, key);
  return key;
}

void TWinControl::Dispatch(TMessage& msg) {
  if (OnMessage) OnMessage(msg);
}

void TWinControl::Realign() {
  TRect r = ClientRect();
  // place clamps negative sizes to 0: with left children 120 and 100 wide in a client 200 wide, a
  // later alClient child would get width -20, and is given 0.
  auto place = [](TControl* c, int l, int t, int w, int h) {
    // Direct assignment: a child's own change must not re-enter this layout.
    c->Left = l, c->Top = t, c->Width = std::max(0, w), c->Height = std::max(0, h);
  };
  // The assignments in place still go through Prop and can call back into Realign, on this control
  // or on others; the thread-local depth allows at most 33 nested layouts on one thread.
  static thread_local int depth = 0;
  if (depth > 32) return;
  ++depth;
  // All top children are placed first, then bottom, left, right and client. Top and bottom strips
  // therefore span the full width, and left and right ones fill only the height left between them.
  // Example: client 200x100, a top child 20 high and a left child 50 wide give top (0,0,200,20),
  // left (0,20,50,80) and client (50,20,150,80).
  for (TAlign a :
       {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight, TAlign::alClient}) {
    for (TControl* c : controls_) {
      // Hidden children take no space.
      if (c->Align != a || !c->Visible) continue;
      switch (a) {
        case TAlign::alTop:
          place(c, r.Left, r.Top, r.Width(), c->Height), r.Top += c->Height;
          break;
        case TAlign::alBottom:
          // Each bottom child sits at the current bottom edge, so later children in the list stack
          // above the earlier ones.
          place(c, r.Left, r.Bottom - c->Height, r.Width(), c->Height), r.Bottom -= c->Height;
          break;
        case TAlign::alLeft:
          place(c, r.Left, r.Top, c->Width, r.Height()), r.Left += c->Width;
          break;
        case TAlign::alRight:
          place(c, r.Right - c->Width, r.Top, c->Width, r.Height()), r.Right -= c->Width;
          break;
        case TAlign::alClient:
          // r is not reduced here, so every alClient child gets the same remaining rectangle.
          place(c, r.Left, r.Top, r.Width(), r.Height());
          break;
        default:
          break;
      }
    }
  }
  --depth;
}

TCustomForm* GetParentForm(const TControl* c) {
  while (c && c->Parent()) c = c->Parent();
  return const_cast<TCustomForm*>(dynamic_cast<const TCustomForm*>(c));
}

// ---- TCustomForm ------------------------------------------------------------

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner) {
  // A form starts hidden; ShowModal or Show makes it visible.
  Visible = false;
}

TCustomForm::~TCustomForm() = default;

int TCustomForm::ShowModal() {
  // The result is reset for this run; Close relies on mrNone to tell that no result was set yet.
  ModalResult = mrNone;
  modal_ = true;
  Visible = true;
  int mr = mrCancel;
  try {
    mr = Application()->GetPresenter().ShowModal(*this);
  } catch (...) {
    modal_ = false;
    Visible = false;
    throw;
  }
  modal_ = false;
  Visible = false;
  // The presenter's return value becomes the final ModalResult, replacing whatever buttons set
  // during the run.
  ModalResult = mr;
  return mr;
}

void TCustomForm::Close() {
  // caHide is the default; OnClose may set caNone to cancel the close or caFree to free the form.
  TCloseAction action = TCloseAction::caHide;
  if (OnClose) OnClose(this, action);
  if (action == TCloseAction::caNone) return;
  // For a modal form, caHide and caFree only set a result; ShowModal hides the form after the
  // presenter returns.
  if (modal_) {
    // A modal form ends; whoever showed it frees it.
    if (ModalResult == mrNone) ModalResult = mrCancel;
    return;
  }
  Visible = false;
  // caMinimize is handled like caHide: the form is hidden, not freed.
  if (action == TCloseAction::caFree) Release();
}

// Handle() makes a handle when none exists yet, so Release also works on a form that never had
// one.
void TCustomForm::Release() {
  // Freed once the messages already posted are delivered, so the handler that
  // asked for it finishes on a live form.
  PostMessage(Handle(), CM_RELEASE, 0, 0);
}

void TCustomForm::Dispatch(TMessage& msg) {
  // The form deletes itself, so nothing may touch a member afterwards; hence the immediate return.
  if (msg.Msg == CM_RELEASE) {
    delete this;
    return;
  }
  TWinControl::Dispatch(msg);
}

// ---- tool bar ---------------------------------------------------------------

int TToolBar::ButtonCount() const {
  int n = 0;
  // Only TToolButton children are counted; any other control on the bar is skipped.
  for (int i = 0; i < ControlCount(); ++i)
    if (dynamic_cast<TToolButton*>(Controls(i))) ++n;
  return n;
}

TToolButton* TToolBar::Buttons(int i) const {
  for (int k = 0; k < ControlCount(); ++k)
    if (auto* b = dynamic_cast<TToolButton*>(Controls(k)); b && i-- == 0) return b;
  return nullptr;
}

void TToolBar::SizeToButtons() {
  int x = 0, h = 0;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!c->Visible) continue;
    // Visible controls are laid left to right in list order from x = 0: two buttons 23 wide and 22
    // high give Width 46 and Height 22.
    c->Left = x;
    c->Top = 0;
    x += c->Width;
    h = std::max<int>(h, c->Height);
  }
  Width = x;
  // With no visible control h stays 0 and the height is kept.
  if (h) Height = h;
}

TToolButton::TToolButton(TComponent* owner) : TControl(owner) {
  Width = 23;
  Height = 22;
}

void TToolButton::SetDropdownMenu(TPopupMenu* m) {
  // DropdownMenu is a plain pointer, not a Prop, so the change is reported by hand.
  DropdownMenu = m;
  Changed("DropdownMenu");
}

// ---- menus ------------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

TMenuItem::~TMenuItem() {
  // Each deleted sub-item removes itself from items_ through its own destructor, so Clear ends;
  // this item then leaves its own parent.
  Clear();
  if (parent_) parent_->Remove(this);
}

int TMenuItem::MenuIndex() const {
  if (!parent_) return -1;
  auto& v = parent_->items_;
  // The index is found by a linear search of the parent's list.
  return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
}

void TMenuItem::Add(TMenuItem* item) {
  Insert(Count(), item);
}

void TMenuItem::Insert(int index, TMenuItem* item) {
  // An item from another menu is taken out of it first, so an item stands in one list only.
  if (item->parent_) item->parent_->Remove(item);
  // The index is clamped after that removal: Insert(99, x) on 3 items appends at 3, and Insert(-5,
  // x) puts x first.
  index = std::clamp(index, 0, Count());
  items_.insert(items_.begin() + index, item);
  item->parent_ = this;
  Changed("Items");
}

void TMenuItem::Remove(TMenuItem* item) {
  auto it = std::find(items_.begin(), items_.end(), item);
  // An item that is not in this menu changes nothing and reports nothing.
  if (it == items_.end()) return;
  items_.erase(it);
  item->parent_ = nullptr;
  Changed("Items");
}

void TMenuItem::Clear() {
  while (!items_.empty()) delete items_.back();  // the item removes itself
}

void TMenuItem::Click() {
  // A handler may close the form that owns the item, which clears OnClick:
  // the call runs on a copy, so the handler is not destroyed under itself.
  if (const auto handler = OnClick) handler(this);
}

// The root item is owned as a component of the popup menu, so the component destructor frees it.
TPopupMenu::TPopupMenu(TComponent* owner) : TComponent(owner), items_(new TMenuItem(this)) {
  items_->Name = "";
}

TPopupMenu::~TPopupMenu() = default;  // the root item goes with the owned components

// ---- buttons and edits ------------------------------------------------------

void TButton::Click() {
  TControl::Click();
  // OnClick runs first; a set modal result is then copied to the top form, only when that form is
  // shown modally.
  if (ModalResult != mrNone)
    if (TCustomForm* f = GetParentForm(this); f && f->Modal()) f->ModalResult = ModalResult();
}

void TCheckBox::Click() {
  // The box toggles before OnClick, so the handler sees the new state.
  Checked = !Checked;
  TControl::Click();
}

TEdit::TEdit(TComponent* owner) : TWinControl(owner) {
  Color = clWindow;
  Width = 121;
  Height = 21;
}

void TEdit::SelectAll() {
  SelStart = 0;
  // Lengths are in bytes, as EditKey counts them.
  SelLength = static_cast<int>(Text().size());
}

void TEdit::SetText(const std::string& s) {
  // Text is set, then the caret goes to the end, then OnChange runs, so the handler sees the caret
  // after the new text.
  Text = s;
  SelStart = static_cast<int>(s.size());
  SelLength = 0;
  if (OnChange) OnChange(this);
}

static void EditKey(Prop<std::string>& text, Prop<int>& selStart, Prop<int>& selLength,
                    int maxLength, char key) {
  std::string t = text;
  // The selection is clamped into the text: with "abc", SelStart 5 and SelLength 2 give start 3
  // and len 0.
  int start = std::clamp<int>(selStart, 0, static_cast<int>(t.size()));
  int len = std::clamp<int>(selLength, 0, static_cast<int>(t.size()) - start);
  if (key == VK_BACK) {
    if (len > 0) {
      // With a selection, Backspace removes only the selection.
      t.erase(static_cast<size_t>(start), static_cast<size_t>(len));
    } else if (start > 0) {
      // Remove one whole UTF-8 character before the caret.
      int p = start - 1;
      while (p > 0 && (static_cast<unsigned char>(t[static_cast<size_t>(p)]) & 0xC0) == 0x80) --p;
      // The walk steps back over continuation bytes (10xxxxxx) to the lead byte: in "aé" with the
      // caret at 3, bytes 1 and 2 go and the caret lands at 1.
      t.erase(static_cast<size_t>(p), static_cast<size_t>(start - p));
      start = p;
    }
  } else if (static_cast<unsigned char>(key) >= ' ') {
    // Printable bytes, UTF-8 bytes of 0x80 and above included, first replace the selection.
    if (len > 0) t.erase(static_cast<size_t>(start), static_cast<size_t>(len));
    // The limit is checked after the selection is removed, so typing over a selection works at the
    // limit: MaxLength 3 with "abc" all selected and "x" typed gives "x". When the text is full
    // the key is dropped and the text is left as it was.
    if (maxLength > 0 && static_cast<int>(t.size()) >= maxLength) return;
    t.insert(static_cast<size_t>(start), 1, key);
    ++start;
  } else {
    // Control bytes other than Backspace leave the text and the selection as they are.
    return;
  }
  // Text, SelStart and SelLength are each written back as a Prop and reported as a change of their
  // own.
  text = t;
  selStart = start;
  selLength = 0;
}

char TEdit::KeyPress(char key) {
  key = TWinControl::KeyPress(key);
  // A dropped key (0) or a ReadOnly edit leaves the text alone.
  if (key != 0 && !ReadOnly) {
    std::string before = Text;
    EditKey(Text, SelStart, SelLength, MaxLength, key);
    // OnChange runs only when the text really changed, so Backspace at caret 0 runs none.
    if (Text() != before && OnChange) OnChange(this);
  }
  return key;
}

TComboBox::TComboBox(TComponent* owner) : TWinControl(owner) {
  Color = clWindow;
  Width = 145;
  Height = 21;
  Items.OnChange = [this] { Changed("Items"); };
}

void TComboBox::SelectAll() {
  SelStart = 0;
  SelLength = static_cast<int>(Text().size());
}

void TComboBox::SetItemIndex(int i) {
  // An index out of range means no selection (-1).
  if (i < -1 || i >= Items.Count()) i = -1;
  ItemIndex = i;
  // With no item chosen, a drop-down list shows empty text and a drop-down keeps the typed text.
  Text = i >= 0 ? Items[i] : (Style == TComboBoxStyle::csDropDownList ? std::string() : Text());
}

void TComboBox::Choose(int i) {
  SetItemIndex(i);
  if (OnClick) OnClick(this);
}

char TComboBox::KeyPress(char key) {
  key = TWinControl::KeyPress(key);
  // Only csDropDown takes typed text, with no length limit (0); Return is passed back without
  // editing.
  if (key != 0 && key != VK_RETURN && Style == TComboBoxStyle::csDropDown)
    EditKey(Text, SelStart, SelLength, 0, key);
  return key;
}

int TComboBox::FindStringPrefix(const std::string& prefix, int start) const {
  int n = Items.Count();
  if (n == 0) return -1;
  std::string p = UpperCase(prefix);
  for (int k = 1; k <= n; ++k) {
    // The search starts after start and wraps; the double modulo keeps the index non-negative.
    // With n = 4 and start 2 it checks 3, 0, 1, 2; with start -1 it checks 0, 1, 2, 3.
    int i = ((start + k) % n + n) % n;
    // An item shorter than the prefix never matches, and an empty prefix matches the first item
    // checked.
    if (UpperCase(Items[i]).compare(0, p.size(), p) == 0) return i;
  }
  return -1;
}

TListBox::TListBox(TComponent* owner) : TWinControl(owner) {
  Color = clWindow;
  Items.OnChange = [this] {
    // Any change of Items clears every multi-selection flag and drops an ItemIndex past the end.
    selected_.assign(static_cast<size_t>(Items.Count()), false);
    if (ItemIndex >= Items.Count()) ItemIndex = -1;
    Changed("Items");
  };
}

bool TListBox::Selected(int i) const {
  // In single selection the one selected item is ItemIndex.
  if (!MultiSelect) return i >= 0 && i == ItemIndex;
  return i >= 0 && static_cast<size_t>(i) < selected_.size() && selected_[static_cast<size_t>(i)];
}

void TListBox::SetSelected(int i, bool v) {
  if (i < 0 || i >= Items.Count()) return;
  if (!MultiSelect) {
    ItemIndex = v ? i : -1;
    return;
  }
  // Resizing keeps selected_ as long as Items before the write.
  selected_.resize(static_cast<size_t>(Items.Count()), false);
  selected_[static_cast<size_t>(i)] = v;
  // Selecting also moves ItemIndex; deselecting leaves it where it is.
  if (v) ItemIndex = i;
  Changed("Selected");
}

int TListBox::SelCount() const {
  if (!MultiSelect) return ItemIndex >= 0 ? 1 : 0;
  return static_cast<int>(std::count(selected_.begin(), selected_.end(), true));
}

void TListBox::ClearSelection() {
  selected_.assign(static_cast<size_t>(Items.Count()), false);
  ItemIndex = -1;
  Changed("Selected");
}

TRadioGroup::TRadioGroup(TComponent* owner) : TWinControl(owner) {
  Items.OnChange = [this] {
    // An index past the new end becomes -1; it is set directly, so OnClick does not run.
    if (index_ >= Items.Count()) index_ = -1;
    Changed("Items");
  };
}

void TRadioGroup::SetItemIndex(int i) {
  if (i < -1 || i >= Items.Count()) i = -1;
  // The same index reports nothing and runs no OnClick.
  if (i == index_) return;
  index_ = i;
  Changed("ItemIndex");
  // OnClick runs after the change is reported, also when the index is set from code.
  if (OnClick) OnClick(this);
}

TMemo::TMemo(TComponent* owner) : TWinControl(owner) {
  Color = clWindow;
  Lines.OnChange = [this] { Changed("Lines"); };
}

// ---- common dialogs ---------------------------------------------------------

bool TSaveDialog::Execute() {
  return Application()->GetPresenter().ExecuteSave(*this);
}
bool TFontDialog::Execute() {
  return Application()->GetPresenter().ExecuteFont(*this);
}
bool TPrinterSetupDialog::Execute() {
  return Application()->GetPresenter().ExecutePrinterSetup(*this);
}

void DoNothing(TObject*) {
  // Pending messages are processed, which can deliver CM_RELEASE and free forms during this call.
  Application()->ProcessMessages();
}

}  // namespace kestrin

// Modal windows, message boxes and common dialogs.
#include "host/qt/Presenter.h"

#include <dlfcn.h>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "host/qt/Help.h"
#include "host/qt/QtPaint.h"
#include "host/qt/Renderer.h"
#include "host/qt/Widgets.h"
#include "platform/SysUtils.h"

namespace kestrin::qt {

namespace {

// Guarded pointer: it becomes null once the main window is destroyed, and DialogParent then
// returns null, so later dialogs open as top-level windows.
QPointer<QWidget> g_main;
// Each ModalWindow adds itself here in its constructor and removes itself in its destructor, so
// the list never holds a destroyed window.
std::vector<ModalWindow*> g_modals;  // open modal windows, newest last

// Kinds without a case here, such as a custom kind, get no icon.
QMessageBox::Icon IconOf(TMsgDlgType t) {
  switch (t) {
    case TMsgDlgType::mtWarning:
      return QMessageBox::Warning;
    case TMsgDlgType::mtError:
      return QMessageBox::Critical;
    case TMsgDlgType::mtInformation:
      return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation:
      return QMessageBox::Question;
    default:
      return QMessageBox::NoIcon;
  }
}

QString TitleOf(TMsgDlgType t) {
  switch (t) {
    case TMsgDlgType::mtWarning:
      return HostText("警告", "Warning");
    case TMsgDlgType::mtError:
      return HostText("錯誤", "Error");
    case TMsgDlgType::mtInformation:
      return HostText("訊息", "Information");
    case TMsgDlgType::mtConfirmation:
      return HostText("確認", "Confirm");
    default:
      return "Kestrin";
  }
}

// A message box button's text in the window's language.
QString ButtonText(QMessageBox::StandardButton b) {
  switch (b) {
    case QMessageBox::Ok:
      return HostText("確定", "OK");
    case QMessageBox::Cancel:
      return HostText("取消", "Cancel");
    case QMessageBox::Yes:
      return HostText("是(&Y)", "&Yes");
    case QMessageBox::No:
      return HostText("否(&N)", "&No");
    case QMessageBox::Abort:
      return HostText("中止", "Abort");
    case QMessageBox::Retry:
      return HostText("重試", "Retry");
    case QMessageBox::Ignore:
      return HostText("略過", "Ignore");
    default:
      return QString();
  }
}

// Maps the model's button bits to Qt's standard buttons; MakeMessageBox adds them in this order
// for whichever bits are set.
const std::pair<int, QMessageBox::StandardButton> kButtons[] = {
    {mbYes, QMessageBox::Yes},       {mbNo, QMessageBox::No},       {mbOK, QMessageBox::Ok},
    {mbCancel, QMessageBox::Cancel}, {mbAbort, QMessageBox::Abort}, {mbRetry, QMessageBox::Retry},
    {mbIgnore, QMessageBox::Ignore},
};

// The model's font as the Qt font dialog's choice, and back.
void TakeFont(const QFont& q, TFont& f) {
  f.SetName(S(q.family()));
  // A font sized in pixels is turned into points at 96 pixels per inch, rounded to nearest: 16 px
  // gives (1152 + 48) / 96 = 12 pt, and 13 px gives 984 / 96 = 10 pt.
  int pt = q.pointSize() > 0 ? q.pointSize() : (q.pixelSize() * 72 + 48) / 96;
  f.SetSize(pt);
  TFontStyles st = 0;
  if (q.bold()) st |= fsBold;
  if (q.italic()) st |= fsItalic;
  if (q.underline()) st |= fsUnderline;
  if (q.strikeOut()) st |= fsStrikeOut;
  f.SetStyle(st);
}

QFont GiveFont(const TFont& f) {
  QFont q = ToQFont(f);
  // ToQFont sets a pixel size; this replaces it with the model's point size (at least 1) so the
  // font dialog lists the size in points.
  q.setPointSize(std::max(1, f.Size()));
  return q;
}

QFileDialog* MakeSaveDialog(TSaveDialog& d, QWidget* parent) {
  auto* fd =
      new QFileDialog(parent, d.Title.empty() ? HostText("另存新檔", "Save As") : Q(d.Title));
  // The list view mode set below only takes effect on Qt's own widget-based dialog, not on a
  // native one.
  fd->setOption(QFileDialog::DontUseNativeDialog);
  fd->setAcceptMode(QFileDialog::AcceptSave);
  // Names only: the details' dates and sizes come in the system's own words.
  fd->setViewMode(QFileDialog::List);
  QStringList filters = NameFilters(d.Filter);
  if (!filters.isEmpty()) {
    fd->setNameFilters(filters);
    // FilterIndex is 1-based; a value of 0 or past the end leaves Qt's default choice, the first
    // filter.
    if (d.FilterIndex >= 1 && d.FilterIndex <= filters.size())
      fd->selectNameFilter(filters[d.FilterIndex - 1]);
  }
  if (!d.DefaultExt.empty()) fd->setDefaultSuffix(Q(d.DefaultExt));
  if (!d.FileName.empty()) fd->selectFile(Q(d.FileName));
  return fd;
}

// A small printer chooser: a PDF file or one of the system's printers, and
// the orientation.
class PrinterChooser : public QDialog {
 public:
  PrinterChooser(const TPrinterSetupDialog& d, QWidget* parent) : QDialog(parent) {
    setWindowTitle(HostText("印表機設定", "Printer Setup"));
    auto* form = new QFormLayout;
    printer_ = new QComboBox;
    printer_->setObjectName("Printer");
    printer_->addItem(HostText("PDF 檔案", "PDF file"));
    for (const QString& name : QPrinterInfo::availablePrinterNames()) printer_->addItem(name);
    // On a non-editable combo box a name with no matching printer changes nothing, so the PDF
    // entry stays selected.
    if (!d.PrinterName.empty()) printer_->setCurrentText(Q(d.PrinterName));
    file_ = new QLineEdit(Q(d.OutputFile));
    file_->setObjectName("OutputFile");
    auto* browse = new QPushButton("...");
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(file_);
    fileRow->addWidget(browse);
    portrait_ = new QRadioButton(HostText("直印", "Portrait"));
    landscape_ = new QRadioButton(HostText("橫印", "Landscape"));
    (d.Landscape ? landscape_ : portrait_)->setChecked(true);
    auto* orient = new QHBoxLayout;
    orient->addWidget(portrait_);
    orient->addWidget(landscape_);
    form->addRow(HostText("印表機", "Printer"), printer_);
    form->addRow(HostText("PDF 檔案", "PDF file"), fileRow);
    form->addRow(HostText("方向", "Orientation"), orient);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(HostText("確定", "OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(HostText("取消", "Cancel"));
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(browse, &QPushButton::clicked, this, [this] {
      QString f =
          QFileDialog::getSaveFileName(this, HostText("PDF 檔案", "PDF file"), file_->text(),
                                       "PDF (*.pdf)", nullptr, QFileDialog::DontUseNativeDialog);
      if (!f.isEmpty()) file_->setText(f);
    });
    // The output file field is usable only while the first entry, the PDF file, is selected; it is
    // called once here to set the starting state.
    auto pdf = [this] { file_->setEnabled(printer_->currentIndex() == 0); };
    connect(printer_, &QComboBox::currentIndexChanged, this, pdf);
    pdf();
  }
  void Take(TPrinterSetupDialog& d) const {
    // An empty printer name stands for the PDF entry, which mirrors how the constructor treats an
    // empty PrinterName.
    d.PrinterName = printer_->currentIndex() == 0 ? std::string() : S(printer_->currentText());
    d.OutputFile = S(file_->text());
    d.Landscape = landscape_->isChecked();
  }

 private:
  QComboBox* printer_;
  QLineEdit* file_;
  QRadioButton* portrait_;
  QRadioButton* landscape_;
};

}  // namespace

// ---- helpers -----------------------------------------------------------------

void SetMainWindow(QWidget* w) {
  g_main = w;
}

QWidget* DialogParent() {
  // Looks from the newest window backward and skips any that are hidden, so a dialog always opens
  // over a window that is on screen.
  for (auto it = g_modals.rbegin(); it != g_modals.rend(); ++it)
    if ((*it)->isVisible()) return *it;
  return g_main;
}

void ShowScreenCursor(int cursor) {
  // The default cursor pops every override cursor Qt has stacked, however many there are.
  while (cursor == crDefault && QApplication::overrideCursor())
    QApplication::restoreOverrideCursor();
  if (cursor == crDefault) return;
  QCursor shape(CursorShapeOf(cursor));
  // An override cursor that is already in place has its shape replaced rather than another one
  // pushed, so the stack stays one deep and a single crDefault clears it.
  if (QApplication::overrideCursor())
    QApplication::changeOverrideCursor(shape);
  else
    QApplication::setOverrideCursor(shape);
  // Show the hourglass now: the work that follows may let no events through.
  if (cursor == crHourGlass) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QMessageBox* MakeMessageBox(const std::string& text, const std::string& caption, TMsgDlgType type,
                            TMsgDlgButtons buttons, QWidget* parent) {
  auto* box = new QMessageBox(IconOf(type), caption.empty() ? TitleOf(type) : Q(caption), Q(text),
                              QMessageBox::NoButton, parent);
  box->setTextFormat(Qt::PlainText);
  // Only the bits listed in kButtons turn into buttons; any other bits add nothing.
  for (auto [bit, sb] : kButtons)
    if (buttons & bit) box->addButton(sb);
  // With no buttons requested, an OK button is added so the box still has a way to close.
  if (buttons == 0) box->addButton(QMessageBox::Ok);
  // Each standard button is relabelled in the host's language, replacing Qt's own texts.
  for (QAbstractButton* b : box->buttons()) b->setText(ButtonText(box->standardButton(b)));
  return box;
}

int ModalResultOf(int standardButton) {
  switch (standardButton) {
    case QMessageBox::Ok:
      return mrOk;
    case QMessageBox::Yes:
      return mrYes;
    case QMessageBox::No:
      return mrNo;
    case QMessageBox::Abort:
      return mrAbort;
    case QMessageBox::Retry:
      return mrRetry;
    case QMessageBox::Ignore:
      return mrIgnore;
    default:
      return mrCancel;
  }
}

QStringList NameFilters(const std::string& filter) {
  QStringList parts = Q(filter).split('|');
  QStringList out;
  // Parts are read in pairs (description, patterns); a trailing description without patterns is
  // dropped. For example, "Text|*.txt;*.log" gives "Text (*.txt *.log)".
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(';', ' ');
    out << parts[i] + " (" + patterns + ")";
  }
  return out;
}

// ---- modal window ------------------------------------------------------------

ModalWindow::ModalWindow(TCustomForm& form, QWidget* parent) : QDialog(parent), form_(&form) {
  setObjectName(Q(form.Name()));
  setWindowTitle(Q(form.Caption()));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  bool sizeable = form.Sizeable;
  // The form's rendered controls become the dialog's only content. A form that is not sizeable
  // gets a fixed-size layout, so the dialog takes the controls' size and cannot be resized.
  QWidget* area = Renderer::Instance()->AddRoot(&form, this, {sizeable, sizeable});
  layout->addWidget(area);
  if (sizeable)
    resize(form.Width, form.Height);
  else
    layout->setSizeConstraint(QLayout::SetFixedSize);
  g_modals.push_back(this);
}

ModalWindow::~ModalWindow() {
  std::erase(g_modals, this);
  // At shutdown the renderer may already be gone, in which case there is nothing to detach.
  if (Renderer::Instance()) Renderer::Instance()->RemoveRoot(form_);
}

// The dialog is not ended here. The form's close runs as a user action, and the dialog ends only
// when the form sets a modal result and the OnModalResult hook calls done.
void ModalWindow::reject() {
  // Escape and the close box ask the form; it ends when it has a result.
  TCustomForm* f = form_;
  Renderer::Instance()->UserAction([f] { f->Close(); });
}

void ModalWindow::closeEvent(QCloseEvent* e) {
  // Ignoring the event keeps the window open until the form itself decides the result.
  e->ignore();
  reject();
}

// ---- desktop presenter ---------------------------------------------------------

namespace {
// Finds the window showing a given form, or null when that form is not shown in one.
ModalWindow* WindowOf(TCustomForm* f) {
  for (ModalWindow* w : g_modals)
    if (w->Form() == f) return w;
  return nullptr;
}
}  // namespace

DesktopPresenter::DesktopPresenter() {
  // Fired when a form gets a modal result; done ends the matching dialog's exec loop with that
  // result.
  Renderer::Instance()->OnModalResult = [](TCustomForm* f) {
    if (ModalWindow* w = WindowOf(f)) w->done(f->ModalResult);
  };
}

DesktopPresenter::~DesktopPresenter() {
  // The hook is cleared so the renderer does not call into a presenter that no longer exists.
  if (Renderer::Instance()) Renderer::Instance()->OnModalResult = nullptr;
}

int DesktopPresenter::ShowModal(TCustomForm& form) {
  ModalWindow win(form, DialogParent());
  // A form that already has a result when it is shown is never run; leaving it with no result
  // counts as Cancel.
  if (form.ModalResult == mrNone) win.exec();
  return form.ModalResult == mrNone ? static_cast<int>(mrCancel) : form.ModalResult();
}

int DesktopPresenter::MessageBox(const std::string& text, const std::string& caption,
                                 TMsgDlgType type, TMsgDlgButtons buttons) {
  std::unique_ptr<QMessageBox> box(MakeMessageBox(text, caption, type, buttons, DialogParent()));
  box->exec();
  QAbstractButton* pressed = box->clickedButton();
  // No pressed button (for example after Escape) counts as Cancel when Cancel was offered, else No
  // when No was offered, else Cancel.
  if (!pressed) return buttons & mbCancel ? mrCancel : buttons & mbNo ? mrNo : mrCancel;
  return ModalResultOf(box->standardButton(pressed));
}

bool DesktopPresenter::InputQuery(const std::string& caption, const std::string& prompt,
                                  std::string& value) {
  bool ok = false;
  QString v = QInputDialog::getText(DialogParent(), Q(caption), Q(prompt), QLineEdit::Normal,
                                    Q(value), &ok);
  if (ok) value = S(v);
  return ok;
}

bool DesktopPresenter::ExecuteSave(TSaveDialog& dialog) {
  std::unique_ptr<QFileDialog> fd(MakeSaveDialog(dialog, DialogParent()));
  if (fd->exec() != QDialog::Accepted || fd->selectedFiles().isEmpty()) return false;
  dialog.FileName = S(fd->selectedFiles().front());
  // The selected filter's position is stored back as FilterIndex, 1-based like the index read in
  // MakeSaveDialog.
  int i = static_cast<int>(fd->nameFilters().indexOf(fd->selectedNameFilter()));
  if (i >= 0) dialog.FilterIndex = i + 1;
  return true;
}

bool DesktopPresenter::ExecuteFont(TFontDialog& dialog) {
  bool ok = false;
  QFont q = QFontDialog::getFont(&ok, GiveFont(dialog.Font), DialogParent(),
                                 HostText("字型", "Font"), QFontDialog::DontUseNativeDialog);
  if (ok) TakeFont(q, dialog.Font);
  return ok;
}

bool DesktopPresenter::ExecutePrinterSetup(TPrinterSetupDialog& dialog) {
  PrinterChooser chooser(dialog, DialogParent());
  if (chooser.exec() != QDialog::Accepted) return false;
  chooser.Take(dialog);
  return true;
}

// ---- script presenter ----------------------------------------------------------

ScriptPresenter::ScriptPresenter() = default;

ScriptPresenter::~ScriptPresenter() {
  // Lingering windows that are still alive are deleted; an entry whose window is already gone
  // holds null, and deleting null does nothing.
  for (auto& [w, born] : shown_) delete w.data();
}

namespace {
// Opens a chart window through the chart library, loaded on the first chart
// (from beside the program, as its RUNPATH finds its libraries); null, after
// a message, when it cannot be loaded.
QWidget* OpenChartWindow(const TChartData& chart, QWidget* parent) {
  using TShow = QWidget* (*)(const TChartData*, QWidget*);
  // The library is looked up only on the first chart. If loading fails, show stays null for every
  // later call, and each of those calls shows the message again.
  static TShow show = [] {
    void* library = dlopen("libKQtCharts.so", RTLD_NOW | RTLD_LOCAL);
    return library ? reinterpret_cast<TShow>(dlsym(library, "KestrinShowChartWindow")) : nullptr;
  }();
  if (!show) {
    // dlerror returns null when no error has occurred since its last call, for example on a later
    // chart after the first failure; the library's name is shown in its place.
    const char* why = dlerror();
    QMessageBox::warning(
        parent, "Kestrin",
        QString::fromUtf8(chart.LangCode == "C" ? "無法開啟圖表: " : "Cannot open the chart: ") +
            QString::fromUtf8(why ? why : "libKQtCharts.so"));
    return nullptr;
  }
  return show(&chart, parent);
}
}  // namespace

void DesktopPresenter::ShowChart(const TChartData& chart) {
  OpenChartWindow(chart, DialogParent());
}

void ScriptPresenter::ShowChart(const TChartData& chart) {
  ScriptedPresenter::ShowChart(chart);
  QWidget* w = OpenChartWindow(chart, DialogParent());
  if (w) order_.push_back(w);
  // Lets the chart paint before the script's next command, without handling user input.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ScriptPresenter::Linger(QWidget* w) {
  // Closing a lingering window deletes it, and its guarded pointers in shown_ and order_ then
  // become null.
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->show();
  // Each window is tagged with the number of commands finished before it appeared.
  shown_.push_back({w, commands_});
  order_.push_back(w);
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Trace: a box shown during the first command has born = 0. After that command commands_ becomes
// 1, and 0 < 0 is false, so the box stays. After the next command commands_ is 2, 0 < 1 holds, and
// the box is closed.
void ScriptPresenter::CommandDone() {
  ++commands_;
  for (auto& [w, born] : shown_)
    if (w && born < commands_ - 1) w->close();
  // Entries whose window has been deleted, or is no longer visible, are dropped; order_ drops only
  // deleted windows.
  std::erase_if(shown_, [](const auto& e) { return !e.first || !e.first->isVisible(); });
  std::erase_if(order_, [](const QPointer<QWidget>& w) { return !w; });
}

QWidget* ScriptPresenter::ActiveWindow() const {
  for (auto it = order_.rbegin(); it != order_.rend(); ++it)
    if (*it && (*it)->isVisible()) return *it;
  return nullptr;
}

int ScriptPresenter::ShowModal(TCustomForm& form) {
  // The form is shown modeless so the script goes on to answer it; the window exists only while
  // the scripted answer is produced.
  auto* win = new ModalWindow(form, DialogParent());
  win->setModal(false);
  win->show();
  order_.push_back(win);
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  int mr = mrCancel;
  try {
    mr = ScriptedPresenter::ShowModal(form);
  } catch (...) {
    // The window is removed on both paths, including when the scripted answer throws, before the
    // exception continues.
    delete win;
    throw;
  }
  delete win;
  return mr;
}

int ScriptPresenter::MessageBox(const std::string& text, const std::string& caption,
                                TMsgDlgType type, TMsgDlgButtons buttons) {
  // The script's answer comes first; the box is then only shown and left on screen, with its
  // answer ignored.
  int mr = ScriptedPresenter::MessageBox(text, caption, type, buttons);
  Linger(MakeMessageBox(text, caption, type, buttons, DialogParent()));
  return mr;
}

bool ScriptPresenter::InputQuery(const std::string& caption, const std::string& prompt,
                                 std::string& value) {
  bool ok = ScriptedPresenter::InputQuery(caption, prompt, value);
  auto* d = new QInputDialog(DialogParent());
  d->setWindowTitle(Q(caption));
  d->setLabelText(Q(prompt));
  d->setTextValue(Q(value));
  Linger(d);
  return ok;
}

bool ScriptPresenter::ExecuteSave(TSaveDialog& dialog) {
  bool ok = ScriptedPresenter::ExecuteSave(dialog);
  // The dialog is built after the scripted answer, so it shows the file name and filter the script
  // chose.
  Linger(MakeSaveDialog(dialog, DialogParent()));
  return ok;
}

bool ScriptPresenter::ExecuteFont(TFontDialog& dialog) {
  bool ok = ScriptedPresenter::ExecuteFont(dialog);
  auto* d = new QFontDialog(GiveFont(dialog.Font), DialogParent());
  d->setOption(QFontDialog::DontUseNativeDialog);
  Linger(d);
  return ok;
}

bool ScriptPresenter::ExecutePrinterSetup(TPrinterSetupDialog& dialog) {
  bool ok = ScriptedPresenter::ExecutePrinterSetup(dialog);
  Linger(new PrinterChooser(dialog, DialogParent()));
  return ok;
}

void ScriptPresenter::CursorChanged(int cursor) {
  // The cursor change is recorded by the scripted base and then also shown on screen.
  ScriptedPresenter::CursorChanged(cursor);
  ShowScreenCursor(cursor);
}

}  // namespace kestrin::qt

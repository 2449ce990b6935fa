/*
 * Builds the updater's window and drives one run through events posted to itself. The constructor
 * fills in any missing outside question in the environment, shows the compiled-in picture and
 * fixes the window's size. The first activation reads the folders, runs the start-up check and
 * posts either the copy message or the close message. The copy message runs the copy pass, prints
 * each failure to stderr and posts the close message. FormActivate must run first, because it
 * fills folders_, which the copy pass reads.
 */
#include "updater/Form1.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <cstdio>

#include "updater/HostDetect.h"
#include "updater/KstnPicture.h"

namespace kestrin::updater {

TForm1::TForm1(TUpdaterEnvironment env, QWidget* parent) : QWidget(parent), env_(std::move(env)) {
  if (!env_.MainProgramRunning) {
    std::string windir = env_.WindowsFolder;
    // The default captures its own copy of the folder text, so it does not reach back into env_.
    env_.MainProgramRunning = [windir] { return MainProgramRunning(windir); };
  }
  if (!env_.AskAbortRetry) env_.AskAbortRetry = [this] { return ShowRunningWarning(); };

  setWindowTitle(QStringLiteral("KSTN"));
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  QPixmap picture;
  // On a failed decode the label gets an empty pixmap; the window still opens at its fixed size
  // and the run goes on.
  if (!picture.loadFromData(kKstnGif, static_cast<uint>(kKstnGifSize), "GIF")) {
    std::fprintf(stderr, "CHKKSTN: the picture could not be decoded (no GIF image support)\n");
  }
  Image1->setPixmap(picture);
  Image1->setGeometry(0, 0, kPictureWidth, kPictureHeight);
  setFixedSize(kPictureWidth, kPictureHeight);  // the window sizes itself to its picture
  move(328, 143);
}

TForm1::~TForm1() = default;

bool TForm1::event(QEvent* e) {
  // Both private messages return true, so QWidget::event never sees them.
  if (e->type() == TWindowMessage::TypeOf(kMsgCopy)) {
    CopyPassMessage();
    return true;
  }
  if (e->type() == TWindowMessage::TypeOf(kMsgClose)) {
    close();
    return true;
  }
  if (e->type() == QEvent::WindowActivate) {
    FormActivate();
  } else if (e->type() == QEvent::Show && !activated_) {
    // Where no window manager hands out activation, the shown window counts as activated
    // once the event loop reaches it.
    QMetaObject::invokeMethod(this, &TForm1::FormActivate, Qt::QueuedConnection);
  }
  return QWidget::event(e);
}

void TForm1::FormActivate() {
  // Later activations (e.g. after the warning box closes) must not start a second pass.
  if (activated_) return;
  activated_ = true;
  folders_ = ReadUpdaterFolders(env_.ExePath, env_.WindowsFolder);
  bool allowed = StartupCheck(folders_, env_.MainProgramRunning, env_.AskAbortRetry);
  // Posting the message lets the activation handler return first; the pass runs when the event
  // loop delivers it.
  QCoreApplication::postEvent(this, new TWindowMessage(allowed ? kMsgCopy : kMsgClose));
}

void TForm1::CopyPassMessage() {
  // Handles pending events, such as painting the picture, before the copy pass holds the event
  // loop.
  QCoreApplication::processEvents();
  report_ = CopyPass(folders_);
  for (const TCopyReport::TFailure& failure : report_.Failed) {
    std::fprintf(stderr, "CHKKSTN: %s not copied (%s)\n", failure.Name.c_str(),
                 failure.Error.c_str());
  }
  QCoreApplication::postEvent(this, new TWindowMessage(kMsgClose));
}

TBoxAnswer TForm1::ShowRunningWarning() {
  QMessageBox box(QMessageBox::Warning, windowTitle(), QString::fromUtf8(kRunningWarning),
                  QMessageBox::Abort | QMessageBox::Retry, this);
  box.setDefaultButton(QMessageBox::Retry);
  box.setEscapeButton(QMessageBox::Abort);
  // Escape counts as Abort; the only other button is Retry, so every other result maps to Retry.
  return box.exec() == QMessageBox::Abort ? TBoxAnswer::Abort : TBoxAnswer::Retry;
}

}  // namespace kestrin::updater

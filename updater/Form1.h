// CHKKSTN's window: caption "KSTN", the 400 × 300 picture as its only control, at 328, 143.
// Its flow: first activation → start-up check (possibly waiting in the Abort/Retry box)
// → posts message 1153 to itself → copy pass → posts message 1163 → closes.
//
// The window messages are posted Qt events of type QEvent::User + message number;
// TWindowMessage carries the number. Tests watch them with an event filter.
#pragma once

#include <QEvent>
#include <QWidget>
#include <functional>
#include <string>

#include "updater/UpdaterCore.h"

class QLabel;

namespace kestrin::updater {

// WM_USER (1024) + 129: run the copy pass.
inline constexpr int kMsgCopy = 1153;
// WM_USER + 139: close the window, which ends the program.
inline constexpr int kMsgClose = 1163;

// A private window message posted to the updater's own window.
class TWindowMessage : public QEvent {
 public:
  explicit TWindowMessage(int msg) : QEvent(TypeOf(msg)), Msg(msg) {}
  static QEvent::Type TypeOf(int msg) { return static_cast<QEvent::Type>(QEvent::User + msg); }
  const int Msg;
};

// What the window needs from the system. main() fills it from the running process; tests
// fill it with temporary folders and stand-ins for the two outside questions.
struct TUpdaterEnvironment {
  std::string ExePath;        // the updater's own executable (its folder is the source)
  std::string WindowsFolder;  // where "Kestrin.ini" and "Kestrin.lock" live
  // Whether the main program runs; default: MainProgramRunning(WindowsFolder).
  std::function<bool()> MainProgramRunning;
  // The warning box with Abort and Retry; default: a modal QMessageBox on the window.
  std::function<TBoxAnswer()> AskAbortRetry;
};

class TForm1 : public QWidget {
 public:
  explicit TForm1(TUpdaterEnvironment env, QWidget* parent = nullptr);
  ~TForm1() override;

  // The start-up check; runs once, on the first activation of the window.
  void FormActivate();

  // The folders and the copy report of this run (empty before the check or the pass).
  const TUpdaterFolders& Folders() const { return folders_; }
  const TCopyReport& LastReport() const { return report_; }

 protected:
  bool event(QEvent* e) override;

 private:
  void CopyPassMessage();
  TBoxAnswer ShowRunningWarning();

  TUpdaterEnvironment env_;
  QLabel* Image1;  // owned by the window (Qt parent)
  bool activated_ = false;
  TUpdaterFolders folders_;
  TCopyReport report_;
};

}  // namespace kestrin::updater

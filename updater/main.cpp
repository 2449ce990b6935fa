// CHKKSTN: refreshes the installed program files from the folder it is started from, once
// the main program has stopped, while its window shows the picture; then it ends.
#include <QApplication>

#include "updater/Form1.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  kestrin::updater::TUpdaterEnvironment env;
  env.ExePath = kestrin::updater::OwnExecutablePath();
  env.WindowsFolder = kestrin::updater::WindowsFolder();
  kestrin::updater::TForm1 form(std::move(env));
  form.show();
  return app.exec();
}

// The peer of the desktop's start-up benchmark: the smallest Qt Widgets
// program with a window, a menu bar, a tab and a status bar, gone as soon as
// its first paint is done (as the desktop is under KESTRIN_BENCH_FIRST_PAINT).
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.menuBar()->addMenu("Help");
  auto* tabs = new QTabWidget;
  tabs->addTab(new QLabel("start page"), "Module");
  window.setCentralWidget(tabs);
  window.statusBar()->showMessage("ready");
  window.resize(1100, 720);
  window.show();
  QTimer::singleShot(0, [&] {
    window.repaint();
    std::fflush(stdout);
    std::_Exit(0);
  });
  return QApplication::exec();
}
